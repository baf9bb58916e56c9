// Kill -9 during saves. Each trial starts a child process that saves a new version of 1,000
// items, their valuations, images, documents, the eight code tables and the escalation rates, and
// kills it with SIGKILL at a random moment of the save; just before, it freezes it (SIGSTOP) and
// copies the database file and its WAL as a power cut would leave them. Then for the file and the
// copy: PRAGMA integrity_check is "ok", QIV opens it, no row is missing and every row holds either
// the version it had before the save or the new one, whole.
// Two kinds of child:
//   - windows (the default): a real QIV process (tests/driver) that opens the inventory from its
//     command line, edits every item in the details dialog, saves the Items tab, then edits and
//     saves the valuations, images and documents of 50 items in their tabs and every code table
//     and the rates in the reference-table dialog; the kill falls anywhere in those saves.
//   - storage: this program, writing through QIV's storage layer as the pages do (one statement
//     per row, rates in one transaction), with picture blobs; faster, so many more kills.
//   stress_crashsafety [--storage] [TRIALS [SEED]]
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
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/DrivenQiv.h"
#include "driver/QivDriver.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryScripts.h"

namespace {

constexpr int kItems = 1000;
constexpr int kImages = 200;
constexpr int kDocuments = 200;
constexpr int kCodes = 20;  // per code table, IDs 2..21 (1 is the default row)
constexpr int kRates = 50;
// Valuation dates as stored (julian days); VAL_DT is unique, so the rows of one version are
// seconds apart within its day.
constexpr double kJulianOfDayZero = 2415018.5;
double ValuationJulian(int gen, int id) {
    return kJulianOfDayZero + TQivDriver::ValuationDay(gen) + id / 86400.0;
}
int ValuationGen(double julian) {
    return int(std::floor(julian - kJulianOfDayZero - TQivDriver::ValuationDay(0) + 1e-9));
}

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
                       .arg(ValuationJulian(0, id), 0, 'f', 10));
    for (int id = 1; id <= kImages; ++id)
        db.Execute(QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID, DESCR, NOTES, IMAGE) VALUES "
                                  "(%1, %1, 'v0', 'v0', zeroblob(20000))")
                       .arg(id));
    for (int id = 1; id <= kDocuments; ++id)
        db.Execute(QStringLiteral("INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DESCR, ORIG_FILENAME, "
                                  "DOCTYPE_ID, NOTES) VALUES (%1, %1, 'v0', 'file v0', 1, 'v0')")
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

// The child that writes, and so which columns carry the version of a row.
enum class TChild { Windows, Storage };

// What a file holds: the version of each row (-1 for a row whose columns disagree).
struct TState {
    QString Integrity;
    bool Opens = false;
    QMap<QString, int> Rows;  // "table:id" -> version
    int Mixed = 0;
};

// The version a text ends in ("... v12" -> 12); codes are upper case.
int GenOf(const QString& text) {
    const int at = text.lastIndexOf(QLatin1Char('v'), -1, Qt::CaseInsensitive);
    bool ok = false;
    const int gen = at < 0 ? -1 : text.mid(at + 1).toInt(&ok);
    return ok ? gen : -2;
}

int Agree(std::initializer_list<int> gens) {
    for (int g : gens)
        if (g != *gens.begin())
            return -1;
    return *gens.begin();
}

TState ReadState(const QString& file, TChild child) {
    const bool windows = child == TChild::Windows;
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
        each(QStringLiteral("SELECT ID, DESCR, MANUFACTURER, MODEL, MODEL_YR, NOTES, DT_ACQUIRED "
                            "FROM tblITEMS"),
             QStringLiteral("items"), [&](TSQLite3Statement* q) {
                 const int g = GenOf(q->ColumnText(1));
                 const bool notesOk = q->ColumnText(5) == V(g).repeated(200);
                 // The details dialog leaves the date of acquisition as it was.
                 const int dateGen = windows ? g : int(q->ColumnDouble(6) - 2450000);
                 return notesOk ? Agree({g, GenOf(q->ColumnText(2)), GenOf(q->ColumnText(3)),
                                         q->ColumnInt(4), dateGen})
                                : -1;
             });
        each(QStringLiteral("SELECT ID, VALUE, VALTYPE_ID, VAL_DT FROM tblVALUES"),
             QStringLiteral("values"), [&](TSQLite3Statement* q) {
                 const int other = windows ? ValuationGen(q->ColumnDouble(3)) : q->ColumnInt(2) - 1;
                 return Agree({int(q->ColumnDouble(1)), other});
             });
        each(QStringLiteral("SELECT ID, DESCR, NOTES, IMAGE FROM tblIMAGES"),
             QStringLiteral("images"), [&](TSQLite3Statement* q) {
                 const int g = Agree({GenOf(q->ColumnText(1)), GenOf(q->ColumnText(2))});
                 if (windows)
                     return g;
                 const QByteArray blob(static_cast<const char*>(q->ColumnBlob(3)),
                                       q->ColumnBytes(3));
                 return blob == QByteArray(20000, char(g % 251)) ? g : -1;
             });
        each(QStringLiteral("SELECT ID, DESCR, ORIG_FILENAME, DOCTYPE_ID, NOTES FROM tblDOCUMENTS"),
             QStringLiteral("documents"), [&](TSQLite3Statement* q) {
                 return windows ? Agree({GenOf(q->ColumnText(1)), GenOf(q->ColumnText(4))})
                                : Agree({GenOf(q->ColumnText(1)), GenOf(q->ColumnText(2)),
                                         q->ColumnInt(3) - 1});
             });
        for (const QString& table : CodeTableNames())
            each(QStringLiteral("SELECT ID, CODE, DESCR FROM %1 WHERE ID > 1").arg(table), table,
                 [&](TSQLite3Statement* q) {
                     return Agree({GenOf(q->ColumnText(1)), GenOf(q->ColumnText(2))});
                 });
        each(QStringLiteral("SELECT ID, RATE, VALESCTYPE_ID FROM tblVALESCRATES"),
             QStringLiteral("rates"), [&](TSQLite3Statement* q) {
                 return windows ? int(q->ColumnDouble(1))
                                : Agree({int(q->ColumnDouble(1)), q->ColumnInt(2) - 1});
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

// Rows missing, mixed or of another version than before or gen. The storage child writes the
// rates in one transaction: they are all of one version.
int Problems(const TState& before, const TState& after, int gen, bool ratesAsOne, int& lost,
             int& mixed, int& fresh) {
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
    if (ratesAsOne && rateGens.size() > 1)
        ++problems, ++mixed;
    if (after.Rows.size() != before.Rows.size())
        ++problems;
    return problems;
}

// ---- The windows child: a real QIV process driven through its windows --------------------------

class TWindowsChild {
public:
    TWindowsChild(const QString& file, const QString& settingsDir)
        : m_file(file), m_qiv(QDir(settingsDir).filePath(QStringLiteral("QIV.ini")), settingsDir) {}

    // Started on the inventory with its items edited to version gen; false (with the reason)
    // when QIV does not come up with the file open.
    bool Prepare(int gen, QString& reason) {
        if (!m_qiv.Start(m_file)) {
            reason = QStringLiteral("QIV did not open the inventory: ") + m_qiv.LogTail();
            return false;
        }
        const QString edited = m_qiv.Ask(QStringLiteral("items %1 1 %2").arg(gen).arg(kItems));
        if (edited != QLatin1String("done unsaved")) {
            reason = QStringLiteral("editing the items: '%1'").arg(edited);
            return false;
        }
        return true;
    }
    // Sends the whole save: the Items tab, the sub-pages, the code tables.
    void StartSave(int gen) {
        m_answers.clear();
        m_qiv.Send(QStringLiteral("save\nsubpages %1 1 %2\ncodes %1").arg(gen).arg(kSubPageItems));
    }
    // Reads answers until the three steps answered, the process ended or ms passed; true when
    // the three answered.
    bool WaitForSave(qint64 ms) {
        QElapsedTimer clock;
        clock.start();
        while (m_answers.size() < 3 && m_qiv.Process().state() == QProcess::Running &&
               clock.elapsed() < ms) {
            const QString answer = m_qiv.NextAnswer(int(qMax<qint64>(1, ms - clock.elapsed())));
            if (!answer.isEmpty())
                m_answers << answer;
        }
        return m_answers.size() >= 3;
    }
    QStringList Answers() const { return m_answers; }
    QProcess& Process() { return m_qiv.Process(); }
    void Quit() { m_qiv.Quit(); }

private:
    static constexpr int kSubPageItems = 50;

    QString m_file;
    TDrivenQiv m_qiv;
    QStringList m_answers;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return SaveVersion(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                           QByteArray(argv[4]).toUInt());
    QStringList args = app.arguments().mid(1);
    const TChild kind =
        args.removeAll(QStringLiteral("--storage")) ? TChild::Storage : TChild::Windows;
    const int trials = args.isEmpty() ? 100 : args.value(0).toInt();
    const quint32 seed = args.size() > 1 ? args.value(1).toUInt() : 13;
    QRandomGenerator rng(seed);
    InitStorage();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Crash.db3"));
    const QString copyDir = dir.filePath(QStringLiteral("powercut"));
    QDir().mkpath(copyDir);
    const QString copy = QDir(copyDir).filePath(QStringLiteral("Crash.db3"));
    const QString settingsDir = dir.filePath(QStringLiteral("settings"));
    QDir().mkpath(settingsDir);
    QFile::setPermissions(settingsDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TDrivenQiv::WriteQuietSettings(QDir(settingsDir).filePath(QStringLiteral("QIV.ini")));
    MakeInventory(file);

    // One save of version gen, killed killAfterMs after it began (never when the time is
    // longer than the save); the power-cut copy is taken at that moment.
    QString failure;
    auto takePowerCutCopy = [&] {
        for (const char* suffix : {"-wal", "", "-shm"}) QFile::remove(copy + suffix);
        QFile::copy(file, copy);
        QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    };
    auto freezeCopyKill = [&](QProcess& child, bool powerCut) {
        const bool running = child.state() == QProcess::Running;
        // Frozen, the child's files are one moment's image of what it had written, as the
        // disk holds it when the power goes (SQLite syncs the WAL at every commit).
        if (running)
            ::kill(pid_t(child.processId()), SIGSTOP);
        if (powerCut)
            takePowerCutCopy();
        if (running)
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        return !running;
    };
    auto runStorageChild = [&](int gen, qint64 killAfterMs, bool powerCut, bool& finished) {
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
        const qint64 elapsed = clock.elapsed();
        finished = freezeCopyKill(child, powerCut);
        return elapsed;
    };
    auto runWindowsChild = [&](int gen, qint64 killAfterMs, bool powerCut, bool& finished) {
        TWindowsChild child(file, settingsDir);
        if (!child.Prepare(gen, failure)) {
            freezeCopyKill(child.Process(), false);
            finished = true;
            return qint64(0);
        }
        QElapsedTimer clock;
        clock.start();
        child.StartSave(gen);
        finished = child.WaitForSave(killAfterMs);
        const qint64 elapsed = clock.elapsed();
        for (const QString& answer : child.Answers())
            if (answer != QLatin1String("done"))
                failure = QStringLiteral("a save answered '%1'").arg(answer);
        if (!finished) {
            freezeCopyKill(child.Process(), powerCut);
        } else {
            if (powerCut)
                takePowerCutCopy();
            child.Quit();
        }
        return elapsed;
    };
    auto runChild = [&](int gen, qint64 killAfterMs, bool powerCut, bool& finished) {
        return kind == TChild::Windows ? runWindowsChild(gen, killAfterMs, powerCut, finished)
                                       : runStorageChild(gen, killAfterMs, powerCut, finished);
    };

    // A first save that runs to its end gives the length of a save.
    bool finished = false;
    runChild(1, 600000, false, finished);
    // From "saving" to the end of the save.
    bool done = false;
    qint64 saveMs = runChild(2, 600000, false, done);
    TState state = ReadState(file, kind);
    // Every item saved anew; the rows the windows child leaves alone still at version 0.
    int notSaved = 0;
    for (auto it = state.Rows.begin(); it != state.Rows.end(); ++it)
        if (it.value() != 2 && (it.value() != 0 || it.key().startsWith(QLatin1String("items:"))))
            ++notSaved;
    if (!failure.isEmpty() || notSaved > 0) {
        std::printf("crash safety: the first saves did not go through: %s\n",
                    qPrintable(failure.isEmpty()
                                   ? QStringLiteral("%1 rows of another version").arg(notSaved)
                                   : failure));
        return 1;
    }
    const bool ratesAsOne = kind == TChild::Storage;
    int integrityFailures = 0, openFailures = 0, rowsLost = 0, rowsMixed = 0, killed = 0;
    int cutIntegrity = 0, cutOpen = 0, cutLost = 0, cutMixed = 0, trialProblems = 0;
    qint64 freshRows = 0;
    // Saves that end before their kill moment are checked too, but do not count as trials.
    int finishedFirst = 0;
    for (int trial = 0; killed < trials && trial < trials * 5; ++trial) {
        const int gen = 3 + trial;
        const qint64 killAt = qint64(rng.bounded(int(saveMs) + 1));
        failure.clear();
        const qint64 elapsed = runChild(gen, killAt, true, finished);
        // A save that ended first was quicker than the one measured (which may have shared
        // the machine): the kills aim at the quickest save seen.
        if (finished && failure.isEmpty())
            saveMs = qMin(saveMs, elapsed);
        if (!failure.isEmpty()) {
            // QIV could not open what the kill before left, or a save reported an error.
            ++trialProblems;
            ++openFailures;
            std::printf("trial %d: %s\n", trial, qPrintable(failure));
        }
        if (!finished)
            ++killed;
        else
            ++finishedFirst;
        const TState after = ReadState(file, kind);
        int lost = 0, mixed = 0, fresh = 0;
        int problems = Problems(state, after, gen, ratesAsOne, lost, mixed, fresh);
        if (after.Integrity != QLatin1String("ok"))
            ++integrityFailures, ++problems;
        if (!after.Opens)
            ++openFailures, ++problems;
        rowsLost += lost;
        rowsMixed += mixed;
        freshRows += fresh;

        const TState cut = ReadState(copy, kind);
        int cLost = 0, cMixed = 0, cFresh = 0;
        int cutProblems = Problems(state, cut, gen, ratesAsOne, cLost, cMixed, cFresh);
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
        "crash safety (%s): %d trials killed mid-save (%d more saves ended before their "
        "kill), %d rows checked, the quickest whole save %lld ms, %lld rows found saved anew, "
        "integrity failures %d, open failures %d, rows lost %d, rows mixed %d; power-cut "
        "copies: integrity failures %d, open failures %d, rows lost %d, rows mixed %d\n",
        kind == TChild::Windows ? "QIV windows" : "storage layer", killed, finishedFirst,
        int(state.Rows.size()), qint64(saveMs), freshRows, integrityFailures, openFailures,
        rowsLost, rowsMixed, cutIntegrity, cutOpen, cutLost, cutMixed);
    ShutdownStorage();
    return trialProblems == 0 ? 0 : 1;
}
