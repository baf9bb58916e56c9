// The Reports tab's options of the schedules and the labels, and the tab in the default main
// window: the Preview button in sight whichever report is chosen.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportPages.h"
#include "reports/ReportPreviewDialog.h"
#include "reports/ReportsPage.h"
#include "reports/ReportsTestKit.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "storage/InventoryDatabase.h"

using namespace rpttest;

namespace {

// Drives the real controls of the Reports tab, found by object name, and checks the report
// parameters they write, the layout they make in a 1000 x 700 window and the PDFs the preview
// saves from them. A test chooses a report in the list, works the controls as a user would, then
// reads the result from the report catalogue, the widgets' geometry or pdfinfo. The preview is
// modal, so a timer armed before the click has to operate and close it. The code lists, the
// catalogue and SelectedReport are global, so they are put back before each test.
void ClearLists() {
    for (TCodeList* list :
         {&CategoriesList(), &ConditionsList(), &DocTypesList(), &LocationsList(), &OwnersList(),
          &SubCategoriesList(), &ValEscTypesList(), &ValTypesList()})
        list->Clear();
}

// Changing the list's current item is what makes the page take the report; the last check shows
// that SelectedReport followed at once. The count check also keeps first() off an empty list. A
// failed check returns from this helper only, so the calling test is marked failed but runs on.
void Choose(QWidget* page, const QString& title) {
    auto* list = page->findChild<QListWidget*>("lstRpts");
    const auto items = list->findItems(title, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->setCurrentItem(items.first());
    QCOMPARE(SelectedReport->Title(), title);
}

// Looks at every depth below the page, for a match of both type and name. A miss ends the whole
// run through qFatal, so callers use the pointer without a check.
template <class T>
T* Find(QWidget* page, const char* name) {
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Saves the preview's PDF once the report is complete, then closes the preview.
struct TSavingProbe : QObject {
    // Stays -1 if no finished preview was ever met, which no expected page count can equal.
    int Pages = -1;
    // Call this before the click that opens the preview: that click returns only when the dialog
    // has closed, so the timer must already be waiting to fire inside the dialog's own event loop.
    void Arm() {
        QTimer::singleShot(0, this, [this] { Look(0); });
    }
    void Look(int tries) {
        auto* dialog = qobject_cast<TReportPreviewDialog*>(QApplication::activeModalWidget());
        // Covers both a preview not yet open (the cast gives null) and one still building its
        // pages. 250 retries 20 ms apart allow about five seconds.
        if (!dialog || dialog->IsWorking()) {
            if (tries < 250)
                QTimer::singleShot(20, this, [this, tries] { Look(tries + 1); });
            return;
        }
        Pages = dialog->PageCount();
        // Saves through the toolbar's own action. The file name comes from
        // env.Dialogs.FileAnswers, which the test fills beforehand.
        for (QAction* a : dialog->findChild<QToolBar*>()->actions())
            if (a->objectName() == "actSavePdf")
                a->trigger();
        // Ends the modal loop, and so lets the test's click on Preview return.
        dialog->reject();
    }
};

}  // namespace

class TestReportOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        ClearLists();
        ResetReportCatalogue();
        SelectedReport = nullptr;
    }
    void cleanup() { ClearLists(); }
    void scheduleAndLabelOptionsWriteIntoTheReport();
    void previewInSightAtTheDefaultWindowSize();
    void previewSavesTheScheduleAndTheLabels();
};

void TestReportOptions::scheduleAndLabelOptionsWriteIntoTheReport() {
    TQivTestEnv env;
    TReportsPage page(nullptr, TPageParams());
    page.resize(1000, 650);
    page.show();
    // isVisible() is true only when all the parents are shown too, so the visibility checks below
    // mean something only after this.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Choose(&page, "Full Details by Location - All");
    QVERIFY(!Find<QGroupBox>(&page, "grpSchedule")->isVisible());
    QVERIFY(!Find<QGroupBox>(&page, "grpLabels")->isVisible());
    QVERIFY(Find<QCheckBox>(&page, "chkIncludeImages")->isVisible());

    Choose(&page, "Insurance Schedule by Location");
    QVERIFY(Find<QGroupBox>(&page, "grpSchedule")->isVisible());
    QVERIFY(!Find<QGroupBox>(&page, "grpLabels")->isVisible());
    auto* current = Find<QCheckBox>(&page, "chkCurrentOnly");
    QVERIFY(current->isChecked());  // current items by default
    auto* holder = Find<QLineEdit>(&page, "edtPolicyHolder");
    QVERIFY(holder->text().isEmpty());
    // Beside the Preview button: what the cover still lacks.
    auto* notice = Find<QLabel>(&page, "lblPolicyNotice");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QString("The cover has no policy holder, address or policy number."));
    // The notice follows the typing itself, with no need to leave the field. It goes from three
    // missing parts to two, to one, and then to an empty text.
    QTest::keyClicks(holder, "Ann Example");
    QCOMPARE(notice->text(), QString("The cover has no address or policy number."));
    QTest::keyClicks(Find<QLineEdit>(&page, "edtPolicyAddress"), "1 High Street");
    QCOMPARE(notice->text(), QString("The cover has no policy number."));
    QTest::keyClicks(Find<QLineEdit>(&page, "edtPolicyNumber"), "POL-42");
    QVERIFY(notice->text().isEmpty());
    auto* pictures = Find<QSpinBox>(&page, "spnPicturesPerItem");
    QCOMPARE(pictures->value(), 2);
    // From 2 the presses give 3, then 4, and the third changes nothing.
    for (int i = 0; i < 3; ++i) QTest::keyClick(pictures, Qt::Key_Up);
    QCOMPARE(pictures->value(), 4);  // four at most
    // A check box reacts only on its indicator and text, so the click goes near the left edge; the
    // middle of a stretched box could miss both.
    QTest::mouseClick(current, Qt::LeftButton, {}, QPoint(8, current->height() / 2));
    auto* paper = Find<QComboBox>(&page, "cbbPaperSize");
    QCOMPARE(paper->currentText(), QString("Automatic"));
    paper->setCurrentIndex(paper->findText("Letter"));
    // A reference into the catalogue: the edits have arrived there without any apply step or
    // preview.
    const TReportParams& p = FindReport("frmReport071")->Params;
    QCOMPARE(p.PolicyHolder, QString("Ann Example"));
    QCOMPARE(p.PolicyAddress, QString("1 High Street"));
    QCOMPARE(p.PolicyNumber, QString("POL-42"));
    QVERIFY(!p.CurrentOnly);
    QCOMPARE(p.PaperSize, QString("Letter"));
    QCOMPARE(p.PicturesPerItem, 4);

    // The other schedule keeps its own values; coming back shows the first one's again.
    Choose(&page, "Insurance Schedule by Owner");
    // The same widgets serve both schedules and are refilled on each choice. Refilling must not
    // write into the report just left, which the return to the first schedule below would reveal.
    QVERIFY(holder->text().isEmpty());
    QVERIFY(current->isChecked());
    QCOMPARE(pictures->value(), 2);
    QVERIFY(!notice->text().isEmpty());
    Choose(&page, "Insurance Schedule by Location");
    QCOMPARE(holder->text(), QString("Ann Example"));
    QCOMPARE(paper->currentText(), QString("Letter"));
    QCOMPARE(pictures->value(), 4);
    QVERIFY(notice->text().isEmpty());

    QVERIFY(Find<QGroupBox>(&page, "grp3")->isEnabled());
    Choose(&page, "Item Labels");
    QVERIFY(notice->text().isEmpty());
    // The labels take the Items tab's choice or filter: the report filter is out of use.
    QVERIFY(!Find<QGroupBox>(&page, "grp3")->isEnabled());
    QVERIFY(!Find<QGroupBox>(&page, "grpSchedule")->isVisible());
    QVERIFY(Find<QGroupBox>(&page, "grpLabels")->isVisible());
    auto* sheet = Find<QComboBox>(&page, "cbbLabelSheet");
    QCOMPARE(sheet->currentText(), QString("A4 3x8"));
    sheet->setCurrentIndex(sheet->findText("Letter 3x10"));
    QCOMPARE(FindReport("frmReport080")->Params.LabelSheet, QString("Letter 3x10"));
    QCOMPARE(sheet->count(), 5);
    QVERIFY(sheet->findText("Avery L7160") >= 0 && sheet->findText("Avery L7163") >= 0);
    auto* alignment = Find<QCheckBox>(&page, "chkLabelAlignmentTest");
    QCOMPARE(alignment->text(), QString("Alignment test (one page of label outlines)"));
    QVERIFY(!alignment->isChecked());
    QTest::mouseClick(alignment, Qt::LeftButton, {}, QPoint(8, alignment->height() / 2));
    QVERIFY(FindReport("frmReport080")->Params.LabelAlignmentTest);
    // Never kept: the next start prints labels again.
    {
        // The braces end this object before the file is read back through a new one.
        TIniFile ini(env.SettingsFile());
        WriteReportSettings(ini, "1");
        QVERIFY(ini.UpdateFile());
    }
    // The flag was on when the settings were written. With it cleared here, a true after reading
    // could come only from the file.
    FindReport("frmReport080")->Params.LabelAlignmentTest = false;
    ReadReportSettings(TIniFile(env.SettingsFile()), "1");
    QVERIFY(!FindReport("frmReport080")->Params.LabelAlignmentTest);
    QCOMPARE(FindReport("frmReport080")->Params.LabelSheet, QString("Letter 3x10"));
    Choose(&page, "Full Details by Location - All");
    QVERIFY(Find<QGroupBox>(&page, "grp3")->isEnabled());
    QVERIFY(!Find<QGroupBox>(&page, "grpLabels")->isVisible());
}

void TestReportOptions::previewInSightAtTheDefaultWindowSize() {
    TQivTestEnv env;
    {
        // The braces close this connection before the main window opens the same file.
        TSQLite3Database db;
        MakeInventory(db, env.Path("main.db3"));
    }
    QivPrefs.TabOpenOnStartRpts = false;
    RegisterReportPages();
    auto main = std::make_unique<TMainWindow>();
    // The test screen is smaller than the default window, which the restore fits onto the
    // screen; the window a user meets at the default size is 1000 x 700.
    main->resize(1000, 700);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    // Makes sure the resize was granted, since the geometry below is only meaningful at this size.
    QCOMPARE(main->size(), QSize(1000, 700));
    QVERIFY(main->OpenInventoryFile(env.Path("main.db3")));
    QAction* reports = MainFormAction("actRpts");
    QVERIFY(reports && reports->isEnabled());
    reports->trigger();
    // Runs the event loop until the page exists, so it may be created at once or later.
    QTRY_VERIFY(main->findChild<TReportsPage*>());
    auto* page = main->findChild<TReportsPage*>();
    QTRY_VERIFY(page->isVisible());
    auto* preview = Find<QPushButton>(page, "btnPreview");
    // The tallest parameter sets: a described report, a schedule with its options, the labels.
    for (const char* title :
         {"Full Details by Location - All", "Insurance Schedule by Owner", "Item Labels"}) {
        Choose(page, QString::fromLatin1(title));
        // Showing and hiding option groups posts layout requests; they must be handled before
        // positions are measured.
        QApplication::processEvents();
        // A layout that needs more height would enlarge the window and bring the button into sight
        // that way, so the size must not have changed.
        QCOMPARE(main->size(), QSize(1000, 700));
        // The options that came or went leave the chosen report in sight in the list.
        auto* list = page->findChild<QListWidget*>("lstRpts");
        QTRY_VERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->currentItem())),
                     title);
        // Both rectangles are put into the window's coordinates so that they can be compared.
        const QRect button(preview->mapTo(main.get(), QPoint(0, 0)), preview->size());
        const QRect visiblePage(page->mapTo(main.get(), QPoint(0, 0)), page->size());
        // isVisible() stays true for a widget that is clipped or lies outside its parent, hence
        // the rectangle test as well.
        QVERIFY2(preview->isVisible(), title);
        QVERIFY2(visiblePage.contains(button) && main->rect().contains(button),
                 qPrintable(QString("%1: button %2,%3 %4x%5 in page %6,%7 %8x%9")
                                .arg(title)
                                .arg(button.x())
                                .arg(button.y())
                                .arg(button.width())
                                .arg(button.height())
                                .arg(visiblePage.x())
                                .arg(visiblePage.y())
                                .arg(visiblePage.width())
                                .arg(visiblePage.height())));
        // Nothing covers it: a click there reaches the button.
        QCOMPARE(main->childAt(button.center()), static_cast<QWidget*>(preview));
    }
    main.reset();
}

void TestReportOptions::previewSavesTheScheduleAndTheLabels() {
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo (poppler-utils) is needed");
    TQivTestEnv env;
    {
        TSQLite3Database db;
        // The two items lie in different locations, so the schedule by location gets two sections
        // after its cover: 1 + 2 = 3 pages.
        MakeInventory(db, env.Path("inv.db3"),
                      "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID, SERIAL_NBR) VALUES (1, "
                      "'Hammer', 2, 'SN-1'), (2, 'Saw', 3, 'SN-2');");
    }
    QVERIFY(OpenInventory(MainDB(), env.Path("inv.db3")));
    SetCurrentInventory(env.Path("inv.db3"));
    LoadReferenceLists(MainDB());
    TReportsPage page(nullptr, TPageParams());
    page.resize(1000, 650);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Gives an empty text when pdfinfo cannot run, so the contains() checks then fail.
    auto info = [&](const QString& pdf) {
        QProcess p;
        p.start(pdfinfo, {pdf});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    auto* preview = Find<QPushButton>(&page, "btnPreview");

    Choose(&page, "Insurance Schedule by Location");
    QTest::keyClicks(Find<QLineEdit>(&page, "edtPolicyHolder"), "Ann Example");
    auto* paper = Find<QComboBox>(&page, "cbbPaperSize");
    paper->setCurrentIndex(paper->findText("A4"));
    // Queued before the preview opens; without an answer the save counts as cancelled.
    env.Dialogs.FileAnswers << env.Path("schedule.pdf");
    TSavingProbe schedule;
    schedule.Arm();
    QTest::mouseClick(preview, Qt::LeftButton);
    QCOMPARE(schedule.Pages, 3);  // the cover, GARAGE, ATTIC
    const QString meta = info(env.Path("schedule.pdf"));
    // The policy holder typed on the page ends up as the PDF's author, and the paper chosen there
    // as its page size.
    QVERIFY2(meta.contains("Author:          Ann Example") && meta.contains("(A4)"),
             qPrintable(meta));

    Choose(&page, "Item Labels");
    auto* sheet = Find<QComboBox>(&page, "cbbLabelSheet");
    sheet->setCurrentIndex(sheet->findText("Letter 3x10"));
    env.Dialogs.FileAnswers << env.Path("labels.pdf");
    // A fresh probe starts at -1 again, so the schedule's count cannot pass for the labels'.
    TSavingProbe labels;
    labels.Arm();
    QTest::mouseClick(preview, Qt::LeftButton);
    QCOMPARE(labels.Pages, 1);
    // No paper is chosen for the labels: the Letter size follows from the label sheet.
    QVERIFY2(info(env.Path("labels.pdf")).contains("(letter)"),
             qPrintable(info(env.Path("labels.pdf"))));
    QVERIFY(env.Dialogs.Messages.isEmpty());
    // The connection and the current inventory are global and do not end with this function's
    // locals, so they are undone by hand.
    CloseConnection(MainDB());
    ClearCurrentInventory();
}

QTEST_MAIN(TestReportOptions)
#include "tst_reportoptions.moc"
