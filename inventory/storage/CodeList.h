#pragma once
// A reference list: the codes of one code table sorted case-insensitively, each with its row ID.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TSQLite3Database;

struct TCodeEntry {
    QString Code;
    qint64 ID = 0;
};

class TCodeList final {
public:
    using const_iterator = QList<TCodeEntry>::const_iterator;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    const TCodeEntry& At(int index) const { return m_entries.at(index); }
    const TCodeEntry& operator[](int index) const { return m_entries.at(index); }
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

    // Positions in the sorted list, -1 when absent. Codes compare case-insensitively; an exact
    // match is preferred where two codes differ only in case.
    int IndexOfID(qint64 id) const;
    int IndexOfCode(const QString& code) const;
    // The entry, or nullptr.
    const TCodeEntry* FindByID(qint64 id) const;
    const TCodeEntry* FindByCode(const QString& code) const;
    // The code of an ID (empty when absent) and the ID of a code (0 when absent).
    QString CodeOf(qint64 id) const;
    qint64 IDOf(const QString& code) const;
    QStringList Codes() const;

    void Clear() { m_entries.clear(); }
    // Replaces the contents with entries, sorted by code.
    void Assign(QList<TCodeEntry> entries);
    // Refills from "SELECT * FROM " + table (column 0 the ID, column 1 the code). The table name
    // is a program constant. On an SQLite failure the list keeps its previous contents.
    void Load(TSQLite3Database& db, const QString& table);

private:
    QList<TCodeEntry> m_entries;
};

// Why a code typed or imported cannot be stored ("a code cannot be empty", "a code cannot begin
// or end with a space": two codes that differ only there would read the same); empty when it
// can.
QString CodeTextRefusal(const QString& code);
// The Error box text for a refused code: the column, the code as typed, the reason and the
// accepted form.
QString RefusedCodeMessage(const QString& field, const QString& code);
