// Two QIV instances on one inventory (AllowMultipleInstances): this test's main window and a real
// QIV process (tests/driver) sharing the settings file. Edits saved in one show in the other after
// a refresh; saves from both at once keep every edit and leave a sound file; a lock held past the
// wait is reported in the Error box with the rows left unsaved.
#include <QPushButton>
#include <QtTest>

#include "ItemsTestKit.h"
#include "common/DrivenQiv.h"
#include "items/DetailsPage.h"

using namespace itemstest;

namespace {

constexpr int kItems = 400;

class TTwoInstances {
public:
    TTwoInstances() : Other(W.Env.SettingsFile(), W.Env.Dir.path()) {
        TDrivenQiv::WriteQuietSettings(W.Env.SettingsFile());
        File = MakeInventory(W.Env.Path(QStringLiteral("Shared.db3")), ManyItemsSql(kItems));
    }
    // Both windows on the inventory: this one first, the other started on it.
    bool Open() { return W.Open(File) && Other.Start(File); }

    TItemsWindow W;
    TDrivenQiv Other;
    QString File;
};

}  // namespace

class TestTwoInstances : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsShowInTheOtherAfterARefresh() {
        TTwoInstances t;
        QVERIFY2(t.Open(), qPrintable(t.Other.LogTail()));

        QCOMPARE(t.Other.Ask(QStringLiteral("describe 5 Floor lamp")),
                 QStringLiteral("done unsaved"));
        QCOMPARE(t.Other.Ask(QStringLiteral("save")), QStringLiteral("done"));
        QCOMPARE(t.W.Grid()->CellText(2, t.W.RowOf(5)), QStringLiteral("Item 5"));
        t.W.Main->actTblRefresh->trigger();
        QCOMPARE(t.W.Grid()->CellText(2, t.W.RowOf(5)), QStringLiteral("Floor lamp"));

        QVERIFY(Describe(t.W, 12, QStringLiteral("Desk")));
        t.W.Main->actTblSave->trigger();
        QCOMPARE(t.Other.Ask(QStringLiteral("descr 12")), QStringLiteral("text Item 12"));
        QCOMPARE(t.Other.Ask(QStringLiteral("refresh")), QStringLiteral("done"));
        QCOMPARE(t.Other.Ask(QStringLiteral("descr 12")), QStringLiteral("text Desk"));
        QVERIFY(t.W.Env.Dialogs.Messages.isEmpty());
    }

    // Both save hundreds of rows at once: the one that meets the other's lock waits for it.
    void simultaneousSavesKeepEveryEdit() {
        TTwoInstances t;
        QVERIFY2(t.Open(), qPrintable(t.Other.LogTail()));
        const int half = kItems / 2;
        QCOMPARE(t.Other.Ask(QStringLiteral("items 7 %1 %2").arg(half + 1).arg(kItems)),
                 QStringLiteral("done unsaved"));
        for (int id = 1; id <= half; ++id)
            QVERIFY(Describe(t.W, id, QStringLiteral("mine %1").arg(id)));

        t.Other.Send(QStringLiteral("save"));
        t.W.Main->actTblSave->trigger();
        QCOMPARE(t.Other.NextAnswer(), QStringLiteral("done"));
        QVERIFY2(t.W.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(t.W.Env.Dialogs.MessageTexts().join('|')));
        QVERIFY(t.W.Page()->NoUnsavedChanges);

        QCOMPARE(Text(t.File, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(Text(t.File, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE DESCR = "
                                             "'mine ' || ID AND ID <= %1")
                                  .arg(half)),
                 QString::number(half));
        QCOMPARE(Text(t.File, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE DESCR = "
                                             "'item ' || ID || ' v7' AND MODEL = 'v7' AND ID > %1")
                                  .arg(half)),
                 QString::number(kItems - half));
    }

    // Another program holds its write transaction past the wait: the other QIV says so in the
    // Error box and keeps the edit; once the lock is gone the same save goes through.
    void lockHeldTooLongIsReportedAndTheRowKept() {
        TTwoInstances t;
        QVERIFY2(t.Open(), qPrintable(t.Other.LogTail()));
        QCOMPARE(t.Other.Ask(QStringLiteral("describe 9 Chair")), QStringLiteral("done unsaved"));
        {
            TSQLite3Database holder;
            holder.Open(t.File);
            holder.Execute(
                QStringLiteral("BEGIN IMMEDIATE; UPDATE tblITEMS SET NOTES = 'held' "
                               "WHERE ID = 1;"));
            const QString answer = t.Other.Ask(QStringLiteral("save"));
            QVERIFY2(answer.startsWith(QLatin1String("done errors ")) &&
                         answer.contains(QLatin1String("database is locked")) &&
                         answer.endsWith(QLatin1String(" unsaved")),
                     qPrintable(answer));
            holder.Execute(QStringLiteral("COMMIT"));
        }
        QCOMPARE(Text(t.File, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 9")),
                 QStringLiteral("Item 9"));
        QCOMPARE(t.Other.Ask(QStringLiteral("save")), QStringLiteral("done"));
        QCOMPARE(Text(t.File, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 9")),
                 QStringLiteral("Chair"));
    }
};

QTEST_MAIN(TestTwoInstances)
#include "tst_twoinstances.moc"
