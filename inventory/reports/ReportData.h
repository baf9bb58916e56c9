#pragma once
// Report data: the five builders that compute a report's rows into work tables with SQL, on the
// main connection. The work tables are TEMP tables of that connection, named "tblTEMP" ...
// "tblTEMP4" + the run suffix: a report never writes into the inventory file (it also runs on a
// read-only file), and a crash leaves nothing behind.
#include <QString>

class TSQLite3Database;
class TReport;

// Drops every work table of this run, in the temp schema and (left by older runs of the
// program that kept them in the file) in the inventory file itself.
void DropReportWorkTables(TSQLite3Database* db);

void MakeRatesTable(TSQLite3Database* db);
void MakeCodesTable(TSQLite3Database* db);
void MakeItemsTables(TSQLite3Database* db, const QString& groupColumn, const QString& filterSql,
                     const QString& selection, bool includeImages, bool includeDocs);
void MakeSumsTable(TSQLite3Database* db, const QString& groupColumn, const QString& filterSql,
                   const QString& selection, bool includeImages, bool includeDocs);
void MakeFullDetailsTables(TSQLite3Database* db, const QString& groupColumn,
                           const QString& filterSql, const QString& selection, bool includeImages,
                           bool includeDocs);

// The schedules: the full details' tables (documents always, no pictures) and tblTEMP4 with the
// pictures' ids, copy names, descriptions and thumbnail sizes in the order the Images tab lists
// them.
void MakeScheduleTables(TSQLite3Database* db, const QString& groupColumn, const QString& filterSql,
                        const QString& selection);
// The labels: ID, DESCR, BARCODE and LOCATION of the items that pass condition (terms on the
// items list's aliases, each beginning with " AND "), in ID order.
void MakeLabelsTable(TSQLite3Database* db, const QString& condition);
// The labels' items: the items chosen on the Items tab when there are any, else the items filter.
QString LabelItemsCondition();

// What the work tables are built for: the report's pages, or only its rows (a CSV, which prints
// the main table alone: the documents and pictures lists are then made empty, as with their
// flags off, and no picture is copied).
enum class TReportUse { Pages, Rows };
// Runs the report's builder with its parameters (the filter SQL as last built).
void PrepareReportData(TSQLite3Database* db, const TReport& report,
                       TReportUse use = TReportUse::Pages);

// The selection condition appended after the filter: only the first character counts, in
// upper case ("N" current, "D" disposed, anything else all).
QString SelectionCondition(const QString& selection);
