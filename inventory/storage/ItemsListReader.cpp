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

}  // namespace

TItemsListReader::TItemsListReader(QObject* parent) : QObject(parent) {}

TItemsListReader::~TItemsListReader() {
    Cancel();
    Join();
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
                TSQLite3Database db;
                db.OpenReadOnly(file);
                sqlite3_progress_handler(db.Handle(), kStepsBetweenChecks, &StopWhenCancelled,
                                         &m_cancel);
                if (prepare)
                    prepare(&db);
                read->Complete = ReadItemsList(
                    &db, query, [&read](qint64 id) { read->IDs.push_back(id); }, read->Error);
            } catch (const std::exception& e) {
                read->Complete = false;
                read->Error = QString::fromUtf8(e.what());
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
