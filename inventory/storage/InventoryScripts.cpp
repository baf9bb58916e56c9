/*
 * Builds the SQL texts of the inventory format and runs none of them; callers get strings or lists
 * to execute. The creation script drops each table before creating it, so running it on an
 * existing inventory discards the contents. Small helpers put the table statements together from
 * column lists kept as constants. One list of detail columns drives both halves of the conversion,
 * adding the columns and filling them, so the two can't drift apart.
 */
#include "storage/InventoryScripts.h"

namespace {

// Carries its own leading space and parentheses because CodeTable appends it straight to the table
// name. With NOCASE on a UNIQUE column, 'abc' and 'ABC' count as the same code.
const QString CodeTableShape = QStringLiteral(
    " (ID INTEGER PRIMARY KEY NOT NULL UNIQUE,"
    " CODE TEXT NOT NULL UNIQUE COLLATE 'NOCASE',"
    " DESCR TEXT COLLATE 'NOCASE')");

QString Drop(const QString& table) {
    return QStringLiteral("DROP TABLE IF EXISTS %1;").arg(table);
}

// The inserted row is the first of an empty table and so gets ID 1. The columns elsewhere that
// default to 1 rely on this: an item stored without a CATEGORY_ID points at the '!_NS' row of
// tblCATEGORIES. Another row inserted before it would take that ID.
QString CodeTable(const QString& table) {
    return Drop(table) + QStringLiteral("CREATE TABLE ") + table + CodeTableShape + ";" +
           QStringLiteral("INSERT OR REPLACE INTO ") + table +
           QStringLiteral(" (CODE, DESCR) VALUES('!_NS', 'Not Specified / Unknown');");
}

// Adds the parentheses itself, so the column lists passed in go without them.
QString Table(const QString& table, const QString& columns) {
    return Drop(table) + QStringLiteral("CREATE TABLE ") + table + " (" + columns + ");";
}

const QString DocumentsColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE,"
    " ITEM_ID INTEGER NOT NULL,"
    " DATE REAL COLLATE 'BINARY',"
    " DESCR TEXT COLLATE 'NOCASE',"
    " DOCTYPE_ID INTEGER NOT NULL DEFAULT (1),"
    " ORIG_FILEDIR TEXT,"
    " ORIG_FILENAME TEXT,"
    " DOC_FILENAME TEXT,"
    " NOTES TEXT");

const QString ImagesColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE,"
    " ITEM_ID INTEGER NOT NULL COLLATE 'BINARY',"
    " DATE REAL COLLATE 'BINARY',"
    " DESCR TEXT COLLATE 'NOCASE',"
    " ORIG_FILEDIR TEXT,"
    " ORIG_FILENAME TEXT,"
    " IMG_FILENAME TEXT,"
    " NOTES TEXT,"
    " IMAGE BLOB");

// The columns from CONDITION_ID to NOTES repeat DetailColumns in name, type and order. A column
// changed in one place needs the same change in the other, or new and converted inventories will
// differ.
const QString ItemsColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE COLLATE 'BINARY',"
    " DESCR TEXT NOT NULL COLLATE 'NOCASE' DEFAULT ('X'),"
    " CATEGORY_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " SUBCATEGORY_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " LOCATION_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " OWNER_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " VALESCTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " CONDITION_ID INTEGER NOT NULL DEFAULT (1),"
    " DT_ACQUIRED REAL,"
    " DT_DISPOSED REAL,"
    " MANUFACTURER TEXT,"
    " MODEL TEXT COLLATE 'NOCASE',"
    " MODEL_YR INTEGER,"
    " SERIAL_NBR TEXT COLLATE 'NOCASE',"
    " BARCODE TEXT COLLATE 'NOCASE',"
    " AUTHOR TEXT COLLATE 'NOCASE',"
    " COPYRIGHT TEXT,"
    " NOTES TEXT");

// Serves both tblMISC and tblSYSCONSTS. NAME is unique regardless of case, so INSERT OR REPLACE
// overwrites a setting instead of adding a second one.
const QString NameValueColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE,"
    " NAME TEXT NOT NULL UNIQUE COLLATE 'NOCASE',"
    " VALUE TEXT COLLATE 'NOCASE'");

const QString ValEscRatesColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE,"
    " VALESCTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " YEAR INTEGER NOT NULL COLLATE 'BINARY',"
    " RATE REAL NOT NULL DEFAULT ( 0 ) COLLATE 'BINARY'");

const QString ValuesColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE,"
    " ITEM_ID INTEGER NOT NULL,"
    " VALTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ),"
    " VAL_DT REAL NOT NULL UNIQUE DEFAULT ( date('now') ),"
    " VALUE REAL NOT NULL DEFAULT ( 0 )");

// The columns a version 1 tblITEMS lacks, with their version 2 definitions, in order.
const QList<QPair<QString, QString>> DetailColumns = {
    {QStringLiteral("CONDITION_ID"), QStringLiteral("INTEGER NOT NULL DEFAULT 1")},
    {QStringLiteral("DT_ACQUIRED"), QStringLiteral("REAL")},
    {QStringLiteral("DT_DISPOSED"), QStringLiteral("REAL")},
    {QStringLiteral("MANUFACTURER"), QStringLiteral("TEXT")},
    {QStringLiteral("MODEL"), QStringLiteral("TEXT COLLATE 'NOCASE'")},
    {QStringLiteral("MODEL_YR"), QStringLiteral("INTEGER")},
    {QStringLiteral("SERIAL_NBR"), QStringLiteral("TEXT COLLATE 'NOCASE'")},
    {QStringLiteral("BARCODE"), QStringLiteral("TEXT COLLATE 'NOCASE'")},
    {QStringLiteral("AUTHOR"), QStringLiteral("TEXT COLLATE 'NOCASE'")},
    {QStringLiteral("COPYRIGHT"), QStringLiteral("TEXT")},
    {QStringLiteral("NOTES"), QStringLiteral("TEXT")},
};

}  // namespace

// No table declares a foreign key, so SQLite would accept these statements in another order.
// InventoryTableNames repeats the order used here, so a table added or moved here changes there as
// well.
QString InventoryCreationScript(const QString& productName, const QString& versionText) {
    QString script;
    script += CodeTable(QStringLiteral("tblCATEGORIES"));
    script += CodeTable(QStringLiteral("tblCONDITION"));
    script += Drop(QStringLiteral("tblDETAILS"));  // a version 1 table, not created again
    script += CodeTable(QStringLiteral("tblDOCTYPES"));
    script += Table(QStringLiteral("tblDOCUMENTS"), DocumentsColumns);
    script += Table(QStringLiteral("tblIMAGES"), ImagesColumns);
    script += Table(QStringLiteral("tblITEMS"), ItemsColumns);
    script += CodeTable(QStringLiteral("tblLOCATIONS"));
    script += Table(QStringLiteral("tblMISC"), NameValueColumns);
    script += CodeTable(QStringLiteral("tblOWNERS"));
    script += CodeTable(QStringLiteral("tblSUBCATEGORIES"));
    script += Table(QStringLiteral("tblSYSCONSTS"), NameValueColumns);
    // One INSERT adds three rows. With productName Stock and versionText 2, the first is
    // ('APP_NAME','Stock') and the last ('APP_DB_VERSION',2). The version has no quotes, but the
    // TEXT column stores it as '2', the same form the conversion writes.
    script +=
        QStringLiteral("INSERT OR REPLACE INTO tblSYSCONSTS (NAME, VALUE) VALUES('APP_NAME','") +
        productName + QStringLiteral("')") + QStringLiteral(",(") +
        QStringLiteral("'APP_NAME_FULL'") + QStringLiteral(",'") + QStringLiteral("')") +
        QStringLiteral(",(") + QStringLiteral("'APP_DB_VERSION'") + QStringLiteral(",") +
        versionText + QStringLiteral(")") + QStringLiteral(";");
    script += Table(QStringLiteral("tblVALESCRATES"), ValEscRatesColumns);
    script += CodeTable(QStringLiteral("tblVALESCTYPES"));
    script += CodeTable(QStringLiteral("tblVALTYPES"));
    script += Table(QStringLiteral("tblVALUES"), ValuesColumns);
    return script;
}

QString InventoryConversionScript() {
    QStringList statements;
    // SQLite accepts a NOT NULL column in ADD COLUMN only with a non-null default, hence the
    // DEFAULT 1 of CONDITION_ID. It also refuses a column that exists already, so the script can't
    // run twice on the same inventory.
    for (const auto& column : DetailColumns)
        statements << QStringLiteral("ALTER TABLE tblITEMS ADD COLUMN ") + column.first + " " +
                          column.second;
    QStringList assignments;
    // Each column gets its own subquery, for example AUTHOR = (SELECT D.AUTHOR FROM tblDETAILS D
    // WHERE D.ITEM_ID = tblITEMS.ID).
    for (const auto& column : DetailColumns)
        assignments << column.first + QStringLiteral(" = (SELECT D.") + column.first +
                           QStringLiteral(" FROM tblDETAILS D WHERE D.ITEM_ID = tblITEMS.ID)");
    // The WHERE leaves out items without a tblDETAILS row. Their subqueries would yield NULL,
    // which CONDITION_ID refuses, and the whole UPDATE would fail; skipped, they keep the defaults
    // of the added columns.
    statements << QStringLiteral("UPDATE tblITEMS SET ") + assignments.join(QStringLiteral(", ")) +
                      QStringLiteral(
                          " WHERE EXISTS (SELECT * FROM tblDETAILS WHERE tblITEMS.ID "
                          "= tblDETAILS.ITEM_ID)");
    statements << QStringLiteral("UPDATE tblITEMS SET DISPOSED = 0");
    statements << QStringLiteral(
        "UPDATE tblSYSCONSTS  SET VALUE = '2'  WHERE NAME = 'APP_DB_VERSION'");
    // Comes after the UPDATE, which still reads this table.
    statements << QStringLiteral("DROP TABLE IF EXISTS tblDETAILS");
    return statements.join(QStringLiteral(";"));
}

// Codes are matched without regard to case, and a code present on both sides keeps its own
// description on each. With categories A and B and sub-categories B and C, the first statement
// adds A to the sub-categories and the second adds C to the categories, so both end with A, B and
// C.
QString SynchronizeCategoriesScript() {
    return QStringLiteral(
        "INSERT INTO tblSUBCATEGORIES (code, descr) Select B.code, B.descr From tblCATEGORIES B "
        "WHERE NOT EXISTS (Select * FROM tblSUBCATEGORIES C WHERE C.CODE = B.CODE);"
        "INSERT INTO tblCATEGORIES (code, descr) Select B.code, B.descr From tblSUBCATEGORIES B "
        "WHERE NOT EXISTS (Select * FROM tblCATEGORIES C WHERE C.CODE = B.CODE);");
}

// IF NOT EXISTS goes by the index name alone: an index whose columns change under the same name
// stays as it was in existing inventories until it is dropped. The index on type and year is
// ordered by type first and helps little when only the year is given, so YEAR has one of its own.
QStringList InventoryIndexStatements() {
    return {
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_tblVALUES_ITEM_ID ON tblVALUES(ITEM_ID, VAL_DT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tblIMAGES_ITEM_ID ON tblIMAGES(ITEM_ID)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_tblDOCUMENTS_ITEM_ID ON tblDOCUMENTS(ITEM_ID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tblVALESCRATES_TYPE_YEAR ON "
                       "tblVALESCRATES(VALESCTYPE_ID, YEAR)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_tblVALESCRATES_YEAR ON tblVALESCRATES(YEAR)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tblITEMS_BARCODE ON tblITEMS(") +
            NormalizedBarcodeSql() + QLatin1Char(')'),
    };
}

// Turns '978-0 306' into '9780306'. SQLite uses an index on an expression only when the query
// holds the same expression, so a change here also calls for rebuilding idx_tblITEMS_BARCODE.
QString NormalizedBarcodeSql(const QString& column) {
    return QStringLiteral("replace(replace(") + column + QStringLiteral(", ' ', ''), '-', '')");
}

// These are the tables InventoryCreationScript makes with CodeTable, so they share the ID, CODE
// and DESCR columns.
QStringList CodeTableNames() {
    return {QStringLiteral("tblCATEGORIES"),  QStringLiteral("tblCONDITION"),
            QStringLiteral("tblDOCTYPES"),    QStringLiteral("tblLOCATIONS"),
            QStringLiteral("tblOWNERS"),      QStringLiteral("tblSUBCATEGORIES"),
            QStringLiteral("tblVALESCTYPES"), QStringLiteral("tblVALTYPES")};
}

// tblDETAILS is absent because the creation script only drops it.
QStringList InventoryTableNames() {
    return {QStringLiteral("tblCATEGORIES"),  QStringLiteral("tblCONDITION"),
            QStringLiteral("tblDOCTYPES"),    QStringLiteral("tblDOCUMENTS"),
            QStringLiteral("tblIMAGES"),      QStringLiteral("tblITEMS"),
            QStringLiteral("tblLOCATIONS"),   QStringLiteral("tblMISC"),
            QStringLiteral("tblOWNERS"),      QStringLiteral("tblSUBCATEGORIES"),
            QStringLiteral("tblSYSCONSTS"),   QStringLiteral("tblVALESCRATES"),
            QStringLiteral("tblVALESCTYPES"), QStringLiteral("tblVALTYPES"),
            QStringLiteral("tblVALUES")};
}
