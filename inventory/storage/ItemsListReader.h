#pragma once
// The items list read on connections of its own on worker threads, so that the window keeps
// taking keys while a long list is read and a read that a newer find text made useless can be
// stopped at once. A long unsorted list is read in two halves of the ID range at once, one per
// processor core. One read at a time; the result comes back on the thread that owns the reader.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "storage/ItemsStore.h"

class TSQLite3Database;

struct TItemsListRead {
    std::vector<qint64> IDs;
    bool Complete = false;   // read to its end
    bool Cancelled = false;  // stopped by Cancel; IDs then mean nothing
    QString Error;           // SQLite's text when neither complete nor cancelled
};

class TItemsListReader final : public QObject {
    Q_OBJECT

public:
    // Run on the worker's connection before the list is prepared (the find box's functions).
    using TPrepare = std::function<void(TSQLite3Database*)>;
    using TFinished = std::function<void(TItemsListRead&)>;

    explicit TItemsListReader(QObject* parent = nullptr);
    // Stops a read still running and waits for it.
    ~TItemsListReader() override;

    // Reads the list of the inventory file on read-only connections of the reader's own (kept
    // from one read to the next of the same file, so that their page caches stay warm); finished
    // runs on this object's thread afterwards (also when cancelled). False while a read runs.
    bool Start(const QString& file, const TItemsListQuery& query, TPrepare prepare,
               TFinished finished);
    // The running read stops at its next step and reports itself cancelled.
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_running; }

Q_SIGNALS:
    // A list read is starting, with the find text's bound parameter.
    void ReadStarted(const QString& findParameter);

private:
    void Join();
    // The part's connection to file, opened when it is not (or to another file).
    TSQLite3Database* Connection(int part, const QString& file, const TPrepare& prepare);
    // Reads the whole list, in parts when it is long and unsorted.
    void Read(const QString& file, const TItemsListQuery& query, const TPrepare& prepare,
              TItemsListRead& read);

    std::thread m_thread;
    // Used by one read at a time, on its workers; the joins between reads order them.
    std::unique_ptr<TSQLite3Database> m_db[2];
    QString m_dbFile[2];
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};
