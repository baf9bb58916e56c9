#pragma once
// The items table as the items list edits it: the list query, the cached records (program-wide
// items cache) and the writes. The statements are prepared on first use and kept until Free.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "storage/PreparedStatement.h"
#include "storage/RecordTypes.h"
#include "storage/WriteResult.h"

// What the list is narrowed to and ordered by. The conditions are SQL the program built from
// the user's choices (each starting with " AND"); what the user typed only ever goes in as the
// bound parameter.
struct TItemsListQuery {
    QString FilterCondition;
    QString FindCondition;  // holds one "?" when FindParameter is set
    QString FindParameter;
    qint64 FindID = 0;  // bound to "?2" of FindCondition when positive
    // Scanned codes as the barcode index holds them, bound to "?3" and "?4" of FindCondition
    // (the second repeats the first when there is one); none when empty.
    QStringList BarcodeKeys;
    QString OrderBy;  // " ORDER BY ..." or ""
    // When LastID is positive, only the items with an ID from FirstID to LastID (a part of the
    // list read beside the others).
    qint64 FirstID = 0;
    qint64 LastID = 0;
};

// The copy names an item's rows give in the documents and images folders.
struct TItemCopyNames {
    QStringList Documents;
    QStringList Images;
};

// The columns of an item a file can fill, for an update that writes only those.
enum TItemColumn {
    colDescr,
    colCategory,
    colSubCategory,
    colLocation,
    colOwner,
    colValEscType,
    colCondition,
    colDtAcquired,
    colDtDisposed,
    colManufacturer,
    colModel,
    colModelYr,
    colSerialNbr,
    colBarcode,
    colAuthor,
    colCopyright,
    colNotes,
    colCount
};

// Runs the list query on db, appending every listed ID to ids in the list's order. True when the
// list was read to its end; otherwise error holds SQLite's text (the IDs read so far were
// appended). Raises ESQLite3Error when the statement cannot be prepared.
bool ReadItemsList(TSQLite3Database* db, const TItemsListQuery& query, std::vector<qint64>& ids,
                   QString& error);

class TItemsStore final {
public:
    // db 0: the open inventory. tableName names the table new items go into.
    explicit TItemsStore(TSQLite3Database* db = nullptr,
                         const QString& tableName = QStringLiteral("tblITEMS"));
    TItemsStore(const TItemsStore&) = delete;
    TItemsStore& operator=(const TItemsStore&) = delete;

    TSQLite3Database* DB() const;
    TItemsCache& Cache() const { return ItemsCache(); }

    // Hands every listed ID to onID in the list's order. True when the list was read to its
    // end; otherwise error holds SQLite's text (the IDs read so far were handed over).
    bool List(const TItemsListQuery& query, const std::function<void(qint64)>& onID,
              QString& error);
    // The same, into ids (a hundred thousand IDs cost no call each).
    bool ListIDs(const TItemsListQuery& query, std::vector<qint64>& ids, QString& error);
    // The cached record of the item, loaded with one SELECT on a miss (empty when the item or
    // one of its codes is missing; ESQLite3Error, and nothing cached, when the read fails).
    // Valid until the next Record call unless pinned.
    TItemsData* Record(qint64 id);
    // A new item with the table's default values; id receives its ID when written.
    TWriteResult Insert(qint64& id);
    // Writes the fields of the cached record that were edited, only where the item still holds
    // what was read (other fields changed elsewhere are merged into the record); Missing when
    // the item is no longer in the inventory, Conflict when another program changed an edited
    // field too (nothing written).
    TWriteResult Update(qint64 id);
    // The user's answer to a Conflict of Update: keep the edited values, or take the other
    // program's; the next Update writes the rest.
    void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine);
    // The edited values of an item another program deleted, kept as a new item: newID receives
    // its ID. The old ID's record leaves the cache.
    TWriteResult InsertAsNew(qint64 id, qint64& newID);
    // A new item with every field of record (its code IDs set); id receives its ID.
    TWriteResult InsertRecord(const TItemsData& record, qint64& id);
    // Writes the columns whose bit (1 << TItemColumn) is set from record, leaving the others;
    // the cached copy is dropped unless it holds unsaved edits.
    TWriteResult UpdateColumns(qint64 id, const TItemsData& record, quint32 columns);
    // What tells one item from another to an import, every item once in ID order: its
    // barcode, serial number, manufacturer, and its notes when they hold notesHolding (an
    // empty text otherwise). One scan, so that a file is matched without a query per row.
    void ForEachIdentity(
        const QString& notesHolding,
        const std::function<void(qint64 id, const QString& barcode, const QString& serialNbr,
                                 const QString& manufacturer, const QString& notes)>& onItem);
    // Deletes the item's documents, images and valuations, then the item. Each statement
    // commits on its own; the first that fails stops, and a later save finishes the deletion.
    TWriteResult Delete(qint64 id);
    // How many documents and images are linked to the item (ESQLite3Error when unreadable).
    qint64 CountLinkedFiles(qint64 id);
    // The copy names the item's document and image rows give (ESQLite3Error when unreadable).
    TItemCopyNames CopyNames(qint64 id);
    // The IDs of the items whose barcode, without its spaces and hyphens, is one of keys,
    // lowest first (read through the barcode index when the file has it).
    std::vector<qint64> IDsWithBarcode(const QStringList& keys);
    // Those of ids that the items list shows under the filter condition, lowest first.
    std::vector<qint64> ListedAmong(const QString& filterCondition, const std::vector<qint64>& ids);
    // Whether the inventory holds an item with this ID (ESQLite3Error when unreadable).
    bool Exists(qint64 id);
    // The cached record's code texts taken anew from the reference lists by their IDs (after
    // codes were renamed); its other fields, edited or not, stay. Nothing when not cached; a
    // code whose ID a list no longer holds keeps its text.
    void RenewCodes(qint64 id);

    void Free();

private:
    // The item as it is now into record (with its Read values); false when there is none.
    bool ReadRow(qint64 id, TItemsData& record);

    TSQLite3Database* m_db;
    QString m_tableName;
    TPreparedStatement m_deleteDocs;
    TPreparedStatement m_deleteImages;
    TPreparedStatement m_deleteValues;
    TPreparedStatement m_deleteItem;
    TPreparedStatement m_insert;
    TPreparedStatement m_select;
    TPreparedStatement m_countDocs;
    TPreparedStatement m_countImages;
    TPreparedStatement m_barcode;
    TPreparedStatement m_exists;
    TPreparedStatement m_insertRecord;
    TPreparedStatement m_updateColumns;
};
