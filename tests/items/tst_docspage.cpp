// The Documents tab: attaching and replacing files (copies in the documents folder), the shown
// name, Save As and View, the document type cell, copies of large files that keep the window
// alive, and a whole round trip: valuation, picture and document saved, closed and reopened.
// The inventory and its folders are outside input: View never runs a copy that is a program,
// and a stored copy name that leads out of the documents folder is never used. Temporary files
// of copies cut off half-way go when the inventory opens again.
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "items/AttachmentFileCopy.h"
#include "items/DocumentsPage.h"
#include "items/ImagesPage.h"
#include "items/ValuesPage.h"
#include "platform/Platform.h"
#include "shell/Settings.h"
#include "storage/RecordTypes.h"

using namespace subpagestest;

namespace {

// Rows 5 and 6 belong to item 12, the item these tests open. Row 9 belongs to item 7 and is there
// to show that the page leaves other items' documents out. None of the rows names a file, so a
// copy exists only after Attach has made one.
const char* const kDocsSql =
    "INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DATE, DESCR, DOCTYPE_ID) VALUES "
    "(5, 12, 2459000.5, 'receipt', 2), (6, 12, 2459001.5, 'manual', 3), (9, 7, 2459001.5, "
    "'other', 1);";

// The inventory name decides the folder: DocsFolder expects the copies of Home.db3 in HomeDocs, so
// the two must change together. Callers check the returned page for null before they use it.
TDocumentsPage* OpenDocs(TItemsWindow& w, const QString& sql = QString::fromLatin1(kDocsSql)) {
    return OpenSubPage<TDocumentsPage>(w, QStringLiteral("Home.db3"), 12, &TMainWindow::actViewDocs,
                                       sql);
}

// Attaches file to row id through the page's own button. The row is focused first because Replace
// works on the current row, and the answer is queued before the click because the file dialog
// takes it while the click is being handled.
void Attach(TItemsWindow& w, TDocumentsPage* page, qint64 id, const QString& file) {
    page->Grid1->FocusCell(1, RowOfID(page->Grid1, id));
    w.Env.Dialogs.FileAnswers.enqueue(file);
    page->btnDocReplace->click();
}

// Holds only for an inventory named Home.db3, as OpenDocs makes it.
QString DocsFolder(TItemsWindow& w) {
    return w.Env.Path(QStringLiteral("HomeDocs"));
}

// A file that cannot be opened gives the same empty result as an empty file, so compare it with
// non-empty content to prove that the file is there.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shell script that, when it runs, leaves "<its path>.ran" beside itself.
bool WriteScript(const QString& path) {
    // "$0" is the path the script was started by, so the mark lands beside the very copy that ran
    // and tells a run of the copy from a run of its source.
    WriteTextFile(path, "#!/bin/sh\ntouch \"$0.ran\"\n");
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// For scripts with a text of their own. The chain stops at the first step that fails, and
// comparing the written size catches a short write.
bool WriteExecutable(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() &&
           f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
}

// Append mode opens the file for writing, which setting its time needs, without cutting off its
// content as plain WriteOnly would.
bool SetModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    return f.open(QIODevice::Append) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

}  // namespace

// Each test makes its own TItemsWindow and inventory. The copy hook, the platform handlers,
// QivPrefs and PATH are shared by the whole process. Where a test sets the hook or PATH, it puts
// them back before its next QVERIFY or QCOMPARE, because a failing check returns from the function
// at once and would leave the change to the tests after it.
class TestDocsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    // Takes row 5 through its whole life: a first file, a replacement with another extension, a
    // replacement that fails, and deletion. Each step builds on the copy the step before left in
    // the folder.
    void attachingCopiesUnderTheRowsName() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        // The header counts as a row: 1 + rows 5 and 6 = 3.
        QCOMPARE(page->Grid1->RowCount(), 3);  // item 7's document is not listed
        QVERIFY(QDir().mkpath(w.Env.Path(QStringLiteral("Docs"))));
        const QString pdf = w.Env.Path(QStringLiteral("Docs/Lamp-receipt-2020.pdf"));
        WriteTextFile(pdf, "%PDF-1.4 receipt");
        Attach(w, page, 5, pdf);
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(w.Env.Dialogs.FileRequests.last().Title, QStringLiteral("Open Document File"));
        // The copy's name is built from the item, the row and the source's extension: item 12, row
        // 5 and ".pdf" give ITM12-DOC5.pdf. The source's own name is kept only in the row.
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.pdf")});
        QCOMPARE(ReadAll(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.pdf"))),
                 QByteArray("%PDF-1.4 receipt"));
        // The label shows a space after each hyphen. The check after this one shows that the
        // stored name is left as it was.
        QCOMPARE(page->lblDocNameValue->text(), QStringLiteral("Lamp- receipt- 2020.pdf"));
        // No save has been triggered yet, so this also shows that attaching writes the row to the
        // file by itself. The folder is stored with its closing slash.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ORIG_FILEDIR, ORIG_FILENAME, DOC_FILENAME "
                                               "FROM tblDOCUMENTS WHERE ID = 5")),
                 w.Env.Path(QStringLiteral("Docs/")) +
                     QStringLiteral("|Lamp-receipt-2020.pdf|ITM12-DOC5.pdf"));
        QCOMPARE(QivPrefs.LastDocDir, w.Env.Path(QStringLiteral("Docs/")));
        WriteTextFile(w.Env.Path(QStringLiteral("scan.jpg")), "jpeg bytes");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("scan.jpg")));
        // The new extension changes the copy's name, so nothing would overwrite the old copy.
        // Comparing the whole list shows that ITM12-DOC5.pdf was removed and not just joined by
        // the .jpg.
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.jpg")});
        // A source that is gone by the time of the copy: reported, nothing changes.
        Attach(w, page, 5, w.Env.Path(QStringLiteral("gone.txt")));
        // The failed copy must leave the earlier state whole: the .jpg copy is still in the folder
        // and its name still in the label, so the old copy may not be given up before the new one
        // has succeeded.
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.jpg")});
        QCOMPARE(page->lblDocNameValue->text(), QStringLiteral("scan.jpg"));
        // Deleting the row at the save deletes its copy.
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QVERIFY(Files(DocsFolder(w)).isEmpty());
    }

    // Rows 5 and 6 get files with different contents, so a button that used the wrong row would
    // show in what Save As writes and in the path View opens.
    void saveAsAndViewUseTheCurrentRowsCopy() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        WriteTextFile(w.Env.Path(QStringLiteral("first.txt")), "first");
        WriteTextFile(w.Env.Path(QStringLiteral("second.txt")), "second");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("first.txt")));
        // A row without a file: View and Save As disabled.
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 6));
        // Called directly, so that the checks below see the buttons as worked out for row 6 and do
        // not depend on when the window next updates them.
        page->EnableControls();
        QVERIFY(!page->btnDocView->isEnabled());
        QVERIFY(!page->btnDocSaveAs->isEnabled());
        Attach(w, page, 6, w.Env.Path(QStringLiteral("second.txt")));
        // EnableControls is not called again here: Replace itself has to bring the buttons up to
        // date.
        QVERIFY(page->btnDocView->isEnabled());
        QCOMPARE(RowOfID(page->Grid1, 6), 2);
        const QString target = w.Env.Path(QStringLiteral("out.txt"));
        w.Env.Dialogs.FileAnswers.enqueue(target);
        page->btnDocSaveAs->click();
        QCOMPARE(w.Env.Dialogs.FileRequests.last().Title, QStringLiteral("SaveAs"));
        // Save As proposes the name the file had when it was attached, not the copy's name
        // ITM12-DOC6.txt.
        QCOMPARE(w.Env.Dialogs.FileRequests.last().FileName, QStringLiteral("second.txt"));
        QCOMPARE(ReadAll(target), QByteArray("second"));
        page->btnDocView->click();
        // What is opened is the copy in the documents folder, not the source the user picked.
        QCOMPARE(w.Env.ShellOpened,
                 QStringList{QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC6.txt"))});
        // A copy that went missing: the Error box, not silence.
        QFile::remove(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC6.txt")));
        page->btnDocView->click();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        // Still the one entry from the first View: the missing copy was noticed before anything
        // reached the shell.
        QCOMPARE(w.Env.ShellOpened.size(), 1);
    }

    // With the real shell: a copy that is a program is refused with the Error box and never
    // runs, whatever the row calls it.
    void viewRefusesAProgramAndNeverRunsIt() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        QVERIFY(WriteScript(w.Env.Path(QStringLiteral("notes.txt"))));
        Attach(w, page, 5, w.Env.Path(QStringLiteral("notes.txt")));
        const QString copy = QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.txt"));
        // The copy of a document never gets the permission from this program; a folder made
        // elsewhere may carry it.
        QVERIFY(!QFileInfo(copy).isExecutable());
        // The name ends in .txt and gives nothing away, so the refusal below can rest only on this
        // permission. It has to be set after Attach, since the copy is made without it.
        QVERIFY(QFile::setPermissions(
            copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(page->lblDocNameValue->text(), QStringLiteral("notes.txt"));
        // Takes out the kit's handler, which only records paths. From here View goes through the
        // real opening code, so a missing refusal would really start something.
        platform::SetShellOpenHandler(nullptr);
        page->btnDocView->click();
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file \"") + QDir::toNativeSeparators(copy) +
                             QStringLiteral("\" is a program. Attached files are only opened "
                                            "with the program for their type, never run.")});
        QCOMPARE(w.Env.Dialogs.Messages.first().Caption, QStringLiteral("Error"));
        // The same script started as a program has run by now; the refused one has not.
        const QString control = w.Env.Path(QStringLiteral("control"));
        QVERIFY(WriteScript(control));
        platform::SetStartProgramHandler(nullptr);
        QVERIFY(platform::StartProgram(control));
        // The control shows that such a script does leave its mark on this machine. Without it the
        // next check would also pass where scripts cannot run at all. It must start after View, so
        // that the refused copy has had at least as long to leave a mark.
        QTRY_VERIFY(QFileInfo::exists(control + QStringLiteral(".ran")));
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".ran")));
    }

    // Launchers and Windows programs are refused by name, with no permission needed: the
    // desktop, Wine or a launcher would run them.
    void viewRefusesLaunchersAndWindowsProgramsByName_data() {
        QTest::addColumn<QString>("name");
        // "run.BAT" is in capitals to show that the extension is compared without regard to case.
        // The other names are in small letters.
        for (const char* name : {"offer.desktop", "setup.exe", "run.BAT", "run.cmd", "old.com",
                                 "setup.msi", "shortcut.lnk"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void viewRefusesLaunchersAndWindowsProgramsByName() {
        QFETCH(QString, name);
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        // Each name gets this same content, so "setup.exe" is no real Windows program and the
        // refusal can only come from the extension.
        WriteTextFile(w.Env.Path(name), "[Desktop Entry]\nType=Application\nExec=true\n");
        Attach(w, page, 5, w.Env.Path(name));
        // suffix() is the part after the last dot with its case kept, so "run.BAT" is expected as
        // ITM12-DOC5.BAT.
        const QString copy =
            QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.") + QFileInfo(name).suffix());
        QVERIFY(!QFileInfo(copy).isExecutable());
        page->btnDocView->click();
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file \"") + QDir::toNativeSeparators(copy) +
                             QStringLiteral("\" is a program. Attached files are only opened "
                                            "with the program for their type, never run.")});
        // The recording handler is still in place in this test, so an empty list shows that the
        // refusal came before the shell was asked.
        QCOMPARE(w.Env.ShellOpened, QStringList());
    }

    // With the real shell and no program set up for the type (no desktop opener at all, or one
    // that knows no program for it): View says why and offers Save As, and starts nothing.
    void viewWithoutAProgramSaysWhyAndOffersSaveAs_data() {
        QTest::addColumn<QString>("opener");      // "": none on the PATH
        QTest::addColumn<QString>("defaultApp");  // what the opener's type query answers
        QTest::addColumn<int>("answer");          // to the offer
        // The first two rows differ only in the answer and lead to the two branches at the end of
        // the test. The third has an opener on the PATH that must still not be started.
        QTest::newRow("no opener, Save As") << QString() << QString() << int(mrYes);
        QTest::newRow("no opener, declined") << QString() << QString() << int(mrNo);
        QTest::newRow("no program for the type")
            << QStringLiteral("xdg-open") << QString() << int(mrYes);
    }

    // The document is attached under the normal PATH. Only the View click runs under the test's
    // own PATH, and its results are checked once the old one is back.
    void viewWithoutAProgramSaysWhyAndOffersSaveAs() {
        QFETCH(QString, opener);
        QFETCH(QString, defaultApp);
        QFETCH(int, answer);
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        WriteTextFile(w.Env.Path(QStringLiteral("receipt.txt")), "paid");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("receipt.txt")));
        const QString copy = QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.txt"));

        // A PATH of its own: the desktop's opener and its type query, as scripts that leave
        // what they were asked beside themselves.
        const QString bin = w.Env.Path(QStringLiteral("bin"));
        // The folder is made even when no opener goes into it: PATH then leads to an empty folder,
        // and the opener installed on the test machine cannot be found.
        QVERIFY(QDir().mkpath(bin));
        const QString opened = w.Env.Path(QStringLiteral("opened"));
        if (!opener.isEmpty()) {
            // Writes its first argument to the file "opened", so that file exists only if the
            // opener was started. Both scripts keep to commands the shell has built in, because
            // the PATH they run under offers no others.
            QVERIFY(WriteExecutable(bin + QStringLiteral("/xdg-open"),
                                    "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.toUtf8() + "'\n"));
            // Only "query default" gets an answer. The closing "exit 0" keeps any other question
            // from looking like a failed program, since the test in brackets would otherwise set
            // the exit code.
            QVERIFY(WriteExecutable(bin + QStringLiteral("/xdg-mime"),
                                    "#!/bin/sh\n[ \"$1 $2\" = 'query default' ] && echo '" +
                                        defaultApp.toUtf8() + "'\nexit 0\n"));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin));
        platform::SetShellOpenHandler(nullptr);
        const QString saved = w.Env.Path(QStringLiteral("elsewhere.txt"));
        // The message answer is used first, then the file answer. When the offer is declined the
        // file answer stays in the queue, and the checks below show that no file dialog asked for
        // it.
        w.Env.Dialogs.MessageAnswers.enqueue(answer);
        w.Env.Dialogs.FileAnswers.enqueue(saved);
        // Attach has already made a file request, so the checks compare with this count and not
        // with zero.
        const int fileRequests = w.Env.Dialogs.FileRequests.size();
        page->btnDocView->click();
        qputenv("PATH", path);

        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file \"") + QDir::toNativeSeparators(copy) +
                             QStringLiteral("\" could not be opened: no program is set up to "
                                            "open this type of file (plain text document)."
                                            "\r\n\r\nSave a copy of it with Save As, to open it "
                                            "with a program of your choice?")});
        QCOMPARE(w.Env.Dialogs.Messages.first().Buttons, (QList<int>{mrYes, mrNo}));
        // Holds with an opener on the PATH too: the missing program has to be found by asking for
        // the type, not by trying to open the file.
        QVERIFY(!QFileInfo::exists(opened));
        if (answer == mrYes) {
            QCOMPARE(w.Env.Dialogs.FileRequests.size(), fileRequests + 1);
            QCOMPARE(w.Env.Dialogs.FileRequests.last().FileName, QStringLiteral("receipt.txt"));
            QCOMPARE(ReadAll(saved), QByteArray("paid"));
        } else {
            QCOMPARE(w.Env.Dialogs.FileRequests.size(), fileRequests);
            QVERIFY(!QFileInfo::exists(saved));
        }
    }

    // DOC_FILENAME comes from the file: a name with a separator, "..", or an absolute path is
    // refused by View and Save As and deletes nothing with its row; Replace writes a sound name.
    void storedNamesThatLeaveTheFolderAreRefused_data() {
        // On Linux a backslash and a colon are ordinary characters in a file name, yet
        // "..\evil.sh" and "C:evil.sh" must be refused as well. The check therefore cannot lean on
        // the path rules of the platform it runs on.
        QTest::addColumn<QString>("name");  // "%1": the test's folder
        QTest::newRow("up and out") << QStringLiteral("../evil.sh");
        QTest::newRow("two up") << QStringLiteral("../../evil.sh");
        QTest::newRow("absolute") << QStringLiteral("%1/evil.sh");
        QTest::newRow("sub folder") << QStringLiteral("sub/evil.sh");
        QTest::newRow("backslashes") << QStringLiteral("..\\evil.sh");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("drive") << QStringLiteral("C:evil.sh");
    }
    void storedNamesThatLeaveTheFolderAreRefused() {
        QFETCH(QString, name);
        TItemsWindow w;
        // The test's folder is known only at run time. arg() is called only for a name that has
        // the marker, because Qt prints a warning when there is none to replace.
        const QString stored =
            name.contains(QLatin1String("%1")) ? name.arg(w.Env.Dir.path()) : name;
        // Both rows of item 12 get the bad name: row 5 is for View, Save As and deletion, row 6
        // for Replace. arg() applies to the UPDATE text alone, before the two parts are joined.
        TDocumentsPage* page =
            OpenDocs(w, QString::fromLatin1(kDocsSql) +
                            QStringLiteral("UPDATE tblDOCUMENTS SET ORIG_FILENAME = 'notes.txt', "
                                           "DOC_FILENAME = '%1' WHERE ID IN (5, 6);")
                                .arg(stored));
        QVERIFY(page);
        // The files such names lead to, outside the folder or below it.
        const QStringList outside = {w.Env.Path(QStringLiteral("evil.sh")),
                                     QDir(DocsFolder(w)).filePath(QStringLiteral("sub/evil.sh"))};
        // Has to come before the scripts are written, since writing a file does not create the
        // folder it lies in.
        QVERIFY(QDir(DocsFolder(w)).mkpath(QStringLiteral("sub")));
        for (const QString& f : outside) QVERIFY(WriteScript(f));
        const QString refusal = QStringLiteral("The file name \"") + stored +
                                QStringLiteral(
                                    "\" stored for this row is not a plain name inside "
                                    "the folder \"") +
                                QDir::toNativeSeparators(DocsFolder(w)) +
                                QStringLiteral("\", so it is not used.");
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 5));
        page->EnableControls();
        // Any stored name enables the button. A bad one is refused only at the click, which is
        // what lets the user see the reason.
        QVERIFY(page->btnDocView->isEnabled());
        page->btnDocView->click();
        QVERIFY(w.Env.ShellOpened.isEmpty());
        page->btnDocSaveAs->click();
        // Save As refuses before it asks for a target, so no file dialog appears.
        QVERIFY(w.Env.Dialogs.FileRequests.isEmpty());
        // The same text twice, once from View and once from Save As.
        QCOMPARE(w.Env.Dialogs.MessageTexts(), QStringList(2, refusal));
        // Replace builds the copy's name itself: the row gets a sound one, nothing else moves.
        WriteTextFile(w.Env.Path(QStringLiteral("new.txt")), "new");
        Attach(w, page, 6, w.Env.Path(QStringLiteral("new.txt")));
        // Still the two messages from before: Replace does not complain about the old name, it
        // only gives the row a new one.
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(
            Text(w.File(), QStringLiteral("SELECT DOC_FILENAME FROM tblDOCUMENTS WHERE ID = 6")),
            QStringLiteral("ITM12-DOC6.txt"));
        // Deleting the row: the row goes, the file its name leads to stays.
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 5));
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        // The third refusal comes from the save, which reports the name it will not delete. The
        // report does not hold up the deletion of the row itself.
        QCOMPARE(w.Env.Dialogs.MessageTexts(), QStringList(3, refusal));
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblDOCUMENTS WHERE ID = 5")),
                 QStringLiteral("0"));
        for (const QString& f : outside) {
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
            QVERIFY(!QFileInfo::exists(f + QStringLiteral(".ran")));
        }
        // Row 6's new copy is the only file directly in the folder. The script in "sub" is not
        // listed here and was checked just above.
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC6.txt")});
    }

    // A copy cut off half-way (the program killed) leaves its temporary file; the next opening of
    // the inventory removes it, and nothing that this program did not make or that a running
    // copy may still be writing.
    void leftoversOfCutOffCopiesGoWhenTheInventoryOpens() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        const QString docs = DocsFolder(w);
        const QString images = w.Env.Path(QStringLiteral("HomeImages"));
        // The temporary names a real copy uses, seen while it runs.
        QStringList seen;
        // Runs while the copy is under way and notes each temporary file it finds. The source has
        // to stay small: a copy of several chunks could note the same name more than once, and the
        // comparison below expects it exactly once.
        FileCopyChunkHook = [&seen, docs] {
            for (const QString& f : Files(docs))
                if (f.startsWith(QLatin1Char('~')))
                    seen << f;
        };
        WriteTextFile(w.Env.Path(QStringLiteral("Receipt.pdf")), "%PDF-1.4 receipt");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("Receipt.pdf")));
        FileCopyChunkHook = nullptr;
        QCOMPARE(seen, QStringList{QStringLiteral("~ITM12-DOC5.pdf.part")});
        const QString file = w.File();
        // Closed before the files are planted, so that it is the opening further down that has to
        // deal with them.
        w.Main->CloseInventory();

        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        // Names of the program's own form: "~", the item and row, an extension or none, then
        // ".part", with DOC in the documents folder and IMG in the pictures folder.
        const QStringList gone = {QDir(docs).filePath(seen.first()),
                                  QDir(docs).filePath(QStringLiteral("~ITM12-DOC6.part")),
                                  QDir(images).filePath(QStringLiteral("~ITM7-IMG8.jpg.part"))};
        // Each of these breaks one part of that form: no item and row, something after ".part",
        // the other folder's kind of name, or a place outside both folders.
        const QStringList kept = {
            QDir(docs).filePath(QStringLiteral("~notes.txt.part")),
            QDir(docs).filePath(QStringLiteral("~ITM12-DOC5.pdf.part.bak")),
            QDir(docs).filePath(QStringLiteral("~ITM12-IMG5.pdf.part")),  // not a documents name
            QDir(images).filePath(QStringLiteral("~ITM12-DOC5.pdf.part")),
            w.Env.Path(QStringLiteral("~ITM12-DOC5.pdf.part")),  // beside the inventory
        };
        for (const QString& f : gone + kept) {
            WriteTextFile(f, "half a copy");
            // The files to be kept are aged as well. Were they young, their age alone could save
            // them and the test would say nothing about names and folders.
            QVERIFY(SetModified(f, old));
        }
        // Young: another instance may be writing it right now.
        const QString young = QDir(docs).filePath(QStringLiteral("~ITM12-DOC9.txt.part"));
        WriteTextFile(young, "being written");
        QVERIFY(w.Open(file));
        // Checked as soon as Open returns, so the removal has to be finished by then.
        for (const QString& f : gone) QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
        for (const QString& f : kept + QStringList{young})
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
        // The finished copy belongs to the same row as one of the removed leftovers and must not
        // go with it.
        QVERIFY(QFileInfo::exists(QDir(docs).filePath(QStringLiteral("ITM12-DOC5.pdf"))));
    }

    // A link planted under a copy's temporary name is replaced, never written through.
    void aPlantedTemporaryLinkIsNotFollowed() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        const QString victim = w.Env.Path(QStringLiteral("victim.txt"));
        WriteTextFile(victim, "keep me");
        // The link has to bear the exact temporary name that attaching a .txt file to row 5 uses.
        // If that naming changes, change it here too, or the test passes without touching the
        // link.
        QVERIFY(QFile::link(victim,
                            QDir(DocsFolder(w)).filePath(QStringLiteral("~ITM12-DOC5.txt.part"))));
        WriteTextFile(w.Env.Path(QStringLiteral("notes.txt")), "notes");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("notes.txt")));
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        // Writing through the link would have put "notes" into this file.
        QCOMPARE(ReadAll(victim), QByteArray("keep me"));
        QCOMPARE(ReadAll(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.txt"))),
                 QByteArray("notes"));
        // Matching content is not enough: had the link been renamed into place, the copy would
        // read correctly and still lead to the victim file.
        QVERIFY(
            !QFileInfo(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.txt"))).isSymLink());
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.txt")});
    }

    // Follows a new row from its default values through the editing of its type and description to
    // the file, with the save reached through the question that Refresh asks.
    void addingEnablesSaveAndTheTypeCellSaves() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        w.Main->actRowAdd->trigger();
        // The header, the two rows of item 12 and the new one.
        QCOMPARE(page->Grid1->RowCount(), 4);
        QVERIFY(w.Main->actTblSave->isEnabled());
        const int row = page->Grid1->Row();
        QCOMPARE(page->Grid1->CellText(3, row), QStringLiteral("!_NS"));
        QCOMPARE(page->Grid1->CellText(1, row), SubGridDateText(TodayDate()));
        QVERIFY(page->Grid1->FocusCell(3, row));
        // The combo box is the cell's editor and is fetched only once edit mode is on. A cell with
        // another kind of editor makes the cast give null, which the next check catches.
        page->Grid1->SetEditorMode(true);
        auto* combo = qobject_cast<QComboBox*>(page->Grid1->Editor());
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(QStringLiteral("MANUAL")));
        // Leaving edit mode is what hands the choice over to the cell.
        page->Grid1->SetEditorMode(false);
        QVERIFY(EditCell(page->Grid1, 2, row, QStringLiteral("warranty")));
        // Queued first, because Refresh asks its question before the trigger returns.
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actTblRefresh->trigger();
        QCOMPARE(
            w.Env.Dialogs.MessageTexts(),
            QStringList{QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?")});
        // The list shows type names but the row stores the ID: MANUAL is kept as 3.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT DESCR, DOCTYPE_ID FROM tblDOCUMENTS WHERE "
                                               "DESCR = 'warranty'")),
                 QStringLiteral("warranty|3"));
    }

    void aLargeCopyKeepsTheWindowAlive() {
        TItemsWindow w;
        TDocumentsPage* page = OpenDocs(w);
        QVERIFY(page);
        const QString big = w.Env.Path(QStringLiteral("big.bin"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 1 << 20 bytes are 1 MiB, so twelve blocks make the 12 << 20 = 12,582,912 bytes
            // expected of the copy at the end.
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 12; ++i) f.write(block);
        }
        // Each chunk takes a while; the main thread must keep turning meanwhile.
        FileCopyChunkHook = [] { QThread::msleep(60); };
        int ticks = 0;
        bool progressShown = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            // Looked for from the timer, since the dialog is up only while the copy runs and
            // Attach does not return before the copy is done.
            if (auto* p = QApplication::activeModalWidget(); p && qobject_cast<QProgressDialog*>(p))
                progressShown = true;
        });
        timer.start();
        Attach(w, page, 5, big);
        timer.stop();
        FileCopyChunkHook = nullptr;
        // A timer fires only while its thread handles events, so a blocked main thread would leave
        // the count near zero. More than 20 ticks at 10 ms need over 200 ms of live window, which
        // four chunks of 60 ms already provide.
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
        QVERIFY(progressShown);
        QCOMPARE(QFileInfo(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.bin"))).size(),
                 qint64(12 << 20));
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.bin")});
    }

    void aValuationPictureAndDocumentSurviveReopening() {
        TItemsWindow w;
        TDocumentsPage* docs = OpenDocs(w, QString());
        QVERIFY(docs);
        const QString file = w.File();
        w.Main->actRowAdd->trigger();
        // The program gives out the ID, so it is read from the grid and used again for the file
        // name expected at the end.
        const qint64 docID = docs->Grid1->RowID(docs->Grid1->Row());
        WriteTextFile(w.Env.Path(QStringLiteral("Manual.pdf")), "%PDF-1.4 manual");
        Attach(w, docs, docID, w.Env.Path(QStringLiteral("Manual.pdf")));
        w.Main->actTblSave->trigger();

        auto* images = ShowTab<TImagesPage>(w, w.Main->actViewImages);
        QVERIFY(images);
        w.Main->actRowAdd->trigger();
        const qint64 imgID = images->Grid1->RowID(images->Grid1->Row());
        images->Grid1->FocusCell(1, images->Grid1->Row());
        w.Env.Dialogs.FileAnswers.enqueue(
            WritePicture(w.Env.Path(QStringLiteral("Lamp.png")), 400, 300));
        images->btnImageReplace->click();

        auto* values = ShowTab<TValuesPage>(w, w.Main->actViewValues);
        QVERIFY(values);
        w.Main->actRowAdd->trigger();
        QVERIFY(EditCell(values->Grid1, 3, values->Grid1->Row(), QStringLiteral("250.5")));
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());

        w.Main->CloseInventory();
        // The pages go when the inventory closes, so the old pointers must not be used again. All
        // three pages are looked up afresh after the opening below.
        QVERIFY(!w.Main->findChild<TImagesPage*>());
        QVERIFY(w.Open(file));
        w.Select(12);
        w.Main->actViewImages->trigger();
        images = w.Main->findChild<TImagesPage*>();
        // Row 0 is the header, so row 1 is the first picture.
        QCOMPARE(images->Grid1->RowID(1), imgID);
        images->Grid1->FocusCell(1, 1);
        images->EnableControls();
        QCOMPARE(images->lblImageNameValue->text(), QStringLiteral("Lamp.png"));
        // The thumbnail keeps the picture's proportions: 400 x 300 scaled to a width of 100 gives
        // 100 x 75.
        QCOMPARE(images->img1->pixmap().size(), QSize(100, 75));
        w.Main->actViewDocs->trigger();
        docs = w.Main->findChild<TDocumentsPage*>();
        docs->Grid1->FocusCell(1, 1);
        docs->EnableControls();
        QCOMPARE(docs->lblDocNameValue->text(), QStringLiteral("Manual.pdf"));
        w.Main->actViewValues->trigger();
        values = w.Main->findChild<TValuesPage*>();
        QCOMPARE(values->Grid1->CellText(3, 1, false), QStringLiteral("250.5"));
        QCOMPARE(Files(w.Env.Path(QStringLiteral("HomeImages"))),
                 QStringList{QStringLiteral("ITM12-IMG%1.png").arg(imgID)});
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC%1.pdf").arg(docID)});
    }

    void theStartTabSwitchesOpenTheThreeTabs() {
        TItemsWindow w;
        // Set before Open, because the switches take effect while the inventory opens.
        QivPrefs.TabOpenOnStartValues = true;
        QivPrefs.TabOpenOnStartImages = true;
        QivPrefs.TabOpenOnStartDocs = true;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Start.db3")),
                                     QString::fromLatin1(kTwoItemsSql))));
        QVERIFY(w.Main->findChild<TValuesPage*>());
        QVERIFY(w.Main->findChild<TImagesPage*>());
        QVERIFY(w.Main->findChild<TDocumentsPage*>());
        // The Items tab and the three opened with it. Index 0 in the next check means that the
        // Items tab stays in front.
        QCOMPARE(w.Main->PageControl1->count(), 4);
        QCOMPARE(w.Main->PageControl1->currentIndex(), 0);
        // Going to a tab shows the item picked on the Items tab.
        w.Select(7);
        // This page was opened before item 7 was picked, so it has to follow the selection when
        // its tab is shown. The count below shows that the tab is used again and not opened a
        // second time.
        auto* values = ShowTab<TValuesPage>(w, w.Main->actViewValues);
        QCOMPARE(values->lblIDvalue->text(), QStringLiteral("7"));
        QCOMPARE(w.Main->PageControl1->count(), 4);
    }

    void editsSurviveTheBoundedCache() {
        TItemsWindow w;
        // The recursive query counts from 1 to 40 and makes one document of item 12 for each
        // number.
        TDocumentsPage* page = OpenDocs(
            w, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 40) INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DESCR) "
                              "SELECT i, 12, 'doc' || i FROM n;"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        // Rows 1 to 40 lie below the header. Each text carries the row's ID and not its position,
        // so the final check does not depend on how the grid sorts.
        for (int row = 1; row < 41; ++row)
            QVERIFY(EditCell(grid, 2, row, QStringLiteral("new %1").arg(grid->RowID(row))));
        // Painting row after row makes the page ask for records all over the grid. A cache that
        // dropped edited ones to make room would lose changes here.
        for (int row = 1; row < 41; ++row) {
            grid->ScrollToCell(1, row);
            grid->repaint();
        }
        // One pinned record for each edited row: unsaved edits are held whatever the cache's limit
        // is.
        QCOMPARE(DocsCache().PinnedCount(), 40);
        w.Main->actTblSave->trigger();
        // Each row is compared with its own ID, so an edit that was lost or written to another row
        // lowers the count.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblDOCUMENTS WHERE DESCR = "
                                               "'new ' || ID")),
                 QStringLiteral("40"));
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDocsPage)
#include "tst_docspage.moc"
