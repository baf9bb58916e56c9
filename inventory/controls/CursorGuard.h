#pragma once
// The hourglass, SQL-wait and database-wait cursors: shown for the guard's lifetime and restored
// on every way out, exceptions included.
#include <QApplication>
#include <QCursor>

enum class TBusyCursor { Hourglass, SqlWait, DatabaseWait };

class TCursorGuard final {
public:
    explicit TCursorGuard(TBusyCursor kind = TBusyCursor::Hourglass) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(kind == TBusyCursor::Hourglass ? Qt::WaitCursor
                                                                           : Qt::BusyCursor);
            m_active = true;
        }
    }
    ~TCursorGuard() {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    bool m_active = false;
};
