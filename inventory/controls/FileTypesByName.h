#pragma once
// Icons and type names for the file dialogs, told from file names alone.
//
// Qt's own provider reads the first bytes of every file in the folder to guess its type. A file
// that SQLite has open must never be opened and closed beside it: the close drops the process's
// POSIX locks on that file, and another program could then write into or delete a journal that
// is in use.
#include <QFileIconProvider>

class TFileTypesByName final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
