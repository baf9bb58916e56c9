#pragma once
// What one write of a store did: written, refused by SQLite (with its text), completed without
// touching a row because the row is no longer in the inventory, or held back because another
// program changed a field this one changed too.
#include <QList>
#include <QString>
#include <QVariant>

class TSQLite3Database;
class TSQLite3Statement;

// A field both programs changed since this one read the row.
struct TFieldClash {
    int Column = 0;   // index in the store's column table
    QString Caption;  // how a box names the field ("Description")
    QString Mine;     // the value typed here, as shown
    QString Theirs;   // the other program's value, as shown
    QVariant TheirsValue;
};

struct TWriteResult {
    enum TOutcome { Written, Failed, Missing, Conflict };
    TOutcome Outcome = Written;
    QString Reason;              // SQLite's text of a failure
    QList<TFieldClash> Clashes;  // of a Conflict

    bool Done() const { return Outcome == Written; }
    static TWriteResult Fail(const QString& reason) { return {Failed, reason, {}}; }
    static TWriteResult Gone() { return {Missing, QString(), {}}; }
};

// Steps a write statement on db and resets it. With expectChange, a write that completed but
// changed no row is Missing.
TWriteResult RunWrite(TSQLite3Database* db, TSQLite3Statement* statement,
                      bool expectChange = false);
