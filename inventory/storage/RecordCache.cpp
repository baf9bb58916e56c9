/*
 * Runs the record cache on two structures that share their entries: hash chains for lookup by ID
 * and one use list for eviction order. Entries in use run down from m_mostRecent; the free ones,
 * which are in no bucket, fill the tail from m_freeMark to m_leastRecent. Retire moves an entry to
 * the free part and AddEntry takes one back from it. Each cache also registers itself in a global
 * list, through which DropUnpinnedEverywhere reaches it.
 */
#include "storage/RecordCache.h"

#include <algorithm>

namespace {

// Every cache alive: the program-wide ones and those a store owns.
std::vector<TRecordCacheBase*>& LiveCaches() {
    // First used inside a cache's constructor, so it is destroyed after the static caches, whose
    // destructors still need it.
    static std::vector<TRecordCacheBase*> caches;
    return caches;
}

}  // namespace

TRecordCacheBase::TRecordCacheBase(int hashSize)
    : m_buckets(static_cast<size_t>(HashSizeFor(hashSize)), nullptr) {
    LiveCaches().push_back(this);
}

// Entries hold records of the derived type: the derived destructor has released them.
TRecordCacheBase::~TRecordCacheBase() {
    std::vector<TRecordCacheBase*>& caches = LiveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void TRecordCacheBase::DropUnpinned() {
    for (TEntry* e = LeastRecentInUse(); e;) {
        // Saved first, because Retire relinks e at the tail.
        TEntry* moreRecent = e->MoreRecent;
        if (!e->Pinned)
            Retire(e);
        e = moreRecent;
    }
}

void TRecordCacheBase::DropUnpinnedEverywhere() {
    for (TRecordCacheBase* cache : LiveCaches()) cache->DropUnpinned();
}

int TRecordCacheBase::HashSizeFor(int n) {
    return n < 60 ? 59 : (n | 1);
}

// Folds the high half of the ID into the low one; unsigned arithmetic keeps negative IDs in range.
// With 59 buckets, 1 and 60 both land in bucket 1, and -1 folds to 0.
int TRecordCacheBase::Bucket(qint64 id) const {
    const quint64 key = static_cast<quint64>(id);
    const quint32 mixed = static_cast<quint32>(key) ^ static_cast<quint32>(key >> 32);
    return static_cast<int>(mixed % static_cast<quint32>(m_buckets.size()));
}

TRecordCacheBase::TEntry* TRecordCacheBase::FindInBucket(qint64 id) const {
    for (TEntry* e = m_buckets[Bucket(id)]; e; e = e->NextInBucket)
        if (e->Key == id)
            return e;
    return nullptr;
}

// The chain is found through Key, so Key must not change while the entry is linked.
void TRecordCacheBase::UnlinkFromBucket(TEntry* entry) {
    TEntry** link = &m_buckets[Bucket(entry->Key)];
    while (*link && *link != entry) link = &(*link)->NextInBucket;
    if (*link)
        *link = entry->NextInBucket;
    entry->NextInBucket = nullptr;
}

void TRecordCacheBase::LinkToBucket(TEntry* entry) {
    TEntry*& head = m_buckets[Bucket(entry->Key)];
    entry->NextInBucket = head;
    head = entry;
}

void TRecordCacheBase::UnlinkFromUseList(TEntry* entry) {
    // The mark must not stay on an entry that leaves the list. The next free entry lies on the
    // less recent side; without one the mark becomes null.
    if (m_freeMark == entry)
        m_freeMark = entry->LessRecent;
    if (entry->MoreRecent)
        entry->MoreRecent->LessRecent = entry->LessRecent;
    else
        m_mostRecent = entry->LessRecent;
    if (entry->LessRecent)
        entry->LessRecent->MoreRecent = entry->MoreRecent;
    else
        m_leastRecent = entry->MoreRecent;
    entry->MoreRecent = entry->LessRecent = nullptr;
}

void TRecordCacheBase::LinkMostRecent(TEntry* entry) {
    entry->MoreRecent = nullptr;
    entry->LessRecent = m_mostRecent;
    if (m_mostRecent)
        m_mostRecent->MoreRecent = entry;
    else
        m_leastRecent = entry;
    m_mostRecent = entry;
}

void TRecordCacheBase::LinkLeastRecent(TEntry* entry) {
    entry->LessRecent = nullptr;
    entry->MoreRecent = m_leastRecent;
    if (m_leastRecent)
        m_leastRecent->LessRecent = entry;
    else
        m_mostRecent = entry;
    m_leastRecent = entry;
}

TRecordCacheBase::TEntry* TRecordCacheBase::LeastRecentInUse() const {
    // Everything from the mark down is free, so the entry just above it is the last in use, or
    // null when all are free.
    return m_freeMark ? m_freeMark->MoreRecent : m_leastRecent;
}

void TRecordCacheBase::Retire(TEntry* entry) {
    UnlinkFromBucket(entry);
    UnlinkFromUseList(entry);
    // The tail lies behind the mark, so the entry joins the free ones; without a mark it is the
    // only free entry and becomes the mark.
    LinkLeastRecent(entry);
    if (!m_freeMark)
        m_freeMark = entry;
    if (entry->Pinned)
        --m_pinnedCount;
    entry->Pinned = false;
    --m_count;
    FinalizeEntry(entry);
}

// ---------------------------------------------------------------------------------------------
TRecordCacheBase::TEntry* TRecordCacheBase::FindEntry(qint64 id) {
    // link is the pointer that leads to the entry, so the entry can be cut out of its chain
    // without a second search.
    TEntry** link = &m_buckets[Bucket(id)];
    while (*link && (*link)->Key != id) link = &(*link)->NextInBucket;
    TEntry* entry = *link;
    if (!entry)
        return nullptr;
    // Move to the front of the chain: rows shown now are likely to be asked for again soon.
    if (link != &m_buckets[Bucket(id)]) {
        *link = entry->NextInBucket;
        LinkToBucket(entry);
    }
    if (m_mostRecent != entry) {
        UnlinkFromUseList(entry);
        LinkMostRecent(entry);
    }
    return entry;
}

// id must not be present: a second entry with the same key would go in front and hide the first.
// With a capacity of 3 and 5 records in use, 2 of them pinned, 5 - 2 >= 3 holds and one record is
// evicted.
TRecordCacheBase::TEntry* TRecordCacheBase::AddEntry(qint64 id) {
    // Full: evict the least recently used records that may go until there is room. Pinned
    // records stay and do not take room; when nothing may go the cache grows.
    for (TEntry* e = LeastRecentInUse(); e && m_count - m_pinnedCount >= m_maxCount;) {
        TEntry* moreRecent = e->MoreRecent;
        if (Evictable(e))
            Retire(e);
        e = moreRecent;
    }
    TEntry* entry = m_freeMark;
    if (entry)
        UnlinkFromUseList(entry);  // the next free entry becomes the free mark
    else
        entry = NewEntry();
    entry->Key = id;
    entry->Pinned = false;
    LinkToBucket(entry);
    LinkMostRecent(entry);
    ++m_count;
    InitializeEntry(entry);
    return entry;
}

bool TRecordCacheBase::DeleteItem(qint64 id) {
    TEntry* entry = FindInBucket(id);
    if (!entry)
        return false;
    Retire(entry);
    return true;
}

// The walk covers the free tail too, so no entry is kept for reuse, and record addresses handed
// out earlier become invalid. The capacity stays as it was.
void TRecordCacheBase::Clear() {
    TEntry* entry = m_mostRecent;
    while (entry) {
        TEntry* next = entry->LessRecent;
        FinalizeEntry(entry);
        DisposeEntry(entry);
        entry = next;
    }
    std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    m_mostRecent = m_leastRecent = m_freeMark = nullptr;
    m_count = 0;
    m_pinnedCount = 0;
}

void TRecordCacheBase::ReleaseAll() {
    Clear();
}

void TRecordCacheBase::ReleaseFreeEntries() {
    while (m_freeMark) {
        TEntry* entry = m_freeMark;
        UnlinkFromUseList(entry);  // moves the free mark on
        DisposeEntry(entry);
    }
}

void TRecordCacheBase::SetMaxCount(int n) {
    if (n < m_count - m_pinnedCount) {
        // With the free entries gone, m_leastRecent is the last entry in use and the walk can
        // start there. For n = 2 with 5 in use and 1 pinned, two evictable records go.
        ReleaseFreeEntries();
        for (TEntry* e = m_leastRecent; e && m_count - m_pinnedCount > n;) {
            TEntry* moreRecent = e->MoreRecent;
            if (Evictable(e)) {
                UnlinkFromBucket(e);
                UnlinkFromUseList(e);
                --m_count;
                FinalizeEntry(e);
                DisposeEntry(e);
            }
            e = moreRecent;
        }
    }
    m_maxCount = n;
}

bool TRecordCacheBase::SetPinned(qint64 id, bool pinned) {
    TEntry* entry = FindInBucket(id);
    if (!entry)
        return false;
    // Only a change moves the count, so pinning a record twice counts once.
    if (entry->Pinned != pinned)
        m_pinnedCount += pinned ? 1 : -1;
    entry->Pinned = pinned;
    return true;
}

bool TRecordCacheBase::IsPinned(qint64 id) const {
    const TEntry* entry = FindInBucket(id);
    return entry && entry->Pinned;
}

int TRecordCacheBase::FreeCount() const {
    int n = 0;
    for (const TEntry* e = m_freeMark; e; e = e->LessRecent) ++n;
    return n;
}
