// The record cache: hashing, least-recently-used eviction, free-entry reuse, capacity changes,
// pinned records, and the six program-wide caches.
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>
#include <list>
#include <map>

#include "storage/RecordTypes.h"

namespace {

// Keys that share a bucket: low 32 bits XOR high 32 bits is 0 for each.
const qint64 KeyHigh1Low1 = Q_INT64_C(4294967297);
// 4294967297 is 2^32 + 1, so both halves are 1 and fold to 0; 8589934594 is 2 * 2^32 + 2, so both
// halves are 2 and fold to 0 as well. Key 0 joins them as the third member of the same bucket.
const qint64 KeyHigh2Low2 = Q_INT64_C(8589934594);

// Puts a plain code-table record behind the cache template, so the tests can choose the capacity
// themselves and leave the program-wide caches alone.
class TTestCache final : public TQivRecordCache<TCodeTableData> {
public:
    explicit TTestCache(int maxCount) : TQivRecordCache(521, maxCount) {}
};

// Adds a record and marks it with values derived from its key, which Holds checks later. The
// returned pointer refers to the cache's own entry, so use it only while that record stays cached.
TCodeTableData* Add(TTestCache& cache, qint64 id) {
    TCodeTableData* record = cache.AddItem(id);
    // AddItem leaves ID at 0 whatever the key, as freedEntryIsReused checks, so the helper sets it
    // here.
    record->ID = id;
    record->CODE = QStringLiteral("code %1").arg(id);
    return record;
}

// Checks the contents as well as the presence, so an entry found under the wrong key fails too. It
// goes through GetItem and therefore counts as a use: calling it in the middle of a test changes
// which record is evicted next.
bool Holds(TTestCache& cache, qint64 id) {
    const TCodeTableData* record = cache.GetItem(id);
    return record && record->ID == id && record->CODE == QStringLiteral("code %1").arg(id);
}

}  // namespace

// Each test builds its own cache, so the tests do not depend on their order. Only
// programWideCaches touches the shared ones, and it just reads their sizes.
class TestRecordCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A request is rounded up to a prime, with 59 as the result for 0. A value that is already
    // prime stays as it is: 521 gives 521, while 522 gives 523.
    void hashSize_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 59;
        QTest::newRow("59") << 59 << 59;
        QTest::newRow("60") << 60 << 61;
        QTest::newRow("521") << 521 << 521;
        QTest::newRow("522") << 522 << 523;
    }
    void hashSize() {
        QFETCH(int, requested);
        QFETCH(int, expected);
        QCOMPARE(TRecordCacheBase::HashSizeFor(requested), expected);
    }

    void programWideCaches() {
        QCOMPARE(ItemsCache().HashSize(), 521);
        QCOMPARE(ItemsCache().MaxCount(), 256);
        QCOMPARE(DocsCache().MaxCount(), 16);
        QCOMPARE(ImagesCache().MaxCount(), 16);
        QCOMPARE(ValuesCache().MaxCount(), 16);
        QCOMPARE(RefTblCache().MaxCount(), 256);
        QCOMPARE(ValEscRatesCache().MaxCount(), 256);
        QCOMPARE(ValEscRatesCache().HashSize(), 521);
    }

    void evictsLeastRecentlyUsed() {
        TTestCache cache(2);
        Add(cache, 1);
        Add(cache, 2);
        // This read makes 1 more recent than 2, so adding 3 evicts 2 although 1 was added first.
        QVERIFY(cache.GetItem(1));
        Add(cache, 3);
        QVERIFY(Holds(cache, 1));
        QVERIFY(!cache.GetItem(2));
        QVERIFY(Holds(cache, 3));
        QCOMPARE(cache.Count(), 2);
    }

    void deleteAbsentChangesNothing() {
        TTestCache cache(4);
        Add(cache, 1);
        Add(cache, 2);
        // The false result tells the caller that nothing was removed, and no entry may reach the
        // free list.
        QVERIFY(!cache.DeleteItem(7));
        QCOMPARE(cache.Count(), 2);
        QCOMPARE(cache.FreeCount(), 0);
        QVERIFY(Holds(cache, 1));
        QVERIFY(Holds(cache, 2));
    }

    void freedEntryIsReused() {
        TTestCache cache(3);
        Add(cache, 4);
        TCodeTableData* five = Add(cache, 5);
        Add(cache, 6);
        QVERIFY(cache.DeleteItem(5));
        QCOMPARE(cache.Count(), 2);
        QCOMPARE(cache.FreeCount(), 1);
        TCodeTableData* nine = cache.AddItem(9);
        QCOMPARE(nine, five);             // the same memory
        QCOMPARE(nine->CODE, QString());  // initialised again
        QCOMPARE(nine->ID, 0);
        QCOMPARE(cache.FreeCount(), 0);
        QCOMPARE(cache.Count(), 3);
        QVERIFY(Holds(cache, 4));
        QVERIFY(Holds(cache, 6));
        QVERIFY(!cache.GetItem(5));
    }

    void shrinkingReleasesFreeEntries() {
        TTestCache cache(10);
        for (qint64 id = 1; id <= 5; ++id) Add(cache, id);
        QVERIFY(cache.DeleteItem(2));
        QVERIFY(cache.DeleteItem(4));
        QCOMPARE(cache.Count(), 3);
        QCOMPARE(cache.FreeCount(), 2);
        QVERIFY(cache.GetItem(1));  // 1 becomes the most recently used
        // The order of use is now 1, 5, 3. Shrinking to one drops 3 and 5 and also releases the
        // two free entries, so none is left over for reuse.
        cache.SetMaxCount(1);
        QCOMPARE(cache.Count(), 1);
        QCOMPARE(cache.FreeCount(), 0);
        QCOMPARE(cache.MaxCount(), 1);
        QVERIFY(Holds(cache, 1));
        QVERIFY(!cache.GetItem(3));
        QVERIFY(!cache.GetItem(5));
    }

    void growingKeepsFreeEntries() {
        TTestCache cache(4);
        for (qint64 id = 1; id <= 3; ++id) Add(cache, id);
        cache.DeleteItem(3);
        // Raising the capacity evicts nothing and leaves the entry freed by deleting 3 ready for
        // the next add.
        cache.SetMaxCount(8);
        QCOMPARE(cache.Count(), 2);
        QCOMPARE(cache.FreeCount(), 1);
    }

    void collidingKeysAreTold_data() {
        QTest::addColumn<qint64>("removed");
        // -1 is not among the keys, so this row deletes nothing and expects all three to be found.
        QTest::newRow("none") << Q_INT64_C(-1);
        QTest::newRow("first added") << Q_INT64_C(0);
        QTest::newRow("middle") << KeyHigh1Low1;
        QTest::newRow("last added") << KeyHigh2Low2;
    }
    void collidingKeysAreTold() {
        QFETCH(qint64, removed);
        TTestCache cache(10);
        const QList<qint64> keys{0, KeyHigh1Low1, KeyHigh2Low2};
        for (qint64 key : keys) Add(cache, key);
        // Reading moves entries to the front of their chain; every key must stay reachable.
        QVERIFY(Holds(cache, KeyHigh1Low1));
        QVERIFY(Holds(cache, 0));
        if (removed != -1)
            QVERIFY(cache.DeleteItem(removed));
        for (qint64 key : keys) QCOMPARE(Holds(cache, key), key != removed);
        // Key 1 equals the low half of KeyHigh1Low1 but was never added, so the lookup must miss.
        QCOMPARE(cache.GetItem(1), nullptr);
    }

    void clearFinalisesEverything() {
        TImagesCache cache;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (qint64 id = 1; id <= 3; ++id) {
            TImagesData* record = cache.AddItem(id);
            record->Picture = std::make_unique<QImage>(picture);  // shares picture's pixels
        }
        cache.DeleteItem(2);  // a free entry too
        // Clear has to drop pinned records too; a pin only protects against eviction.
        cache.SetPinned(3, true);
        // QImage copies share pixels until one is modified, so isDetached() is false while another
        // copy lives. That makes it a probe for whether the cache has destroyed its pictures.
        QVERIFY(!picture.isDetached());
        cache.Clear();
        QVERIFY(picture.isDetached());  // every copy held by the cache is gone
        QCOMPARE(cache.Count(), 0);
        QCOMPARE(cache.FreeCount(), 0);
        QCOMPARE(cache.PinnedCount(), 0);
        QVERIFY(!cache.GetItem(1));
        QVERIFY(cache.AddItem(1));  // usable afterwards
    }

    void evictionFreesThePicture() {
        TImagesCache cache;
        cache.SetMaxCount(1);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        cache.AddItem(1)->Picture = std::make_unique<QImage>(picture);
        QVERIFY(!picture.isDetached());
        TImagesData* second = cache.AddItem(2);
        QVERIFY(picture.isDetached());
        // The new record must start without a picture, even if it takes over the evicted record's
        // memory.
        QVERIFY(!second->Picture);
    }

    void pinnedRecordsSurvive() {
        TTestCache cache(2);
        TCodeTableData* one = Add(cache, 1);
        TCodeTableData* two = Add(cache, 2);
        one->DESCR = QStringLiteral("edited");
        QVERIFY(cache.SetPinned(1, true));
        QVERIFY(cache.SetPinned(2, true));
        QVERIFY(!cache.SetPinned(99, true));  // absent
        for (qint64 id = 3; id <= 200; ++id) Add(cache, id);
        // Capacity applies to the unpinned records: two pinned plus at most two others.
        QCOMPARE(cache.Count(), 4);
        QCOMPARE(cache.PinnedCount(), 2);
        // Pinned records keep their address through 198 further adds, so a pointer held during
        // editing stays valid.
        QCOMPARE(cache.GetItem(1), one);
        QCOMPARE(cache.GetItem(2), two);
        QCOMPARE(one->DESCR, QStringLiteral("edited"));
        QVERIFY(Holds(cache, 199));
        QVERIFY(Holds(cache, 200));

        // With capacity 0 both unpinned records, 199 and 200, go at once and only the pinned pair
        // remains.
        cache.SetMaxCount(0);
        QCOMPARE(cache.Count(), 2);
        QVERIFY(Holds(cache, 1));
        QVERIFY(Holds(cache, 2));
        // Nothing may go: the cache grows.
        Add(cache, 300);
        // The new record stays despite the capacity of 0; Add writes to it right after AddItem
        // returns.
        QCOMPARE(cache.Count(), 3);
    }

    void unpinnedRecordsBecomeEvictable() {
        TTestCache cache(2);
        Add(cache, 1);
        Add(cache, 2);
        cache.SetPinned(1, true);
        cache.SetPinned(2, true);
        Add(cache, 3);
        Add(cache, 4);
        QCOMPARE(cache.Count(), 4);
        // Unpinning does not count as a use: 1 stays older than 3 and 4, so adding 5 evicts 1 and
        // 3 and keeps 4.
        QVERIFY(cache.SetPinned(1, false));
        QVERIFY(!cache.IsPinned(1));
        QVERIFY(cache.IsPinned(2));
        // Three unpinned records for a capacity of two: the next add trims back to capacity.
        Add(cache, 5);
        QVERIFY(!cache.GetItem(1));
        QVERIFY(!cache.GetItem(3));
        QVERIFY(Holds(cache, 2));
        QVERIFY(Holds(cache, 4));
        QVERIFY(Holds(cache, 5));
        QCOMPARE(cache.Count(), 3);
    }

    void deleteDropsThePin() {
        TTestCache cache(2);
        Add(cache, 1);
        cache.SetPinned(1, true);
        QVERIFY(cache.DeleteItem(1));
        QCOMPARE(cache.PinnedCount(), 0);
        // The same key returns as a new record and must not inherit the old pin, or it would never
        // be evicted.
        Add(cache, 1);
        QVERIFY(!cache.IsPinned(1));
        Add(cache, 2);
        Add(cache, 3);
        QVERIFY(!cache.GetItem(1));  // evictable again
    }

    // Random use against a plain model of the same rules (no pins): what the cache holds must
    // always be exactly the model's most recently used MaxCount keys.
    void matchesModelUnderRandomUse() {
        const int maxCount = 8;
        TTestCache cache(maxCount);
        std::list<qint64> model;  // most recent first
        // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
        QRandomGenerator random(20240611);
        for (int step = 0; step < 20000; ++step) {
            // Few distinct keys, many of them sharing buckets (59 * k and high/low mirrors).
            const qint64 small = random.bounded(24);
            // Both forms give 0 for small = 0, which leaves at most 47 distinct keys for 8 places,
            // so hits, misses and evictions all occur often.
            const qint64 key = random.bounded(2) ? small * 521 : (small << 32) | small;
            const int op = random.bounded(10);
            auto inModel = std::find(model.begin(), model.end(), key);
            if (op < 5) {  // read, adding on a miss as the pages do
                if (cache.GetItem(key)) {
                    QVERIFY(inModel != model.end());
                    model.erase(inModel);
                } else {
                    QVERIFY(inModel == model.end());
                    Add(cache, key);
                    // The size is tested before the new key goes in: at 8 the oldest key leaves
                    // first, and push_front brings the model back to 8.
                    if (static_cast<int>(model.size()) == maxCount)
                        model.pop_back();
                }
                model.push_front(key);
            } else if (op < 8) {
                // The result of DeleteItem must agree with the model, so deleting an absent key is
                // covered as well.
                QCOMPARE(cache.DeleteItem(key), inModel != model.end());
                if (inModel != model.end())
                    model.erase(inModel);
            } else if (op == 8 && step % 50 == 0) {
                cache.Clear();
                model.clear();
            }
            // Compared after every step, including those where the drawn number selects no
            // operation.
            QCOMPARE(cache.Count(), static_cast<int>(model.size()));
        }
        for (qint64 key : std::list<qint64>(model)) QVERIFY(Holds(cache, key));
    }
};

// No GUI application is needed, since QImage works without one.
QTEST_GUILESS_MAIN(TestRecordCache)
#include "tst_recordcache.moc"
