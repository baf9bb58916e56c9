// A sample of hostile and broken files offered to every entry point that takes a file from the
// user: Open (through the main window), Copy / Back-Up, Import Ref. Table Values, the converter
// and --export-report. None may crash, hang, refuse without a word or change the file (except
// an intact inventory that Open took). The whole campaign is tests/stress/stress_hostilefiles.
#include <QtTest>
#include <memory>

#include "common/HostileCorpus.h"
#include "items/ItemsTestKit.h"

using itemstest::TItemsWindow;

class TestHostileFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyEntryPointCopes() {
        TItemsWindow w;
        const QString corpusFolder = w.Env.Path(QStringLiteral("corpus"));
        const QString work = w.Env.Path(QStringLiteral("work"));
        QDir().mkpath(work);
        // Two rounds of every kind, every awkward name at least once.
        const QList<THostileFile> corpus = MakeHostileCorpus(corpusFolder, 48, 20261215);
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
        QStringList problems;
        for (const THostileFile& file : corpus) {
            // Another connection in the middle of a write transaction.
            std::unique_ptr<TSQLite3Database> holder;
            if (file.Lock) {
                holder = std::make_unique<TSQLite3Database>();
                holder->Open(file.Path);
                holder->Execute(QStringLiteral(
                    "BEGIN IMMEDIATE; UPDATE tblITEMS SET DESCR = 'pending' WHERE ID = 1;"));
            }
            w.Env.Dialogs.Messages.clear();
            const QList<THostileOutcome> outcomes = {
                OfferToOpen(file.Path, open, lastMessage), OfferToCopy(file.Path, work),
                OfferToImport(file.Path, work), OfferToConvert(file.Path, work),
                OfferToExport(file.Path, work)};
            w.Main->CloseInventory();
            for (const THostileOutcome& outcome : outcomes) {
                const QString problem = JudgeOutcome(file, outcome);
                if (!problem.isEmpty())
                    problems << QFileInfo(file.Path).fileName() + QStringLiteral(" (") + file.Kind +
                                    QStringLiteral("): ") + problem;
            }
            if (holder)
                holder->Execute(QStringLiteral("ROLLBACK"));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The window still works: an intact inventory opens after all that.
        const auto intact = std::find_if(corpus.begin(), corpus.end(), [](const THostileFile& f) {
            return f.Kind == QLatin1String("intact");
        });
        QVERIFY(intact != corpus.end());
        QVERIFY(w.Open(intact->Path));
        QVERIFY(w.Grid() != nullptr);
    }
};

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
