#pragma once
// Another program writing the inventory a test has open: the sqlite3 shell when it is installed
// (a real second process with its own SQLite), else a second connection of this process.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "storage/SQLite3Database.h"

// Runs sql (one or several statements) on file as another writer would; false with the reason
// in error when it failed.
inline bool WriteAsOtherProgram(const QString& file, const QString& sql, QString* error = nullptr) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!shell.isEmpty()) {
        QProcess p;
        p.start(shell, {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                        QStringLiteral(".timeout 10000"), file, sql});
        const bool ok =
            p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok && error)
            *error = QString::fromLocal8Bit(p.readAllStandardError());
        return ok;
    }
    try {
        TSQLite3Database other;
        other.Open(file);
        other.Execute(sql);
    } catch (const ESQLite3Error& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}
