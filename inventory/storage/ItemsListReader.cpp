#include "storage/ItemsListReader.h"

#include <sqlite3.h>

#include <QMetaObject>
#include <memory>

#include "storage/SQLite3Database.h"

namespace {

// SQLite asks this every so many virtual machine steps; non-zero ends the statement with
// SQLITE_INTERRUPT. Only this read's connection is stopped, never the main one.
int StopWhenCancelled(void* flag) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

constexpr int kStepsBetweenChecks = 1000;
// Below this many IDs a second part costs more than it saves.
constexpr qint64 kIDsWorthParts = 20000;

}  // namespace

TItemsListReader::TItemsListReader(QObject* parent) : QObject(parent) {}

TItemsListReader::~TItemsListReader() {
    Cancel();
    Join();
    for (auto& db : m_db) db.reset();
}

TSQLite3Database* TItemsListReader::Connection(int part, const QString& file,
                                               const TPrepare& prepare) {
    std::unique_ptr<TSQLite3Database>& db = m_db[part];
    if (db && m_dbFile[part] == file && db->IsConnected())
        return db.get();
    db.reset();
    m_dbFile[part] = file;
    auto opened = std::make_unique<TSQLite3Database>();
    opened->OpenReadOnly(file);
    sqlite3_progress_handler(opened->Handle(), kStepsBetweenChecks, &StopWhenCancelled, &m_cancel);
    if (prepare)
        prepare(opened.get());
    db = std::move(opened);
    return db.get();
}

void TItemsListReader::Read(const QString& file, const TItemsListQuery& query,
                            const TPrepare& prepare, TItemsListRead& read) {
    TSQLite3Database* first = Connection(0, file, prepare);
    qint64 lowest = 0;
    qint64 highest = 0;
    // A sorted list is one statement; so is a short one, or one on a single core.
    if (query.OrderBy.isEmpty() && std::thread::hardware_concurrency() > 1) {
        const std::unique_ptr<TSQLite3Statement> range(
            first->Prepare(QStringLiteral("SELECT MIN(ID), MAX(ID) FROM tblITEMS;")));
        if (range->Step() == SQLITE_ROW) {
            lowest = range->ColumnInt64(0);
            highest = range->ColumnInt64(1);
        }
    }
    if (highest - lowest < kIDsWorthParts) {
        read.Complete = ReadItemsList(first, query, read.IDs, read.Error);
        return;
    }
    const qint64 middle = lowest + (highest - lowest) / 2;
    TItemsListQuery low = query;
    low.FirstID = lowest;
    low.LastID = middle;
    TItemsListQuery high = query;
    high.FirstID = middle + 1;
    high.LastID = highest;
    TSQLite3Database* second = Connection(1, file, prepare);
    std::vector<qint64> highIDs;
    QString highError;
    bool highComplete = false;
    std::thread other([&] {
        try {
            highComplete = ReadItemsList(second, high, highIDs, highError);
        } catch (const std::exception& e) {
            highError = QString::fromUtf8(e.what());
        }
    });
    try {
        read.Complete = ReadItemsList(first, low, read.IDs, read.Error);
    } catch (...) {
        m_cancel = true;  // the other half is of no use now
        other.join();
        throw;
    }
    other.join();
    // The list in its order: the lower IDs, then the higher, as far as both were read.
    if (!read.Complete)
        return;
    read.IDs.insert(read.IDs.end(), highIDs.begin(), highIDs.end());
    read.Complete = highComplete;
    read.Error = highError;
}

void TItemsListReader::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

bool TItemsListReader::Start(const QString& file, const TItemsListQuery& query, TPrepare prepare,
                             TFinished finished) {
    if (m_running)
        return false;
    Join();
    m_cancel = false;
    m_running = true;
    Q_EMIT ReadStarted(query.FindParameter);
    m_thread = std::thread(
        [this, file, query, prepare = std::move(prepare), finished = std::move(finished)]() {
            auto read = std::make_shared<TItemsListRead>();
            try {
                Read(file, query, prepare, *read);
            } catch (const std::exception& e) {
                read->Complete = false;
                read->Error = QString::fromUtf8(e.what());
                // Opened anew for the next read: this one may have lost its file.
                for (auto& db : m_db) db.reset();
            }
            read->Cancelled = m_cancel.load() && !read->Complete;
            if (read->Cancelled)
                read->IDs.clear();
            QMetaObject::invokeMethod(
                this,
                [this, read, finished] {
                    Join();
                    m_running = false;
                    if (finished)
                        finished(*read);
                },
                Qt::QueuedConnection);
        });
    return true;
}
