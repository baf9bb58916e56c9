#pragma once
// The settings file held in memory: the whole file is loaded at creation, reads and writes act on
// the memory copy, and UpdateFile writes it back. Section and key order are kept; names are
// matched without regard to case, as INI files always were.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class TIniFile final {
public:
    // A missing, unreadable or garbled file gives an empty store.
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    // On (the default), writes wait for UpdateFile; off, every write goes to the file at once.
    bool CacheUpdates() const { return m_cacheUpdates; }
    void SetCacheUpdates(bool on) { m_cacheUpdates = on; }

    bool SectionExists(const QString& section) const;
    void EraseSection(const QString& section);
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;  // the section's keys, in order
    bool ValueExists(const QString& section, const QString& key) const;
    void DeleteKey(const QString& section, const QString& key);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // A value that is not a valid signed 32-bit (64-bit) decimal number gives the default.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    qint64 ReadInt64(const QString& section, const QString& key, qint64 def) const;
    void WriteInt64(const QString& section, const QString& key, qint64 value);
    // "1" is true; any other non-empty value false; missing or empty gives the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the memory copy to the file atomically (a crash never leaves half a file). Sections
    // and keys that other processes wrote meanwhile and this one never touched are kept. False
    // when the file could not be written; the changes then stay pending.
    bool UpdateFile();

    // The text UpdateFile writes (tests and diagnostics).
    QByteArray ToText() const;

private:
    struct TKey {
        QString Name;
        QString Value;
    };
    struct TSection {
        QString Name;
        std::vector<TKey> Keys;
    };
    using TStore = std::vector<TSection>;

    static bool Load(const QString& fileName, TStore& store);
    static bool Parse(const QByteArray& bytes, TStore& store);
    static QByteArray Serialize(const TStore& store);
    static TSection* FindSection(TStore& store, const QString& name);
    static const TSection* FindSection(const TStore& store, const QString& name);
    static TKey* FindKey(TSection& section, const QString& name);
    static const TKey* FindKey(const TSection& section, const QString& name);
    static void SetValue(TStore& store, const QString& section, const QString& key,
                         const QString& value);
    static void RemoveKey(TStore& store, const QString& section, const QString& key);
    static void RemoveSection(TStore& store, const QString& section);
    static QString Fold(const QString& name) { return name.toCaseFolded(); }

    const QString* Value(const QString& section, const QString& key) const;
    void Changed();
    TStore Merged() const;

    QString m_fileName;
    bool m_cacheUpdates = true;
    TStore m_store;
    // Changes since the last UpdateFile, by folded name: sections erased (and perhaps written
    // again), and single keys written or deleted.
    QSet<QString> m_erasedSections;
    QSet<QString> m_changedKeys;  // folded section + '\n' + folded key
};
