// The hostile-file campaign: writes a corpus of broken, hostile and awkwardly named inventory
// files (1,200 by default) and offers each to Open (the main window), Copy / Back-Up, Import
// Ref. Table Values, the converter and --export-report (in this process, and every 25th file
// also through a real QIV process). Locked files are held by another process in a write
// transaction. Prints every problem and one summary line; exits 1 when there was a problem.
//   stress_hostilefiles [COUNT [SEED]]
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <thread>

#include "common/HostileCorpus.h"
#include "items/ItemsTestKit.h"

using itemstest::TItemsWindow;

namespace {

// The lock holder: another process in the middle of a write transaction on file.
int HoldLock(const QString& file, bool exclusive) {
    TSQLite3Database db;
    db.Open(file);
    db.Execute(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    db.Execute(QStringLiteral("UPDATE tblITEMS SET DESCR = 'pending' WHERE ID = 1"));
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    // Until the campaign closes our standard input.
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}

// Ends the campaign (naming the file) when one offer hangs.
std::atomic<qint64> g_started{0};
std::atomic<bool> g_running{true};
QByteArray g_current;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return HoldLock(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "x") == 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1200;
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : 20261215;

    std::thread watchdog([] {
        while (g_running) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const qint64 started = g_started;
            if (started && QDateTime::currentMSecsSinceEpoch() - started > 120000) {
                std::fprintf(stderr, "HANG on %s\n", g_current.constData());
                std::_Exit(3);
            }
        }
    });

    TItemsWindow w;
    const QString corpusFolder = w.Env.Path(QStringLiteral("corpus"));
    const QString work = w.Env.Path(QStringLiteral("work"));
    QDir().mkpath(work);
    const QList<THostileFile> corpus = MakeHostileCorpus(corpusFolder, count, seed);
    // Every question is answered No: the user agrees to no change (the conversion included).
    auto open = [&w](const QString& file) {
        w.Env.Dialogs.MessageAnswers.clear();
        for (int i = 0; i < 4; ++i) w.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        return w.Open(file);
    };
    auto lastMessage = [&w]() {
        const QString text =
            w.Env.Dialogs.Messages.isEmpty() ? QString() : w.Env.Dialogs.Messages.last().Text;
        w.Env.Dialogs.Messages.clear();
        return text;
    };

    QTextStream out(stdout);
    int problems = 0, offers = 0, processes = 0, locked = 0, hangs = 0, crashes = 0;
    qint64 slowest = 0;
    QString slowestWhat;
    for (int i = 0; i < corpus.size(); ++i) {
        const THostileFile& file = corpus[i];
        g_current = file.Path.toLocal8Bit();
        QProcess holder;
        if (file.Lock) {
            ++locked;
            holder.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--hold"), file.Path,
                          i % 2 ? QStringLiteral("x") : QStringLiteral("i")});
            if (!holder.waitForReadyRead(10000))
                out << "could not lock " << file.Path << "\n";
        }
        g_started = QDateTime::currentMSecsSinceEpoch();
        QList<THostileOutcome> outcomes = {
            OfferToOpen(file.Path, open, lastMessage), OfferToCopy(file.Path, work),
            OfferToImport(file.Path, work), OfferToConvert(file.Path, work),
            OfferToExport(file.Path, work)};
        w.Main->CloseInventory();
        if (i % 25 == 0) {
            // The real command line, in its own process.
            THostileOutcome real;
            real.Operation = QStringLiteral("QIV --export-report");
            const TFileSnapshot before = SnapshotOf(file.Path);
            QProcess qiv;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QIV_INI"), w.Env.SettingsFile());
            qiv.setProcessEnvironment(env);
            qiv.start(QStringLiteral(QIV_BIN_DIR "/QIV"),
                      {QStringLiteral("--export-report"), QStringLiteral("frmReport030A"),
                       QStringLiteral("--output"), work + QStringLiteral("/real.pdf"), file.Path});
            QElapsedTimer clock;
            clock.start();
            if (!qiv.waitForFinished(60000)) {
                // Where it hangs, for the report.
                QProcess gdb;
                gdb.start(QStringLiteral("gdb"),
                          {QStringLiteral("-p"), QString::number(qiv.processId()),
                           QStringLiteral("-batch"), QStringLiteral("-ex"),
                           QStringLiteral("thread apply all bt 12")});
                gdb.waitForFinished(60000);
                qiv.kill();
                qiv.waitForFinished();
                real.Message = QStringLiteral("hung; stderr: ") +
                               QString::fromLocal8Bit(qiv.readAllStandardError()).right(400) +
                               QStringLiteral("\nstacks:\n") +
                               QString::fromLocal8Bit(gdb.readAllStandardOutput()).right(3000);
                real.Escaped = true;
                ++hangs;
            } else if (qiv.exitStatus() != QProcess::NormalExit) {
                ++crashes;
                real.Escaped = true;
                real.Message = QStringLiteral("crashed: ") +
                               QString::fromLocal8Bit(qiv.readAllStandardError());
            } else {
                real.Accepted = qiv.exitCode() == 0;
                real.Message = QString::fromLocal8Bit(qiv.readAllStandardError()).trimmed();
            }
            real.Millis = clock.elapsed();
            real.Changed = !(SnapshotOf(file.Path) == before);
            outcomes << real;
            ++processes;
        }
        g_started = 0;
        if (file.Lock) {
            holder.closeWriteChannel();
            if (!holder.waitForFinished(10000))
                holder.kill();
        }
        for (const THostileOutcome& outcome : outcomes) {
            ++offers;
            if (outcome.Millis > slowest) {
                slowest = outcome.Millis;
                slowestWhat = outcome.Operation + QStringLiteral(" of ") + file.Kind;
            }
            const QString problem = JudgeOutcome(file, outcome);
            if (problem.isEmpty())
                continue;
            ++problems;
            out << QFileInfo(file.Path).fileName() << " (" << file.Kind << "): " << problem << "\n";
            out.flush();
        }
    }
    g_running = false;
    watchdog.join();
    out << "hostile files: " << corpus.size() << " files (" << locked
        << " locked by another process), " << offers << " offers (" << processes
        << " through a real QIV), problems " << problems << ", crashes " << crashes << ", hangs "
        << hangs << ", slowest " << slowest << " ms (" << slowestWhat << ")\n";
    return problems == 0 ? 0 : 1;
}
