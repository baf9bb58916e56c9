/*
 * Keeps pairs of code and ID sorted by code without regard to case. The binary search in
 * IndexOfCode relies on the sort done in Assign, which Load also goes through, while lookups by ID
 * scan the list. FindByID and FindByCode return pointers into m_entries, so they must not be kept
 * across a later Assign or Load.
 */
#include "storage/qivRefList.h"

#include <algorithm>
#include <memory>

#include "storage/korsSQLite3Wrap.h"

namespace {

bool CodeLess(const TRefEntry& a, const TRefEntry& b) {
    return QString::compare(a.Code, b.Code, Qt::CaseInsensitive) < 0;
}

}  // namespace

int TRefList::IndexOfID(qint64 id) const {
    for (int i = 0; i < Count(); ++i)
        if (m_entries.at(i).ID == id)
            return i;
    return -1;
}

int TRefList::IndexOfCode(const QString& code) const {
    const TRefEntry probe{code, 0};
    const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), probe, CodeLess);
    const auto last = std::upper_bound(first, m_entries.cend(), probe, CodeLess);
    if (first == last)
        return -1;
    // Codes that differ only in case compare as equal, so an exact match is preferred: with Box
    // and BOX stored in that order, BOX finds its own entry and box gets the first.
    for (auto it = first; it != last; ++it)
        if (it->Code == code)
            return static_cast<int>(it - m_entries.cbegin());
    return static_cast<int>(first - m_entries.cbegin());
}

const TRefEntry* TRefList::FindByID(qint64 id) const {
    const int index = IndexOfID(id);
    return index < 0 ? nullptr : &m_entries.at(index);
}

const TRefEntry* TRefList::FindByCode(const QString& code) const {
    const int index = IndexOfCode(code);
    return index < 0 ? nullptr : &m_entries.at(index);
}

QString TRefList::CodeOf(qint64 id) const {
    const TRefEntry* entry = FindByID(id);
    return entry ? entry->Code : QString();
}

qint64 TRefList::IDOf(const QString& code) const {
    const TRefEntry* entry = FindByCode(code);
    // 0 is the answer for an unknown code.
    return entry ? entry->ID : 0;
}

QStringList TRefList::Codes() const {
    QStringList codes;
    codes.reserve(Count());
    for (const TRefEntry& entry : m_entries) codes << entry.Code;
    return codes;
}

void TRefList::Assign(QList<TRefEntry> entries) {
    // Stable, so codes equal but for case keep the order they came in.
    std::stable_sort(entries.begin(), entries.end(), CodeLess);
    m_entries = std::move(entries);
}

void TRefList::Load(TSQLite3Database& db, const QString& table) {
    Clear();
    // Columns are read by position: the table's first must be the ID, its second the code.
    std::unique_ptr<TSQLite3Statement> statement(
        db.Prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(";")));
    QList<TRefEntry> entries;
    int rc = statement->Step();
    for (; rc == 100; rc = statement->Step())
        entries << TRefEntry{statement->ColumnText(1), statement->ColumnInt64(0)};
    // A read that stops half-way must not pass for the whole list.
    if (rc != 101)
        db.Check(rc);
    Assign(std::move(entries));
}
