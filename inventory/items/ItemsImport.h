#pragma once
// Items from a CSV file: the layout (QIV's own or another program's, see ImportPresets), the
// separator and the reading of dates and amounts are chosen or told from the file; every row is
// checked before anything is written; the codes the inventory lacks and the rows that match
// items it already holds are listed; the whole file is written in one transaction through the
// stores, or not at all. No widgets here.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "items/CsvRecord.h"
#include "items/ImportPresets.h"
#include "items/ImportValues.h"

class TSQLite3Database;

// The code columns, each naming a code table (the empty text stands for "!_NS"). The first
// icItemCodeCount are the item's own; the valuation type belongs to the row's valuations.
enum TImportCode {
    icCategory,
    icLocation,
    icOwner,
    icSubCategory,
    icCondition,
    icValEscType,
    icItemCodeCount,
    icValType = icItemCodeCount,
    icCodeCount
};

struct TImportValue {
    double Value = 0;
    double Date = 0;  // day count; 0 = today
    QString Type;     // valuation type code, empty = "!_NS"
};

struct TImportRow {
    int Line = 0;
    QString Descr;
    QString Codes[icItemCodeCount];
    QString CodeDescrs[icItemCodeCount];  // description of a code made new (empty: the code)
    QString Manufacturer, Model, SerialNbr, Barcode, Author, Copyright, Notes;
    int ModelYr = 0;
    double DtAcquired = 0;  // day count, 0 = not set
    double DtDisposed = 0;  // day count, 0 = not set
    QList<TImportValue> Values;
    QString Reference;   // the other program's reference, kept in the notes
    quint32 Filled = 0;  // bit per TImportField the file filled
    qint64 MatchID = 0;  // the item already in the inventory this row is
};

struct TMissingCode {
    TImportCode Column;
    QString Code;
    QString Descr;
};

struct TImportOptions {
    int Preset = -1;  // index in ImportPresets(); -1 = told from the header
    QChar Separator;  // null = told from the first line
    TDateOrder DateOrder = TDateOrder::Unset;
    bool DecimalComma = false;
    QString EscalationType;  // VALESCTYPE for rows whose file gives none; empty = none
};

// What happens to rows that match an item of the inventory.
enum class TMatchAction { Skip, Update, AddNew };

class TItemsImport {
public:
    // The column header and the code table of a code column.
    static QString CodeColumnName(TImportCode code);
    static QString CodeTableName(TImportCode code);

    // Reads and checks the file. False with Error when it cannot be used at all (unreadable,
    // not CSV, no description column, a column twice); row problems go to Problems instead.
    bool ReadFile(const QString& fileName, const TImportOptions& options = {});
    bool ReadData(const QByteArray& data, const TImportOptions& options = {});
    // The same file read again with other choices.
    bool Reread(const TImportOptions& options) { return ReadData(QByteArray(m_data), options); }
    // The codes of the rows that the inventory does not hold, each once (case is ignored, as the
    // code tables do), upper case as they will be created.
    void FindMissingCodes(TSQLite3Database* db);
    // The rows that are items the inventory holds: the same barcode, the same serial number of
    // the same manufacturer, or the same reference of the other program.
    void FindMatches(TSQLite3Database* db);
    // Creates the missing codes and writes every row (with its valuations) in one transaction;
    // the matching rows as action says. False with Error, and nothing written, when a write fails.
    bool Write(TSQLite3Database* db, TMatchAction action = TMatchAction::Skip);
    bool CanWrite() const { return Problems.isEmpty() && !Rows.isEmpty(); }

    TImportOptions Options;  // as read: the preset and separator told from the file filled in
    QString Error;
    QStringList Columns;        // the columns read, in file order
    QStringList Meanings;       // per Columns entry: the label its problems are shown under
    QStringList Ignored;        // the file's other columns
    QList<TCsvRecord> Records;  // the data records, as read
    QList<int> ColumnIndex;     // per Columns entry: its field index in a record
    QList<TImportRow> Rows;
    QStringList Problems;  // "Line n, COLUMN: ..."
    QList<TMissingCode> Missing;
    bool HasSlashDates = false;  // the file writes dates whose order it does not tell
    int EmptyRows = 0;           // rows with nothing in any field, skipped
    int OtherRows = 0;           // rows the preset says are no items (locations), skipped
    int Matches = 0;
    int Written = 0, Updated = 0, Skipped = 0;

private:
    void CheckRecord(const TCsvRecord& record, int fieldCount);
    QByteArray m_data;
    QList<int> m_presetColumn;  // per Columns entry: its preset column, -1 for a note line
};
