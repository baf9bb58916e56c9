#pragma once
// What one write of a store did: written, refused by SQLite (with its text), or completed
// without touching a row because the row is no longer in the inventory.
#include <QString>

class TSQLite3Database;
class TSQLite3Statement;

struct TWriteResult {
    enum TOutcome { Written, Failed, Missing };
    TOutcome Outcome = Written;
    QString Reason;  // SQLite's text of a failure

    bool Done() const { return Outcome == Written; }
    static TWriteResult Fail(const QString& reason) { return {Failed, reason}; }
};

// Steps a write statement on db and resets it. With expectChange, a write that completed but
// changed no row is Missing.
TWriteResult RunWrite(TSQLite3Database* db, TSQLite3Statement* statement,
                      bool expectChange = false);
