/*
 * Keeps a reference list in memory and answers lookups by code or by ID. Assign sorts with
 * CodeLess and IndexOfCode searches by the same order, so the two must keep sharing it. Two
 * helpers at the end judge the text of a code and word its refusal.
 */
#include "storage/CodeList.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "storage/SQLite3Database.h"

namespace {

bool CodeLess(const TCodeEntry& a, const TCodeEntry& b) {
    return QString::compare(a.Code, b.Code, Qt::CaseInsensitive) < 0;
}

}  // namespace

// Scans from the front, because the list is ordered by code and not by ID.
int TCodeList::IndexOfID(qint64 id) const {
    for (int i = 0; i < Count(); ++i)
        if (m_entries.at(i).ID == id)
            return i;
    return -1;
}

// The two bounds enclose the codes equal but for case. In "AB", "Ab", "C" a search for "Ab" gets
// the range 0 to 2 and returns the exact match at 1; "ab" has no exact match and returns 0; "B"
// gets an empty range and returns -1.
int TCodeList::IndexOfCode(const QString& code) const {
    const TCodeEntry probe{code, 0};
    const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), probe, CodeLess);
    const auto last = std::upper_bound(first, m_entries.cend(), probe, CodeLess);
    if (first == last)
        return -1;
    for (auto it = first; it != last; ++it)
        if (it->Code == code)
            return static_cast<int>(it - m_entries.cbegin());
    return static_cast<int>(first - m_entries.cbegin());
}

// The pointer leads into the list itself, so it must not be kept across Clear, Assign or Load.
const TCodeEntry* TCodeList::FindByID(qint64 id) const {
    const int index = IndexOfID(id);
    return index < 0 ? nullptr : &m_entries.at(index);
}

const TCodeEntry* TCodeList::FindByCode(const QString& code) const {
    const int index = IndexOfCode(code);
    return index < 0 ? nullptr : &m_entries.at(index);
}

QString TCodeList::CodeOf(qint64 id) const {
    const TCodeEntry* entry = FindByID(id);
    return entry ? entry->Code : QString();
}

qint64 TCodeList::IDOf(const QString& code) const {
    const TCodeEntry* entry = FindByCode(code);
    return entry ? entry->ID : 0;
}

QStringList TCodeList::Codes() const {
    QStringList codes;
    codes.reserve(Count());
    for (const TCodeEntry& entry : m_entries) codes << entry.Code;
    return codes;
}

// The stable sort leaves codes that differ only in case in their incoming order, which decides the
// one IndexOfCode returns when no exact match exists.
void TCodeList::Assign(QList<TCodeEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(), CodeLess);
    m_entries = std::move(entries);
}

void TCodeList::Load(TSQLite3Database& db, const QString& table) {
    Clear();
    std::unique_ptr<TSQLite3Statement> statement(
        db.Prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(";")));
    QList<TCodeEntry> entries;
    int rc = statement->Step();
    for (; rc == SQLITE_ROW; rc = statement->Step())
        entries << TCodeEntry{statement->ColumnText(1), statement->ColumnInt64(0)};
    // A read that stops half-way must not pass for the whole list.
    if (rc != SQLITE_DONE)
        db.Check(rc);
    Assign(std::move(entries));
}

QString CodeTextRefusal(const QString& code) {
    if (code.isEmpty())
        return QStringLiteral("a code cannot be empty");
    // The empty text has to be ruled out before this, as front() and back() need a character.
    // Inner spaces pass: "A B" is accepted, "A " is not.
    if (code.front().isSpace() || code.back().isSpace())
        return QStringLiteral("a code cannot begin or end with a space");
    return QString();
}

// Meant for a code that CodeTextRefusal refuses; for an acceptable one the reason in the sentence
// would be blank.
QString RefusedCodeMessage(const QString& field, const QString& code) {
    return field + QStringLiteral(": '") + code + QStringLiteral("' cannot be taken: ") +
           CodeTextRefusal(code) + QStringLiteral(".\r\n\r\n") +
           QStringLiteral("Type the code with no space before or after it.");
}
