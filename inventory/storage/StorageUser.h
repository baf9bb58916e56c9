#pragma once
// What the storage layer needs from the person using the program: an error to show, a question
// to ask, a wait to signal. The storage layer knows no windows; the program supplies the real
// answers at start-up (and tests their own). Without a user, errors go unseen, questions are
// answered No and waits show nothing.
#include <QString>

class TStorageUser {
public:
    virtual ~TStorageUser() = default;
    virtual void ShowError(const QString& text) = 0;
    // A yes/no question whose default answer is Yes; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // A long database operation begins and ends (the program shows its database-wait cursor).
    virtual void BeginDatabaseWait() = 0;
    virtual void EndDatabaseWait() = 0;
};

// The user the storage layer talks to; the program keeps ownership. nullptr removes it.
void SetStorageUser(TStorageUser* user);
TStorageUser& StorageUser();

// Signals a database wait for a scope.
class TStorageWait final {
public:
    TStorageWait() { StorageUser().BeginDatabaseWait(); }
    ~TStorageWait() { StorageUser().EndDatabaseWait(); }
    TStorageWait(const TStorageWait&) = delete;
    TStorageWait& operator=(const TStorageWait&) = delete;
};
