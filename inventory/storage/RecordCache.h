#pragma once
// A bounded cache of row records keyed by their 64-bit row ID: hash buckets with move-to-front
// chains, a use list from most to least recently used, and freed entries kept at its
// least-recent end for reuse. Pinned records (unsaved edits) are never evicted and do not count
// against the capacity.
#include <QtGlobal>
#include <climits>
#include <vector>

class TRecordCacheBase {
public:
    virtual ~TRecordCacheBase();
    TRecordCacheBase(const TRecordCacheBase&) = delete;
    TRecordCacheBase& operator=(const TRecordCacheBase&) = delete;

    // Removes the record of id (its entry is kept for reuse); false when absent.
    bool DeleteItem(qint64 id);
    // Finalises every record and releases every entry.
    void Clear();
    // Removes every record that is not pinned: the clean ones, read again when next asked for.
    void DropUnpinned();
    // DropUnpinned on every cache that exists now.
    static void DropUnpinnedEverywhere();
    // Trims the unpinned records to at most n (least recently used first), releasing the free
    // entries when trimming is needed, then keeps n as the capacity.
    void SetMaxCount(int n);

    // A pinned record is never evicted; DeleteItem and Clear drop the pin. False when absent.
    bool SetPinned(qint64 id, bool pinned);
    bool IsPinned(qint64 id) const;

    int Count() const { return m_count; }              // records in use
    int PinnedCount() const { return m_pinnedCount; }  // of which pinned
    int FreeCount() const;                             // entries kept for reuse
    int MaxCount() const { return m_maxCount; }
    int HashSize() const { return static_cast<int>(m_buckets.size()); }

    // 59 below 60, otherwise n with its lowest bit set.
    static int HashSizeFor(int n);

protected:
    struct TEntry {
        qint64 Key = 0;
        TEntry* MoreRecent = nullptr;
        TEntry* LessRecent = nullptr;
        TEntry* NextInBucket = nullptr;
        bool Pinned = false;
    };

    explicit TRecordCacheBase(int hashSize);

    TEntry* FindEntry(qint64 id);  // a hit becomes most recent and first of its bucket
    TEntry* AddEntry(qint64 id);
    // Releases every entry; derived destructors call it while their record type still exists.
    void ReleaseAll();

    // Record hooks, called with the entry's record.
    virtual bool CanRemoveEntry(TEntry* entry) = 0;
    virtual void InitializeEntry(TEntry* entry) = 0;
    virtual void FinalizeEntry(TEntry* entry) = 0;
    // Entry storage: the record lives in the same block as its entry header.
    virtual TEntry* NewEntry() = 0;
    virtual void DisposeEntry(TEntry* entry) = 0;

private:
    int Bucket(qint64 id) const;
    TEntry* FindInBucket(qint64 id) const;
    void UnlinkFromBucket(TEntry* entry);
    void LinkToBucket(TEntry* entry);
    void UnlinkFromUseList(TEntry* entry);
    void LinkMostRecent(TEntry* entry);
    void LinkLeastRecent(TEntry* entry);
    // Takes a used entry out of service: finalised, moved to the free entries.
    void Retire(TEntry* entry);
    bool Evictable(TEntry* entry) { return !entry->Pinned && CanRemoveEntry(entry); }
    // The least recently used entry in use, or nullptr.
    TEntry* LeastRecentInUse() const;
    void ReleaseFreeEntries();

    std::vector<TEntry*> m_buckets;
    TEntry* m_mostRecent = nullptr;
    TEntry* m_leastRecent = nullptr;
    TEntry* m_freeMark = nullptr;  // first free entry; the free ones follow it to the end
    int m_count = 0;
    int m_pinnedCount = 0;
    int m_maxCount = INT_MAX;
};

// The cache of one record type T. Records are value objects held in the entry; the record
// address stays valid until its entry is deleted, evicted or cleared.
template <class T>
class TRecordCache : public TRecordCacheBase {
public:
    explicit TRecordCache(int hashSize) : TRecordCacheBase(hashSize) {}
    ~TRecordCache() override { ReleaseAll(); }

    // The record of id, or nullptr.
    T* GetItem(qint64 id) {
        TEntry* entry = FindEntry(id);
        return entry ? &static_cast<TRecordEntry*>(entry)->Record : nullptr;
    }
    // A new initialised record for id, which must not be present.
    T* AddItem(qint64 id) { return &static_cast<TRecordEntry*>(AddEntry(id))->Record; }

protected:
    virtual bool CanRemove(T& /*record*/) { return true; }
    virtual void InitializeItem(T& /*record*/) {}
    virtual void FinalizeItem(T& /*record*/) {}

private:
    struct TRecordEntry : TEntry {
        T Record{};
    };
    static T& RecordOf(TEntry* entry) { return static_cast<TRecordEntry*>(entry)->Record; }

    bool CanRemoveEntry(TEntry* entry) final { return CanRemove(RecordOf(entry)); }
    void InitializeEntry(TEntry* entry) final { InitializeItem(RecordOf(entry)); }
    void FinalizeEntry(TEntry* entry) final { FinalizeItem(RecordOf(entry)); }
    TEntry* NewEntry() final { return new TRecordEntry; }
    void DisposeEntry(TEntry* entry) final { delete static_cast<TRecordEntry*>(entry); }
};
