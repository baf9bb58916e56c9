// Kill -9 during saves. Each trial starts a child process (this program) that opens the inventory
// through the storage layer as QIV does (OpenInventory: WAL journal) and saves a new version of
// 1,000 items, their valuations, images (with picture blobs), documents, the eight code tables and
// the escalation rates, each row in its own statement as the pages save them, the rates in one
// transaction. The parent kills it with SIGKILL at a random moment; just before, it freezes it
// (SIGSTOP) and copies the database file and its WAL as a power cut would leave them. Then for the
// file and the copy: PRAGMA integrity_check is "ok", QIV's OpenInventory opens it, no row is
// missing and every row holds either the version it had before the save or the new one, whole.
//   stress_crashsafety [TRIALS [SEED]]
#include <signal.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "storage/qivDB.h"
#include "storage/qivDBScripts.h"

namespace {

constexpr int kItems = 1000;
constexpr int kImages = 200;
constexpr int kDocuments = 200;
constexpr int kCodes = 20;  // per code table, IDs 2..21 (1 is the default row)
constexpr int kRates = 50;

QString V(int gen) {
    return QStringLiteral("v%1").arg(gen);
}

// ---- The child: one save of version gen ----------------------------------------------------

struct TWrite {
    int Table;  // 0 items, 1 values, 2 images, 3 documents, 4.. code tables
    int ID;
};

int SaveVersion(const QString& file, int gen, quint32 seed) {
    InitStorage();
    if (!OpenInventory(MainDB(), file)) {
        std::fputs("not opened\n", stdout);
        return 2;
    }
    TSQLite3Database* db = MainDB();
    const QStringList codeTables = CodeTableNames();
    std::unique_ptr<TSQLite3Statement> items(db->Prepare(QStringLiteral(
        "UPDATE tblITEMS SET DESCR = ?, MANUFACTURER = ?, MODEL = ?, MODEL_YR = ?, NOTES = ?, "
        "DT_ACQUIRED = ? WHERE ID = ?")));
    std::unique_ptr<TSQLite3Statement> values(
        db->Prepare(QStringLiteral("UPDATE tblVALUES SET VALUE = ?, VALTYPE_ID = ? WHERE ID = ?")));
    std::unique_ptr<TSQLite3Statement> images(db->Prepare(
        QStringLiteral("UPDATE tblIMAGES SET DESCR = ?, NOTES = ?, IMAGE = ? WHERE ID = ?")));
    std::unique_ptr<TSQLite3Statement> documents(db->Prepare(QStringLiteral(
        "UPDATE tblDOCUMENTS SET DESCR = ?, ORIG_FILENAME = ?, DOCTYPE_ID = ? WHERE ID = ?")));
    std::vector<std::unique_ptr<TSQLite3Statement>> codes;
    for (const QString& table : codeTables)
        codes.emplace_back(db->Prepare(
            QStringLiteral("UPDATE %1 SET CODE = ?, DESCR = ? WHERE ID = ?").arg(table)));

    std::vector<TWrite> writes;
    for (int id = 1; id <= kItems; ++id) writes.push_back({0, id}), writes.push_back({1, id});
    for (int id = 1; id <= kImages; ++id) writes.push_back({2, id});
    for (int id = 1; id <= kDocuments; ++id) writes.push_back({3, id});
    for (int t = 0; t < codeTables.size(); ++t)
        for (int id = 2; id <= kCodes + 1; ++id) writes.push_back({4 + t, id});
    QRandomGenerator rng(seed);
    std::shuffle(writes.begin(), writes.end(), rng);
    const QByteArray picture(20000, char(gen % 251));
    const QString notes = V(gen).repeated(200);

    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    auto step = [](TSQLite3Statement* s) {
        if (s->Step() != 101)
            throw ESQLite3Error(QStringLiteral("write failed"));
        s->Reset();
    };
    for (std::size_t k = 0; k < writes.size(); ++k) {
        const TWrite& w = writes[k];
        if (k == writes.size() / 2) {
            // The rates page writes its year table in one transaction.
            db->Execute(QStringLiteral("BEGIN"));
            for (int id = 1; id <= kRates; ++id)
                db->Execute(QStringLiteral("UPDATE tblVALESCRATES SET RATE = %1, "
                                           "VALESCTYPE_ID = %2 WHERE ID = %3")
                                .arg(gen)
                                .arg(gen + 1)
                                .arg(id));
            db->Execute(QStringLiteral("COMMIT"));
        }
        switch (w.Table) {
            case 0:
                items->BindText(1, QStringLiteral("item %1 ").arg(w.ID) + V(gen));
                items->BindText(2, QStringLiteral("maker ") + V(gen));
                items->BindText(3, V(gen));
                items->BindInt(4, gen);
                items->BindText(5, notes);
                items->BindDouble(6, 2450000 + gen);
                items->BindInt64(7, w.ID);
                step(items.get());
                break;
            case 1:
                values->BindDouble(1, gen);
                values->BindInt64(2, gen + 1);
                values->BindInt64(3, w.ID);
                step(values.get());
                break;
            case 2:
                images->BindText(1, V(gen));
                images->BindText(2, V(gen));
                images->BindBlob(3, picture.constData(), int(picture.size()));
                images->BindInt64(4, w.ID);
                step(images.get());
                break;
            case 3:
                documents->BindText(1, V(gen));
                documents->BindText(2, QStringLiteral("file ") + V(gen));
                documents->BindInt64(3, gen + 1);
                documents->BindInt64(4, w.ID);
                step(documents.get());
                break;
            default: {
                TSQLite3Statement* s = codes[std::size_t(w.Table - 4)].get();
                s->BindText(1, QStringLiteral("C%1-").arg(w.ID) + V(gen));
                s->BindText(2, V(gen));
                s->BindInt64(3, w.ID);
                step(s);
            }
        }
    }
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    ShutdownStorage();
    return 0;
}

// ---- The parent ------------------------------------------------------------------------------

void MakeInventory(const QString& file) {
    TSQLite3Database db;
    CreateInventory(&db, file);
    db.Execute(QStringLiteral("BEGIN"));
    for (int id = 1; id <= kItems; ++id)
        db.Execute(QStringLiteral("INSERT INTO tblITEMS (ID, DESCR, MANUFACTURER, MODEL, MODEL_YR, "
                                  "NOTES, DT_ACQUIRED) VALUES (%1, 'item %1 v0', 'maker v0', "
                                  "'v0', 0, '%2', 2450000);"
                                  "INSERT INTO tblVALUES (ID, ITEM_ID, VAL_DT, VALUE, VALTYPE_ID) "
                                  "VALUES (%1, %1, %3, 0, 1)")
                       .arg(id)
                       .arg(V(0).repeated(200))
                       .arg(2440000 + id));
    for (int id = 1; id <= kImages; ++id)
        db.Execute(QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID, DESCR, NOTES, IMAGE) VALUES "
                                  "(%1, %1, 'v0', 'v0', zeroblob(20000))")
                       .arg(id));
    for (int id = 1; id <= kDocuments; ++id)
        db.Execute(QStringLiteral("INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DESCR, ORIG_FILENAME, "
                                  "DOCTYPE_ID) VALUES (%1, %1, 'v0', 'file v0', 1)")
                       .arg(id));
    for (const QString& table : CodeTableNames())
        for (int id = 2; id <= kCodes + 1; ++id)
            db.Execute(
                QStringLiteral("INSERT INTO %1 (ID, CODE, DESCR) VALUES (%2, 'C%2-v0', 'v0')")
                    .arg(table)
                    .arg(id));
    for (int id = 1; id <= kRates; ++id)
        db.Execute(QStringLiteral("INSERT INTO tblVALESCRATES (ID, VALESCTYPE_ID, YEAR, RATE) "
                                  "VALUES (%1, 1, %2, 0)")
                       .arg(id)
                       .arg(1900 + id));
    db.Execute(QStringLiteral("COMMIT"));
}

// What a file holds: the version of each row (-1 for a row whose columns disagree).
struct TState {
    QString Integrity;
    bool Opens = false;
    QMap<QString, int> Rows;  // "table:id" -> version
    int Mixed = 0;
};

int GenOf(const QString& text) {
    const int at = text.lastIndexOf(QLatin1Char('v'));
    bool ok = false;
    const int gen = at < 0 ? -1 : text.mid(at + 1).toInt(&ok);
    return ok ? gen : -2;
}

TState ReadState(const QString& file) {
    TState state;
    if (!QFileInfo::exists(file)) {
        state.Integrity = QStringLiteral("(no file)");
        return state;
    }
    try {
        TSQLite3Database db;
        db.Open(file);
        std::unique_ptr<TSQLite3Statement> s(db.Prepare(QStringLiteral("PRAGMA integrity_check")));
        state.Integrity = s->Step() == SQLITE_ROW ? s->ColumnText(0) : QStringLiteral("(none)");
        auto each = [&](const QString& sql, const QString& table,
                        const std::function<int(TSQLite3Statement*)>& gen) {
            std::unique_ptr<TSQLite3Statement> q(db.Prepare(sql));
            while (q->Step() == SQLITE_ROW) {
                const int g = gen(q.get());
                if (g < 0)
                    ++state.Mixed;
                state.Rows.insert(table + QLatin1Char(':') + QString::number(q->ColumnInt64(0)), g);
            }
        };
        auto agree = [](std::initializer_list<int> gens) {
            for (int g : gens)
                if (g != *gens.begin())
                    return -1;
            return *gens.begin();
        };
        each(QStringLiteral("SELECT ID, DESCR, MANUFACTURER, MODEL, MODEL_YR, NOTES, DT_ACQUIRED "
                            "FROM tblITEMS"),
             QStringLiteral("items"), [&](TSQLite3Statement* q) {
                 const int g = GenOf(q->ColumnText(1));
                 const bool notesOk = q->ColumnText(5) == V(g).repeated(200);
                 return notesOk ? agree({g, GenOf(q->ColumnText(2)), GenOf(q->ColumnText(3)),
                                         q->ColumnInt(4), int(q->ColumnDouble(6) - 2450000)})
                                : -1;
             });
        each(QStringLiteral("SELECT ID, VALUE, VALTYPE_ID FROM tblVALUES"),
             QStringLiteral("values"), [&](TSQLite3Statement* q) {
                 return agree({int(q->ColumnDouble(1)), q->ColumnInt(2) - 1});
             });
        each(QStringLiteral("SELECT ID, DESCR, NOTES, IMAGE FROM tblIMAGES"),
             QStringLiteral("images"), [&](TSQLite3Statement* q) {
                 const int g = agree({GenOf(q->ColumnText(1)), GenOf(q->ColumnText(2))});
                 const QByteArray blob(static_cast<const char*>(q->ColumnBlob(3)),
                                       q->ColumnBytes(3));
                 return blob == QByteArray(20000, char(g % 251)) ? g : -1;
             });
        each(QStringLiteral("SELECT ID, DESCR, ORIG_FILENAME, DOCTYPE_ID FROM tblDOCUMENTS"),
             QStringLiteral("documents"), [&](TSQLite3Statement* q) {
                 return agree(
                     {GenOf(q->ColumnText(1)), GenOf(q->ColumnText(2)), q->ColumnInt(3) - 1});
             });
        for (const QString& table : CodeTableNames())
            each(QStringLiteral("SELECT ID, CODE, DESCR FROM %1 WHERE ID > 1").arg(table), table,
                 [&](TSQLite3Statement* q) {
                     return agree({GenOf(q->ColumnText(1)), GenOf(q->ColumnText(2))});
                 });
        each(QStringLiteral("SELECT ID, RATE, VALESCTYPE_ID FROM tblVALESCRATES"),
             QStringLiteral("rates"), [&](TSQLite3Statement* q) {
                 return agree({int(q->ColumnDouble(1)), q->ColumnInt(2) - 1});
             });
    } catch (const std::exception& e) {
        state.Integrity = QString::fromUtf8(e.what());
    }
    try {
        state.Opens = IsInventoryFile(file) && OpenInventory(MainDB(), file);
    } catch (const std::exception&) {
        state.Opens = false;
    }
    CloseConnection(MainDB());
    return state;
}

// Rows missing, mixed or of another version than before or gen; the rates all of one version.
int Problems(const TState& before, const TState& after, int gen, int& lost, int& mixed,
             int& fresh) {
    int problems = 0;
    QSet<int> rateGens;
    for (auto it = before.Rows.begin(); it != before.Rows.end(); ++it) {
        if (!after.Rows.contains(it.key())) {
            ++lost;
            ++problems;
            continue;
        }
        const int g = after.Rows.value(it.key());
        if (g == gen)
            ++fresh;
        if (it.key().startsWith(QLatin1String("rates:")))
            rateGens.insert(g);
        if (g < 0) {
            ++mixed;
            ++problems;
        } else if (g != it.value() && g != gen) {
            ++lost;
            ++problems;
        }
    }
    if (rateGens.size() > 1)
        ++problems, ++mixed;
    if (after.Rows.size() != before.Rows.size())
        ++problems;
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return SaveVersion(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                           QByteArray(argv[4]).toUInt());
    const int trials = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : 13;
    QRandomGenerator rng(seed);
    InitStorage();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Crash.db3"));
    const QString copyDir = dir.filePath(QStringLiteral("powercut"));
    QDir().mkpath(copyDir);
    const QString copy = QDir(copyDir).filePath(QStringLiteral("Crash.db3"));
    MakeInventory(file);

    auto runChild = [&](int gen, qint64 killAfterMs, bool powerCut, bool& finished) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), file, QString::number(gen),
                     QString::number(rng.generate())});
        child.waitForReadyRead(30000);  // "saving"
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < killAfterMs && child.state() == QProcess::Running)
            child.waitForFinished(
                int(qMax<qint64>(1, qMin<qint64>(5, killAfterMs - clock.elapsed()))));
        finished = child.state() != QProcess::Running;
        // Frozen, the child's files are one moment's image of what it had written, as the
        // disk holds it when the power goes (SQLite syncs the WAL at every commit).
        if (!finished)
            ::kill(pid_t(child.processId()), SIGSTOP);
        if (powerCut) {
            for (const char* suffix : {"-wal", "", "-shm"}) QFile::remove(copy + suffix);
            QFile::copy(file, copy);
            QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
        }
        if (!finished)
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        return clock.elapsed();
    };

    // A first save that runs to its end gives the length of a save.
    bool finished = false;
    TState state = ReadState(file);
    runChild(1, 600000, false, finished);
    // From "saving" to the end of the save.
    bool done = false;
    const qint64 saveMs = runChild(2, 600000, false, done);
    state = ReadState(file);

    int integrityFailures = 0, openFailures = 0, rowsLost = 0, rowsMixed = 0, killed = 0;
    int cutIntegrity = 0, cutOpen = 0, cutLost = 0, cutMixed = 0, trialProblems = 0;
    qint64 freshRows = 0;
    // Saves that end before their kill moment are checked too, but do not count as trials.
    int finishedFirst = 0;
    for (int trial = 0; killed < trials && trial < trials * 5; ++trial) {
        const int gen = 3 + trial;
        const qint64 killAt = qint64(rng.bounded(int(saveMs) + 1));
        runChild(gen, killAt, true, finished);
        if (!finished)
            ++killed;
        else
            ++finishedFirst;
        const TState after = ReadState(file);
        int lost = 0, mixed = 0, fresh = 0;
        int problems = Problems(state, after, gen, lost, mixed, fresh);
        if (after.Integrity != QLatin1String("ok"))
            ++integrityFailures, ++problems;
        if (!after.Opens)
            ++openFailures, ++problems;
        rowsLost += lost;
        rowsMixed += mixed;
        freshRows += fresh;

        const TState cut = ReadState(copy);
        int cLost = 0, cMixed = 0, cFresh = 0;
        int cutProblems = Problems(state, cut, gen, cLost, cMixed, cFresh);
        if (cut.Integrity != QLatin1String("ok"))
            ++cutIntegrity, ++cutProblems;
        if (!cut.Opens)
            ++cutOpen, ++cutProblems;
        cutLost += cLost;
        cutMixed += cMixed;
        if (problems || cutProblems) {
            ++trialProblems;
            std::printf(
                "trial %d (kill at %lld ms): integrity '%s' opens %d lost %d mixed %d | "
                "power cut: integrity '%s' opens %d lost %d mixed %d\n",
                trial, qint64(killAt), qPrintable(after.Integrity), after.Opens, lost, mixed,
                qPrintable(cut.Integrity.left(60)), cut.Opens, cLost, cMixed);
            std::fflush(stdout);
        }
        state = after;
    }
    std::printf(
        "crash safety: %d trials killed mid-save (%d more saves ended before their "
        "kill), save of %d rows takes %lld ms, %lld rows found saved anew, integrity "
        "failures %d, open failures %d, rows lost %d, rows mixed %d; power-cut copies: "
        "integrity failures %d, open failures %d, rows lost %d, rows mixed %d\n",
        killed, finishedFirst, int(state.Rows.size()), qint64(saveMs), freshRows, integrityFailures,
        openFailures, rowsLost, rowsMixed, cutIntegrity, cutOpen, cutLost, cutMixed);
    ShutdownStorage();
    return trialProblems == 0 ? 0 : 1;
}
