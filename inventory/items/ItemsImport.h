#pragma once
// Items from a CSV file: the columns are found by their header names, every row is checked
// before anything is written (dates, numbers, descriptions), the codes the inventory lacks are
// listed, and the whole file is written in one transaction or not at all. No widgets here.
#include <QList>
#include <QString>
#include <QStringList>

#include "items/CsvRecord.h"

class TSQLite3Database;

// The code columns, each naming a code table (the empty text stands for "!_NS"). The first
// icItemCodeCount are the item's own; the valuation type belongs to the row's valuation.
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

struct TImportRow {
    int Line = 0;
    QString Descr;
    QString Codes[icCodeCount];
    QString Manufacturer, Model, SerialNbr, Barcode, Author, Copyright, Notes;
    int ModelYr = 0;
    double DtAcquired = 0;  // day count, 0 = not set
    double DtDisposed = 0;  // day count, 0 = not set
    bool HasValue = false;
    double Value = 0;
    double ValDt = 0;  // day count; 0 = today
};

struct TMissingCode {
    TImportCode Column;
    QString Code;
};

class TItemsImport {
public:
    // The header names the import knows, in the order the preview shows them.
    static const QStringList& KnownColumns();
    // The column header and the code table of a code column.
    static QString CodeColumnName(TImportCode code);
    static QString CodeTableName(TImportCode code);

    // Reads and checks the file. False with Error when it cannot be used at all (unreadable,
    // not CSV, no DESCR column, a column twice); row problems go to Problems instead.
    bool ReadFile(const QString& fileName);
    bool ReadData(const QByteArray& data);
    // The codes of the rows that the inventory does not hold, each once (case is ignored, as the
    // code tables do), upper case as they will be created.
    void FindMissingCodes(TSQLite3Database* db);
    // Creates the missing codes and writes every row (with its valuation) in one transaction.
    // False with Error, and nothing written, when a statement fails.
    bool Write(TSQLite3Database* db);
    bool CanWrite() const { return Problems.isEmpty() && !Rows.isEmpty(); }

    QString Error;
    QStringList Columns;        // the known columns the file has, in file order
    QStringList Meanings;       // per Columns entry: the column it is read as
    QStringList Ignored;        // the file's other columns
    QList<TCsvRecord> Records;  // the data records, as read
    QList<int> ColumnIndex;     // per Columns entry: its field index in a record
    QList<TImportRow> Rows;
    QStringList Problems;  // "Line n, COLUMN: ..."
    QList<TMissingCode> Missing;
    int Written = 0;

private:
    void CheckRecord(const TCsvRecord& record, int fieldCount);
};

// The columns of the report export read as the import's own when the file lacks those:
// LAST_VALUE as VALUE, LAST_VAL_DT as VAL_DT, LAST_VAL_TYPE as VALTYPE. A LAST_VALUE counts only
// with its LAST_VAL_DT (the export writes 0.00 for an item without a valuation).
QString ImportColumnMeaning(const QString& exportColumn);

// Dates as the import reads them: "YYYY-MM-DD" (a time of day may follow after a space or
// "T"), as the CSV export writes them, or a Julian day number (what older exports wrote). False
// for anything else.
bool ImportDate(const QString& text, double& dateTime);
