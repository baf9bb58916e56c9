#pragma once
// Copying the code tables, escalation rates and tblMISC of another inventory file into the open
// one: the other file is attached as DB2 (its name bound, never spliced into SQL), the copy runs
// in one transaction (all or nothing), and the file is detached again whatever happens.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "reftables/CodeTables.h"

class TSQLite3Database;

using TImportChoice = std::array<bool, RefTableCount>;  // by RefTables index

// Program-wide, for the whole run: the file last chosen in the import's open dialog and the
// copy script of the last import.
QString& ImportFileName();
QString& ImportScriptText();

// The copy statements of the checked tables, in RefTables order, then tblMISC (always).
QString MakeImportSQL(const TImportChoice& checked);

// The same inventory file: equal names without regard to case, or the same file reached
// through another form of its path (symbolic links, "..").
bool IsSameInventoryFile(const QString& a, const QString& b);

// Codes of one table that the import would remove while something still refers to them.
struct TImportLoss {
    QString Caption;  // the table's check-box caption
    qint64 Codes = 0;
};

class TCodeImport final {
public:
    // Attaches file to db as DB2; raises ESQLite3Error when that fails.
    TCodeImport(TSQLite3Database* db, const QString& file);
    // Detaches DB2 (a failure there is not passed on).
    ~TCodeImport();
    TCodeImport(const TCodeImport&) = delete;
    TCodeImport& operator=(const TCodeImport&) = delete;

    // Per checked code table: the current codes that an incoming code of the same text under
    // another ID would delete (with no incoming row taking their ID) while items, valuations
    // or documents refer to them. Tables without such codes are left out.
    QList<TImportLoss> CodesInUseLost(const TImportChoice& checked);
    // What the checked tables of the other file hold that this program never stores, one line
    // each ("Categories: ' BOOKS' - a code cannot begin or end with a space"): codes that are
    // empty or begin or end with a space (the reserved row keeps its own code and is not
    // looked at), rates that are no number above -100 %. Empty when everything can be copied.
    QStringList RefusedValues(const TImportChoice& checked);
    // Runs script in one transaction; on failure everything is rolled back and the
    // ESQLite3Error passes on.
    void Copy(const QString& script);

private:
    TSQLite3Database* m_db;
};
