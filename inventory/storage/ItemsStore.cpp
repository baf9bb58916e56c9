/*
 * Reads and writes the inventory's items through SQLite, either as bare lists of IDs or as whole
 * records. A record is loaded by ReadRow and kept in the items cache, where edits gather until
 * Update writes them back; one table of column descriptions drives the comparing, merging and
 * copying. List reads pass the cache by and report failure through a bool and a text, while the
 * other reads raise ESQLite3Error. Statements held in members are reset after a read so that they
 * can run again; the others end with their scope. Inserts, column updates and deletions drop
 * cached records that no longer match the table.
 */
#include "storage/ItemsStore.h"

#include <sqlite3.h>

#include <memory>

#include "storage/InventoryDatabase.h"
#include "storage/InventoryScripts.h"
#include "storage/RecordColumns.h"

namespace {

// The inner joins decide what is listed: an item with even one of its six code IDs missing from
// its reference table does not appear. The text ends without ORDER BY or semicolon because the
// callers append conditions that start with " AND" and use these aliases, such as A.ID.
const QString kListSql = QStringLiteral(
    "SELECT A.ID FROM tblItems A , tblCategories B , tblSubCategories C , tblLocations D , "
    "tblOwners E , tblValEscTypes F , tblCONDITION G  WHERE B.ID = A.CATEGORY_ID AND C.ID = "
    "A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = A.OWNER_ID AND F.ID = "
    "A.VALESCTYPE_ID AND G.ID = A.CONDITION_ID");

const QString kSelectSql = QStringLiteral(
    "SELECT  A.ID, A.DESCR, A.Category_Id, B.Code, A.SubCategory_Id, C.Code, A.Location_Id, "
    "D.Code, A.Owner_Id, E.Code, A.ValEscType_Id, F.Code, A.Condition_ID, G.Code, A.DT_ACQUIRED, "
    "A.DT_DISPOSED, A.MANUFACTURER, A.MODEL, A.MODEL_YR, A.SERIAL_NBR, A.BARCODE, A.AUTHOR, "
    "A.COPYRIGHT, A.NOTES FROM  tblItems A, tblCategories B, tblSubCategories C, tblLocations D, "
    "tblOwners E, tblValEscTypes F, tblCONDITION G WHERE B.ID = A.CATEGORY_ID AND C.ID = "
    "A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = A.OWNER_ID AND F.ID = A.VALESCTYPE_ID "
    "AND G.ID = A.CONDITION_ID AND A.ID = ?;");

using TItem = TItemsData;

// The one description of the editable columns, built on the first call and shared from then on.
// ReadRow takes the Read values by it, and Update, ResolveConflict and InsertAsNew work through
// it, so a field left out here would be neither compared nor copied. Each code column ties an ID
// to its code text so that the two travel together.
const TRecordColumns<TItem>& ItemColumns() {
    static const TRecordColumns<TItem> columns = {
        TextColumn<TItem, &TItem::DESCR>("DESCR", "DESCRIPTION"),
        CodeColumn<TItem, &TItem::CATEGORY_ID, &TItem::CategoryCode>("CATEGORY_ID", "CATEGORY"),
        CodeColumn<TItem, &TItem::SUBCATEGORY_ID, &TItem::SubCategoryCode>("SUBCATEGORY_ID",
                                                                           "SUB-CATEGORY"),
        CodeColumn<TItem, &TItem::LOCATION_ID, &TItem::LocationCode>("LOCATION_ID", "LOCATION"),
        CodeColumn<TItem, &TItem::OWNER_ID, &TItem::OwnerCode>("OWNER_ID", "OWNER"),
        CodeColumn<TItem, &TItem::VALESCTYPE_ID, &TItem::ValEscTypeCode>("VALESCTYPE_ID",
                                                                         "ValEscType"),
        CodeColumn<TItem, &TItem::CONDITION_ID, &TItem::ConditionCode>("CONDITION_ID", "CONDITION"),
        DateColumn<TItem, &TItem::DT_ACQUIRED>("DT_ACQUIRED", "DATE ACQUIRED"),
        DateColumn<TItem, &TItem::DT_DISPOSED>("DT_DISPOSED", "DATE DISPOSED"),
        TextColumn<TItem, &TItem::MANUFACTURER>("MANUFACTURER", "MANUFACTURER"),
        TextColumn<TItem, &TItem::MODEL>("MODEL", "MODEL"),
        NumberColumn<TItem, qint32, &TItem::MODEL_YR>("MODEL_YR", "MODEL YR"),
        TextColumn<TItem, &TItem::SERIAL_NBR>("SERIAL_NBR", "SERIAL NBR"),
        TextColumn<TItem, &TItem::BARCODE>("BARCODE", "BARCODE"),
        TextColumn<TItem, &TItem::AUTHOR>("AUTHOR", "AUTHOR"),
        TextColumn<TItem, &TItem::COPYRIGHT>("COPYRIGHT", "COPYRIGHT"),
        TextColumn<TItem, &TItem::NOTES>("NOTES", "NOTES"),
    };
    return columns;
}

// Raises SQLite's text of the failed read after resetting the statement.
[[noreturn]] void ThrowReadError(TSQLite3Database* db, TSQLite3Statement* s) {
    // Taken before the reset, because the text belongs to the connection and later calls on it can
    // replace it.
    const QString reason = LastErrorMessage(db);
    // A kept statement left in the middle of its run could not take new bindings at its next use.
    s->Reset();
    throw ESQLite3Error(reason);
}

}  // namespace

// Only the inserts use the table name; reads, updates and deletions name tblITEMS outright. An
// empty name falls back to that table too.
TItemsStore::TItemsStore(TSQLite3Database* db, const QString& tableName)
    : m_db(db), m_tableName(tableName.isEmpty() ? QStringLiteral("tblITEMS") : tableName) {}

// Resolved at each call and not stored, so a store made without a database follows whatever MainDB
// returns at that moment.
TSQLite3Database* TItemsStore::DB() const {
    return m_db ? m_db : MainDB();
}

// A new TPreparedStatement member has to be added to this list, or Free passes it over. SQLite
// does not fully close a connection while statements on it are still unfinalized.
void TItemsStore::Free() {
    for (TPreparedStatement* s :
         {&m_deleteDocs, &m_deleteImages, &m_deleteValues, &m_deleteItem, &m_insert, &m_select,
          &m_countDocs, &m_countImages, &m_barcode, &m_exists, &m_insertRecord, &m_updateColumns})
        s->Free();
}

// A free function that touches neither the cache nor a store's kept statements, so it can run on
// whatever connection it is given. The clauses join in a fixed order: base list, filter, find, ID
// range, ordering.
bool ReadItemsList(TSQLite3Database* db, const TItemsListQuery& query, std::vector<qint64>& ids,
                   QString& error) {
    // Only LastID switches the range on; FirstID without it is ignored. With 1 and 5000 both ends
    // count, so a neighbouring part has to start at 5001 or an ID would be listed twice. The
    // numbered parameters keep 5 and 6 whether or not the find condition uses the lower ones.
    const QString range =
        query.LastID > 0 ? QStringLiteral(" AND A.ID BETWEEN ?5 AND ?6") : QString();
    const QString sql = kListSql + query.FilterCondition + query.FindCondition + range +
                        query.OrderBy + QStringLiteral(";");
    const std::unique_ptr<TSQLite3Statement> list(db->Prepare(sql));
    if (query.LastID > 0) {
        list->BindInt64(5, query.FirstID);
        list->BindInt64(6, query.LastID);
    }
    // A bare "?" gets the number after the highest one used so far in the text. It is parameter 1
    // only as long as the filter condition, which stands before it, holds no parameter.
    if (!query.FindParameter.isEmpty())
        list->BindText(1, query.FindParameter);
    if (query.FindID > 0)
        list->BindInt64(2, query.FindID);
    if (!query.BarcodeKeys.isEmpty()) {
        list->BindText(3, query.BarcodeKeys.first());
        // With one key, value() falls back to the first, so ?3 and ?4 are equal and the condition
        // still has both bound. Keys after the second are not used.
        list->BindText(4, query.BarcodeKeys.value(1, query.BarcodeKeys.first()));
    }
    int rc = list->Step();
    // The loop reads column 0 straight from SQLite's handle, which keeps the work per row small on
    // a long list.
    sqlite3_stmt* const stmt = list->Handle();
    for (; rc == SQLITE_ROW; rc = list->Step()) ids.push_back(sqlite3_column_int64(stmt, 0));
    // Any other code, an interrupted read included, counts as incomplete. The IDs already appended
    // stay, so the caller has to look at the result before taking the list as whole.
    if (rc == SQLITE_DONE)
        return true;
    error = LastErrorMessage(db);
    return false;
}

bool TItemsStore::ListIDs(const TItemsListQuery& query, std::vector<qint64>& ids, QString& error) {
    return ReadItemsList(DB(), query, ids, error);
}

// The IDs are collected first, so onID runs when the list statement is already finalized and may
// itself query or write. After a failure it still gets the IDs read until then.
bool TItemsStore::List(const TItemsListQuery& query, const std::function<void(qint64)>& onID,
                       QString& error) {
    std::vector<qint64> ids;
    const bool complete = ListIDs(query, ids, error);
    for (const qint64 id : ids) onID(id);
    return complete;
}

// Has three outcomes: a row fills record and gives true, no row leaves record untouched and gives
// false, and a failure raises. It goes past the cache, which lets Update and ResolveConflict see
// the item as it is in the file now.
bool TItemsStore::ReadRow(qint64 id, TItemsData& record) {
    TSQLite3Statement* s = m_select.Get(DB(), kSelectSql);
    s->BindInt64(1, id);
    const int rc = s->Step();
    // A read that failed is no empty item: kept, it would show blank and a later write would
    // put the blanks over the item.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ThrowReadError(DB(), s);
    if (rc == SQLITE_ROW) {
        record.ID = s->ColumnInt64(0);
        record.DESCR = s->ColumnText(1);
        record.CATEGORY_ID = s->ColumnInt64(2);
        record.CategoryCode = s->ColumnText(3);
        record.SUBCATEGORY_ID = s->ColumnInt64(4);
        record.SubCategoryCode = s->ColumnText(5);
        record.LOCATION_ID = s->ColumnInt64(6);
        record.LocationCode = s->ColumnText(7);
        record.OWNER_ID = s->ColumnInt64(8);
        record.OwnerCode = s->ColumnText(9);
        record.VALESCTYPE_ID = s->ColumnInt64(10);
        record.ValEscTypeCode = s->ColumnText(11);
        record.CONDITION_ID = s->ColumnInt64(12);
        record.ConditionCode = s->ColumnText(13);
        record.DT_ACQUIRED = ColumnDate(s, 14);
        record.DT_DISPOSED = ColumnDate(s, 15);
        record.MANUFACTURER = s->ColumnText(16);
        record.MODEL = s->ColumnText(17);
        record.MODEL_YR = s->ColumnInt(18);
        record.SERIAL_NBR = s->ColumnText(19);
        record.BARCODE = s->ColumnText(20);
        record.AUTHOR = s->ColumnText(21);
        record.COPYRIGHT = s->ColumnText(22);
        record.NOTES = s->ColumnText(23);
        // Has to come after all the fields are set: these are the values as read, against which
        // later edits are told apart.
        record.Read = ColumnValues(ItemColumns(), record);
    }
    // Needed after the last row as well as after a found one: a statement stopped on a row keeps
    // its read transaction open.
    s->Reset();
    return rc == SQLITE_ROW;
}

// The row is read into a local before the cache entry is made, so an exception from ReadRow leaves
// no blank entry behind. The false of a missing item is not looked at: an empty record is cached
// for that ID.
TItemsData* TItemsStore::Record(qint64 id) {
    TItemsCache& cache = Cache();
    if (TItemsData* record = cache.GetItem(id))
        return record;
    TItemsData read;
    ReadRow(id, read);
    TItemsData* record = cache.AddItem(id);
    *record = std::move(read);
    return record;
}

TWriteResult TItemsStore::Insert(qint64& id) {
    TSQLite3Database* db = DB();
    TSQLite3Statement* s =
        m_insert.Get(db, QStringLiteral("INSERT INTO ") + m_tableName +
                             QStringLiteral(" DEFAULT VALUES") + QStringLiteral(";"));
    const TWriteResult result = RunWrite(db, s);
    if (result.Done()) {
        // Asked for right after the write, since the next insert on this connection changes the
        // answer. When the write fails, id keeps the caller's value.
        id = db->LastInsertRowId();
        // SQLite may hand out the ID of a row another program deleted under this one: what was
        // cached for that row is not the new one's.
        if (!Cache().IsPinned(id))
            Cache().DeleteItem(id);
    }
    return result;
}

namespace {

// The item's columns in TItemColumn order, as the update and the import write them.
const char* const kItemColumns[colCount] = {
    "DESCR",        "CATEGORY_ID", "SUBCATEGORY_ID", "LOCATION_ID",  "OWNER_ID", "VALESCTYPE_ID",
    "CONDITION_ID", "DT_ACQUIRED", "DT_DISPOSED",    "MANUFACTURER", "MODEL",    "MODEL_YR",
    "SERIAL_NBR",   "BARCODE",     "AUTHOR",         "COPYRIGHT",    "NOTES"};

// Binds record's columns in TItemColumn order from index 1 on.
void BindItemColumns(TSQLite3Statement* s, const TItemsData* r) {
    // The numbers are written by hand and must follow kItemColumns and TItemColumn, each one
    // higher than its enum value: colBarcode is 13 and is bound at 14. A new column needs its
    // place in all three.
    s->BindText(1, r->DESCR);
    s->BindInt64(2, r->CATEGORY_ID);
    s->BindInt64(3, r->SUBCATEGORY_ID);
    s->BindInt64(4, r->LOCATION_ID);
    s->BindInt64(5, r->OWNER_ID);
    s->BindInt64(6, r->VALESCTYPE_ID);
    s->BindInt64(7, r->CONDITION_ID);
    BindDate(s, 8, r->DT_ACQUIRED);
    BindDate(s, 9, r->DT_DISPOSED);
    s->BindText(10, r->MANUFACTURER);
    s->BindText(11, r->MODEL);
    s->BindInt(12, r->MODEL_YR);
    s->BindText(13, r->SERIAL_NBR);
    s->BindText(14, r->BARCODE);
    s->BindText(15, r->AUTHOR);
    s->BindText(16, r->COPYRIGHT);
    s->BindText(17, r->NOTES);
}

}  // namespace

TWriteResult TItemsStore::Update(qint64 id) {
    // Loads the item when it is not cached; the record then equals what was read and carries no
    // edits. The lambda passes ReadRow and not Record, which would only hand back this same edited
    // copy.
    TItemsData* mine = Record(id);
    return CheckedUpdate<TItemsData>(
        DB(), QStringLiteral("tblITEMS"), ItemColumns(), id, *mine,
        [this](qint64 row, TItemsData& into) { return ReadRow(row, into); });
}

void TItemsStore::ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) {
    ResolveClashes<TItemsData>(ItemColumns(), id, *Record(id), conflict, keepMine,
                               [this](qint64 row, TItemsData& into) { return ReadRow(row, into); });
}

TWriteResult TItemsStore::InsertAsNew(qint64 id, qint64& newID) {
    // A copy: adding the new row's record may reuse the old one's cache entry.
    TItemsData kept;
    // Copies only the columns in the table, so the old ID and the Read values stay behind. After
    // the first round Record finds the item in the cache.
    for (const TRecordColumn<TItemsData>& c : ItemColumns()) c.Copy(kept, *Record(id));
    return InsertKeptRecord<TItemsData>(DB(), m_tableName, ItemColumns(), std::move(kept), id,
                                        newID, Cache(),
                                        [this](qint64& added) { return Insert(added); });
}

// Names and question marks come from the same loop over kItemColumns, starting "DESCR,
// CATEGORY_ID" and "?, ?", so the positions agree with those BindItemColumns uses.
TWriteResult TItemsStore::InsertRecord(const TItemsData& record, qint64& id) {
    TSQLite3Database* db = DB();
    QString columns, values;
    for (const char* column : kItemColumns) {
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(column);
        values += values.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    TSQLite3Statement* s = m_insertRecord.Get(
        db, QStringLiteral("INSERT INTO ") + m_tableName + QStringLiteral(" (") + columns +
                QStringLiteral(") VALUES (") + values + QStringLiteral(");"));
    BindItemColumns(s, &record);
    const TWriteResult result = RunWrite(db, s);
    if (result.Done()) {
        id = db->LastInsertRowId();
        // As for Insert: the ID may be one another program's deleted item had.
        if (!Cache().IsPinned(id))
            Cache().DeleteItem(id);
    }
    return result;
}

TWriteResult TItemsStore::UpdateColumns(qint64 id, const TItemsData& record, quint32 columns) {
    TSQLite3Database* db = DB();
    // Each column takes its bound value, or keeps its own where NULL is bound.
    QString sets;
    // Column 13 gives "BARCODE = CASE WHEN ?14 IS NULL THEN BARCODE ELSE ?14 END". The text is the
    // same for every choice of columns, so one kept statement serves them all. As NULL means keep,
    // no column can be set to NULL this way.
    for (int c = 0; c < colCount; ++c)
        sets += (c ? QStringLiteral(", ") : QString()) + QLatin1String(kItemColumns[c]) +
                QStringLiteral(" = CASE WHEN ?%1 IS NULL THEN ").arg(c + 1) +
                QLatin1String(kItemColumns[c]) + QStringLiteral(" ELSE ?%1 END").arg(c + 1);
    TSQLite3Statement* s =
        m_updateColumns.Get(db, QStringLiteral("UPDATE tblITEMS SET ") + sets +
                                    QStringLiteral(" WHERE ID = ?%1;").arg(colCount + 1));
    BindItemColumns(s, &record);
    // Runs after BindItemColumns, as it takes back the values that were not asked for. With
    // columns = 1u << 13 only ?14 keeps its value and the other sixteen columns stay as they are.
    for (int c = 0; c < colCount; ++c)
        if (!(columns & (1u << c)))
            s->BindNull(c + 1);
    s->BindInt64(colCount + 1, id);
    const TWriteResult result = RunWrite(db, s, true);
    // Done whatever the result was: the next Record call then reads the item anew.
    if (!Cache().IsPinned(id))
        Cache().DeleteItem(id);
    return result;
}

void TItemsStore::ForEachIdentity(
    const QString& notesHolding,
    const std::function<void(qint64, const QString&, const QString&, const QString&,
                             const QString&)>& onItem) {
    TSQLite3Database* db = DB();
    // A NULL in NOTES makes instr NULL, which CASE takes as not met, so onItem gets an empty text.
    // Unlike List, the callback runs while this statement is still being stepped; if it throws,
    // the unique_ptr finalizes the statement.
    const std::unique_ptr<TSQLite3Statement> s(db->Prepare(QStringLiteral(
        "SELECT ID, IFNULL(BARCODE, ''), IFNULL(SERIAL_NBR, ''), IFNULL(MANUFACTURER, ''), "
        "CASE WHEN ?1 <> '' AND instr(NOTES, ?1) > 0 THEN NOTES ELSE '' END FROM tblITEMS "
        "ORDER BY ID;")));
    s->BindText(1, notesHolding);
    int rc = s->Step();
    for (; rc == SQLITE_ROW; rc = s->Step())
        onItem(s->ColumnInt64(0), s->ColumnText(1), s->ColumnText(2), s->ColumnText(3),
               s->ColumnText(4));
    if (rc != SQLITE_DONE)
        ThrowReadError(db, s.get());
}

TWriteResult TItemsStore::Delete(qint64 id) {
    TSQLite3Database* db = DB();
    // The item's own row goes last: when an earlier step fails it is still there, and running the
    // deletion again picks up the remaining rows.
    const std::pair<TPreparedStatement*, const char*> steps[] = {
        {&m_deleteDocs, "DELETE FROM tblDOCUMENTS WHERE Item_ID = ?;"},
        {&m_deleteImages, "DELETE FROM tblIMAGES WHERE Item_ID = ?;"},
        {&m_deleteValues, "DELETE FROM tblVALUES WHERE Item_ID = ?;"},
        {&m_deleteItem, "DELETE FROM tblITEMS WHERE ID = ?;"},
    };
    // Prepared together: a statement that cannot be prepared deletes nothing.
    for (const auto& [holder, sql] : steps) holder->Get(db, QString::fromLatin1(sql));
    for (const auto& [holder, sql] : steps) {
        holder->Statement()->BindInt64(1, id);
        const TWriteResult result = RunWrite(db, holder->Statement());
        if (!result.Done())
            return result;
    }
    // Reached only when all four statements succeeded. IsPinned is not asked here, since edits to
    // a deleted item have no row left to go to.
    Cache().DeleteItem(id);
    return {};
}

// The join to tblITEMS counts rows only for an item that exists. Two documents and three images
// give 5; an unknown ID gives 0.
qint64 TItemsStore::CountLinkedFiles(qint64 id) {
    TSQLite3Database* db = DB();
    qint64 count = 0;
    for (auto [holder, sql] : {std::pair{&m_countDocs,
                                         "SELECT COUNT() FROM tblDOCUMENTS A, tblITEMS B WHERE "
                                         "A.ITEM_ID = B.ID AND B.ID = ?;"},
                               std::pair{&m_countImages,
                                         "SELECT COUNT() FROM tblIMAGES A, tblITEMS B WHERE "
                                         "A.ITEM_ID = B.ID AND B.ID = ?;"}}) {
        TSQLite3Statement* s = holder->Get(db, QString::fromLatin1(sql));
        s->BindInt64(1, id);
        // Counted as none, the question would not come and the files would go at the save.
        if (s->Step() != SQLITE_ROW)
            ThrowReadError(db, s);
        count += s->ColumnInt64(0);
        s->Reset();
    }
    return count;
}

// The <> '' test drops NULL names along with empty ones. There is no join to tblITEMS, so the
// names are found even if the item's own row is already gone.
TItemCopyNames TItemsStore::CopyNames(qint64 id) {
    TSQLite3Database* db = DB();
    TItemCopyNames names;
    for (auto [list, sql] :
         {std::pair{&names.Documents,
                    "SELECT DOC_FILENAME FROM tblDOCUMENTS WHERE ITEM_ID = ? AND "
                    "DOC_FILENAME <> '';"},
          std::pair{
              &names.Images,
              "SELECT IMG_FILENAME FROM tblIMAGES WHERE ITEM_ID = ? AND IMG_FILENAME <> '';"}}) {
        // Asked once per deleted item: not worth a kept statement.
        std::unique_ptr<TSQLite3Statement> s(db->Prepare(QString::fromLatin1(sql)));
        s->BindInt64(1, id);
        int rc = s->Step();
        for (; rc == SQLITE_ROW; rc = s->Step()) *list << s->ColumnText(0);
        if (rc != SQLITE_DONE)
            ThrowReadError(db, s.get());
    }
    return names;
}

// Only the column side is normalized in the SQL, so keys must come without spaces and hyphens. An
// item appears once even when both keys are the same.
std::vector<qint64> TItemsStore::IDsWithBarcode(const QStringList& keys) {
    std::vector<qint64> ids;
    if (keys.isEmpty())
        return ids;
    TSQLite3Database* db = DB();
    // IN over the indexed expression: one index probe per key. A scanned ISBN brings its other
    // form as the second key; one key is bound twice.
    TSQLite3Statement* s =
        m_barcode.Get(db, QStringLiteral("SELECT ID FROM tblITEMS WHERE ") +
                              NormalizedBarcodeSql() + QStringLiteral(" IN (?1, ?2) ORDER BY ID;"));
    s->BindText(1, keys.first());
    // Keys after the second are ignored.
    s->BindText(2, keys.value(1, keys.first()));
    int rc = s->Step();
    for (; rc == SQLITE_ROW; rc = s->Step()) ids.push_back(s->ColumnInt64(0));
    if (rc != SQLITE_DONE)
        ThrowReadError(db, s);
    s->Reset();
    return ids;
}

// Built on the same base text as the list, so both agree on which items show. The filter must hold
// no parameters of its own, as the IDs are bound from 1 on. Three IDs give "IN (?, ?, ?)"; an ID
// given twice is returned once. Each ID takes one bound variable, so their number is subject to
// SQLite's limit on variables.
std::vector<qint64> TItemsStore::ListedAmong(const QString& filterCondition,
                                             const std::vector<qint64>& ids) {
    std::vector<qint64> listed;
    if (ids.empty())
        return listed;
    TSQLite3Database* db = DB();
    QString sql = kListSql + filterCondition + QStringLiteral(" AND A.ID IN (");
    for (size_t i = 0; i < ids.size(); ++i) sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
    sql += QStringLiteral(") ORDER BY A.ID;");
    const std::unique_ptr<TSQLite3Statement> s(db->Prepare(sql));
    for (size_t i = 0; i < ids.size(); ++i) s->BindInt64(static_cast<int>(i) + 1, ids[i]);
    int rc = s->Step();
    for (; rc == SQLITE_ROW; rc = s->Step()) listed.push_back(s->ColumnInt64(0));
    // Needs no reset, unlike the kept statements: the unique_ptr finalizes this one as the
    // exception leaves.
    if (rc != SQLITE_DONE)
        throw ESQLite3Error(LastErrorMessage(db));
    return listed;
}

bool TItemsStore::Exists(qint64 id) {
    TSQLite3Database* db = DB();
    TSQLite3Statement* s =
        m_exists.Get(db, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = ?;"));
    s->BindInt64(1, id);
    // COUNT yields one row even for an unknown ID, so no row means a failed read and is not
    // mistaken for a missing item.
    if (s->Step() != SQLITE_ROW)
        ThrowReadError(db, s);
    // Read before the reset, after which the column no longer has a value.
    const bool found = s->ColumnInt64(0) > 0;
    s->Reset();
    return found;
}

void TItemsStore::RenewCodes(qint64 id) {
    // GetItem and not Record, so an item that is not cached is not loaded just to renew its codes.
    TItemsData* r = Cache().GetItem(id);
    if (!r)
        return;
    auto renew = [](const TCodeList& list, qint64 codeID, QString& code) {
        if (const TCodeEntry* entry = list.FindByID(codeID))
            code = entry->Code;
    };
    renew(CategoriesList(), r->CATEGORY_ID, r->CategoryCode);
    renew(SubCategoriesList(), r->SUBCATEGORY_ID, r->SubCategoryCode);
    renew(LocationsList(), r->LOCATION_ID, r->LocationCode);
    renew(OwnersList(), r->OWNER_ID, r->OwnerCode);
    renew(ValEscTypesList(), r->VALESCTYPE_ID, r->ValEscTypeCode);
    renew(ConditionsList(), r->CONDITION_ID, r->ConditionCode);
}
