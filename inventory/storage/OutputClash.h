#pragma once
// Whether a file the program is asked to write would overwrite the inventory's own files.
#include <QString>

// Why output must not be written: it is the inventory, its -wal, -shm or -journal, the settings
// file, or it lies inside the inventory's documents or images folder - compared by name (links
// and ".." resolved) and by device and inode, so hard links and symbolic links are caught too.
// Empty when output is free to write.
QString OutputClash(const QString& output, const QString& inventory, const QString& settingsFile);
