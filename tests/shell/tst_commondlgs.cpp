// The shared message boxes, file dialogs, file helpers and size texts.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "common/FakeDialogs.h"
#include "shell/CommonDialogs.h"

namespace {
// Checks the shared dialog functions, file helpers and size texts against fixed expected values.
// Qt Test calls initTestCase first, then each test slot, taking its rows from the slot of the same
// name ending in _data where there is one. The dialog tests set up a FakeDialogs, queue answers in
// it, call the function and then read the recorded requests. The file tests work on real files in
// temporary folders. The default locale is the state that tests share, so a test that changes it
// must put it back.
void WriteFile(const QString& path, int bytes) {
    QFile f(path);
    // A failed open is recorded as a test failure, but QVERIFY returns from this helper only: the
    // calling slot carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}
}  // namespace

class TestCommonDlgs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The size texts below expect a comma between thousands and a point before decimals, whatever
    // the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void byteSizeText_data() {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // A value must have its column's exact type, hence quint64(0): a plain 0 is an int and
        // would be rejected.
        QTest::newRow("zero") << quint64(0) << "0 Bytes";
        QTest::newRow("just below a KB") << quint64(1023) << "1023 Bytes";
        QTest::newRow("one KB") << quint64(1024) << "1.00 KB";
        QTest::newRow("one and a half KB") << quint64(1536) << "1.50 KB";
        QTest::newRow("one MB") << quint64(1048576) << "1.00 MB";
        QTest::newRow("one GB") << (quint64(1) << 30) << "1.00 GB";
        // The cast comes before the shift because an int cannot be shifted by 40. 2500 is above
        // 1024, yet the text stays in TB.
        QTest::newRow("thousands of TB") << (quint64(2500) << 40) << "2,500.00 TB";
    }
    void byteSizeText() {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ByteSizeText(bytes), text);
    }

    void byteSizeTextGroupsThousands_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        // Qt's C locale leaves out group separators by default, so this row requires the grouping
        // to appear all the same.
        QTest::newRow("C locale") << QLocale::c() << "2,500.00 TB";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "2.500,00 TB";
    }
    void byteSizeTextGroupsThousands() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        const QString shown = ByteSizeText(quint64(2500) << 40);
        // Restored before the comparison: a failing QCOMPARE returns at once and would leave the
        // row's locale to later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(shown, text);
    }

    void messageBoxesCarryCaptionButtonsAndDefault_data() {
        // Selects the function in the switch below; 3 is handled by the default branch.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("defaultResult");
        QTest::newRow("error") << 0 << "Error" << QList<int>{mrOk} << int(mrOk);
        QTest::newRow("information") << 1 << "Information" << QList<int>{mrOk} << int(mrOk);
        QTest::newRow("confirm, default No")
            << 2 << "Confirm" << QList<int>{mrYes, mrNo} << int(mrNo);
        QTest::newRow("verify, default Yes")
            << 3 << "Verify" << QList<int>{mrYes, mrNo, mrCancel} << int(mrYes);
    }
    void messageBoxesCarryCaptionButtonsAndDefault() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QList<int>, buttons);
        QFETCH(int, defaultResult);
        FakeDialogs dialogs;
        int result = 0;
        switch (kind) {
            case 0:
                result = ShowError(QStringLiteral("t"));
                break;
            case 1:
                result = ShowInformation(QStringLiteral("t"));
                break;
            case 2:
                // Only the confirm and verify boxes are passed a default. For the other two, the
                // row's mrOk is purely an expectation.
                result = AskConfirm(QStringLiteral("t"), defaultResult);
                break;
            default:
                result = AskVerify(QStringLiteral("t"), defaultResult);
                break;
        }
        // Comes first because it returns on a mismatch, so the indexing below never reaches into
        // an empty list.
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages[0].Caption, caption);
        QCOMPARE(dialogs.Messages[0].Buttons, buttons);
        QCOMPARE(dialogs.Messages[0].DefaultResult, defaultResult);
        // With no answer queued the fake presses Enter: the default button.
        QCOMPARE(result, defaultResult);
    }

    void askSaveFileOverwriteAnsweredNoIsFalse() {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("old.db3"));
        WriteFile(existing, 10);
        FakeDialogs dialogs;
        dialogs.FileAnswers << existing;
        dialogs.MessageAnswers << mrNo;
        QString name = dir.filePath(QStringLiteral("start.db3"));
        QVERIFY(!AskSaveFile(QStringLiteral("Save"), QStringLiteral("Database file (*.db3)|*.db3"),
                             name));
        QCOMPARE(dialogs.MessageTexts(),
                 QStringList{QStringLiteral("File %1 exists.\r\nOverwrite it?").arg(existing)});
        // The name passed in is split: its folder becomes the starting folder and its last part
        // the proposed file name.
        QCOMPARE(dialogs.FileRequests[0].InitialDir, dir.path());
        QCOMPARE(dialogs.FileRequests[0].FileName, QStringLiteral("start.db3"));
        QCOMPARE(dialogs.FileRequests[0].DefaultExt, QStringLiteral("db3"));

        // Second round with the same fake: the same existing file is chosen, but the overwrite
        // question now gets a Yes.
        dialogs.FileAnswers << existing;
        dialogs.MessageAnswers << mrYes;
        QVERIFY(AskSaveFile(QStringLiteral("Save"), QString(), name));
        QCOMPARE(name, existing);
    }

    void askOpenFileStartsInCurrentFolderWithoutAName() {
        FakeDialogs dialogs;
        QString name;
        // With no file answer queued the dialog counts as cancelled, so the result is false and
        // the name stays empty.
        QVERIFY(!AskOpenFile(QStringLiteral("Open"), QString(), name));
        QCOMPARE(dialogs.FileRequests[0].InitialDir, QDir::currentPath());
        QCOMPARE(dialogs.FileRequests[0].Filter, QStringLiteral("All files(*.*)|*.*"));
        QVERIFY(name.isEmpty());
    }

    void qtFiltersFromPairs() {
        // The input alternates label and mask, split by bars; Qt wants one string per pair with
        // the mask in brackets. "*.*" becomes "*", which also matches names without a dot.
        QCOMPARE(QtNameFilters(QStringLiteral("Database file (*.db3)|*.db3|All files(*.*)|*.*")),
                 (QStringList{QStringLiteral("Database file (*.db3)"),
                              QStringLiteral("All files (*)")}));
        QCOMPARE(QtNameFilters(QStringLiteral("Graphic files (*.bmp,*.gif)|*.bmp;*.gif")),
                 QStringList{QStringLiteral("Graphic files (*.bmp *.gif)")});
    }

    void fileHelpersWorkOnPlainFilesOnly() {
        QTemporaryDir source, target;
        WriteFile(source.filePath(QStringLiteral("ITM12-DOC5.pdf")), 100);
        // Shares the start "ITM12" with the other item's files, so a mask that ignored the hyphen
        // would catch it.
        WriteFile(source.filePath(QStringLiteral("ITM120-DOC9.pdf")), 50);
        WriteFile(source.filePath(QStringLiteral("ITM12-DOC7")), 5);  // a copy of "README"
        WriteFile(source.filePath(QStringLiteral(".hidden")), 7);
        QDir(source.path()).mkdir(QStringLiteral("sub"));
        WriteFile(source.filePath(QStringLiteral("sub/inner.txt")), 1000);

        // Sizes: the folder's own entries, not those of its sub-folders.
        QCOMPARE(FileSize(source.filePath(QStringLiteral("ITM12-DOC5.pdf"))), quint64(100));
        QCOMPARE(FileSize(source.filePath(QStringLiteral("missing"))), quint64(0));
        // 100 + 50 + 5 + 7 = 162: the hidden file counts, the 1000 bytes in the sub-folder do not.
        QCOMPARE(FolderSize(source.path()), quint64(162));
        QCOMPARE(FolderSize(source.filePath(QStringLiteral("nothing-here"))), quint64(0));

        WriteFile(target.filePath(QStringLiteral("ITM12-DOC5.pdf")), 3);  // overwritten
        QVERIFY(CopyFilesByMask(source.path(), QStringLiteral("*.*"), target.path()));
        // Hidden files are listed too, so that a wrongly copied ".hidden" would show up here.
        QStringList copied = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
        // Sorting by character code fixes the order: '-' comes before '0', so both ITM12 names
        // precede ITM120.
        copied.sort();
        QCOMPARE(copied,
                 (QStringList{QStringLiteral("ITM12-DOC5.pdf"), QStringLiteral("ITM12-DOC7"),
                              QStringLiteral("ITM120-DOC9.pdf")}));
        QCOMPARE(FileSize(target.filePath(QStringLiteral("ITM12-DOC5.pdf"))), quint64(100));

        // Through a link to the folder nothing is deleted.
        const QString link = target.path() + QStringLiteral("-link");
        QVERIFY(QFile::link(target.path(), link));
        DeleteFilesByMask(link, QStringLiteral("*.*"));
        // With a trailing slash the system follows the link to the folder, so testing this path as
        // it stands would not reveal a link.
        DeleteFilesByMask(link + QLatin1Char('/'), QStringLiteral("*.*"));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 3);
        // Removes the link itself, not the folder. It lies beside the temporary folder, whose own
        // clean-up does not cover it.
        QFile::remove(link);

        // The item mask takes the copies without an extension too, and keeps another item's.
        DeleteFilesByMask(target.path(), QStringLiteral("ITM12-*.*"));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("ITM120-DOC9.pdf")});
    }

    void failedCopiesKeepTheOldFileAndSayWhy() {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("ITM12-IMG7.jpg"));
        WriteFile(target, 42);
        QString error;
        // The source is gone: the copy it was to replace stays whole.
        QVERIFY(!CopyFileReplacing(folder.filePath(QStringLiteral("gone.jpg")), target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(FileSize(target), quint64(42));
        // The old file must be the only one left: a failed copy leaves no partial file beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"ITM12-IMG7.jpg"});

        // A folder copy names the file that could not be copied.
        QTemporaryDir source;
        WriteFile(source.filePath(QStringLiteral("a.txt")), 5);
        WriteFile(source.filePath(QStringLiteral("b.txt")), 5);
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("b.txt")));  // cannot be written over
        QString failure;
        QVERIFY(!CopyFilesByMask(source.path(), QStringLiteral("*.*"), folder.path(), &failure));
        // "a.txt" has nothing in its way, so the message has to name the file that failed, not
        // just the folder.
        QVERIFY2(failure.contains(QStringLiteral("b.txt")), qPrintable(failure));
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file; the
// runner finds the slots through it.
QTEST_MAIN(TestCommonDlgs)
#include "tst_commondlgs.moc"
