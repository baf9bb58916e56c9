#pragma once
// The check connection opened on a candidate file for the length of one check.
#include <QString>

#include "storage/InventoryDatabase.h"

// Closes the check connection on every way out of a check. Checks only read: a read-only
// connection never checkpoints or deletes a WAL that another program is writing into.
class TCheckSession final {
public:
    enum TMode { ReadOnly, ReadWrite };
    explicit TCheckSession(const QString& file, TMode mode = ReadOnly) : m_db(CheckDB()) {
        if (mode == ReadOnly)
            m_db->OpenReadOnly(file);
        else
            m_db->Open(file);
    }
    ~TCheckSession() { CloseConnection(m_db); }
    TCheckSession(const TCheckSession&) = delete;
    TCheckSession& operator=(const TCheckSession&) = delete;
    TSQLite3Database* DB() const { return m_db; }

private:
    TSQLite3Database* m_db;
};
