// The Documents tab: attaching and replacing files (copies in the documents folder), the shown
// name, Save As and View, the document type cell, copies of large files that keep the window
// alive, and a whole round trip: valuation, picture and document saved, closed and reopened.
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
#include "items/PgDocs.h"
#include "items/PgImgs.h"
#include "items/PgVls.h"
#include "items/qivFileCopy.h"
#include "shell/qivSettings.h"
#include "storage/qivTypes.h"

using namespace subpagestest;

namespace {

const char* const kDocsSql =
    "INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DATE, DESCR, DOCTYPE_ID) VALUES "
    "(5, 12, 2459000.5, 'receipt', 2), (6, 12, 2459001.5, 'manual', 3), (9, 7, 2459001.5, "
    "'other', 1);";

TPgDocuments* OpenDocs(TItemsWindow& w, const QString& sql = QString::fromLatin1(kDocsSql)) {
    return OpenSubPage<TPgDocuments>(w, QStringLiteral("Home.db3"), 12, &TqivMainForm::actViewDocs,
                                     sql);
}

void Attach(TItemsWindow& w, TPgDocuments* page, qint64 id, const QString& file) {
    page->Grid1->FocusCell(1, RowOfID(page->Grid1, id));
    w.Env.Dialogs.FileAnswers.enqueue(file);
    page->btnDocReplace->click();
}

QString DocsFolder(TItemsWindow& w) {
    return w.Env.Path(QStringLiteral("HomeDocs"));
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestDocsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void attachingCopiesUnderTheRowsName() {
        TItemsWindow w;
        TPgDocuments* page = OpenDocs(w);
        QVERIFY(page);
        QCOMPARE(page->Grid1->RowCount(), 3);  // item 7's document is not listed
        QVERIFY(QDir().mkpath(w.Env.Path(QStringLiteral("Docs"))));
        const QString pdf = w.Env.Path(QStringLiteral("Docs/Lamp-receipt-2020.pdf"));
        WriteTextFile(pdf, "%PDF-1.4 receipt");
        Attach(w, page, 5, pdf);
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(w.Env.Dialogs.FileRequests.last().Title, QStringLiteral("Open Document File"));
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.pdf")});
        QCOMPARE(ReadAll(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.pdf"))),
                 QByteArray("%PDF-1.4 receipt"));
        QCOMPARE(page->lblDocNameValue->text(), QStringLiteral("Lamp- receipt- 2020.pdf"));
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ORIG_FILEDIR, ORIG_FILENAME, DOC_FILENAME "
                                               "FROM tblDOCUMENTS WHERE ID = 5")),
                 w.Env.Path(QStringLiteral("Docs/")) +
                     QStringLiteral("|Lamp-receipt-2020.pdf|ITM12-DOC5.pdf"));
        QCOMPARE(QivPrefs.LastDocDir, w.Env.Path(QStringLiteral("Docs/")));
        WriteTextFile(w.Env.Path(QStringLiteral("scan.jpg")), "jpeg bytes");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("scan.jpg")));
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.jpg")});
        // A source that is gone by the time of the copy: reported, nothing changes.
        Attach(w, page, 5, w.Env.Path(QStringLiteral("gone.txt")));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.jpg")});
        QCOMPARE(page->lblDocNameValue->text(), QStringLiteral("scan.jpg"));
        // Deleting the row at the save deletes its copy.
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QVERIFY(Files(DocsFolder(w)).isEmpty());
    }

    void saveAsAndViewUseTheCurrentRowsCopy() {
        TItemsWindow w;
        TPgDocuments* page = OpenDocs(w);
        QVERIFY(page);
        WriteTextFile(w.Env.Path(QStringLiteral("first.txt")), "first");
        WriteTextFile(w.Env.Path(QStringLiteral("second.txt")), "second");
        Attach(w, page, 5, w.Env.Path(QStringLiteral("first.txt")));
        // A row without a file: View and Save As disabled.
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 6));
        page->EnableControls();
        QVERIFY(!page->btnDocView->isEnabled());
        QVERIFY(!page->btnDocSaveAs->isEnabled());
        Attach(w, page, 6, w.Env.Path(QStringLiteral("second.txt")));
        QVERIFY(page->btnDocView->isEnabled());
        QCOMPARE(RowOfID(page->Grid1, 6), 2);
        const QString target = w.Env.Path(QStringLiteral("out.txt"));
        w.Env.Dialogs.FileAnswers.enqueue(target);
        page->btnDocSaveAs->click();
        QCOMPARE(w.Env.Dialogs.FileRequests.last().Title, QStringLiteral("SaveAs"));
        QCOMPARE(w.Env.Dialogs.FileRequests.last().FileName, QStringLiteral("second.txt"));
        QCOMPARE(ReadAll(target), QByteArray("second"));
        page->btnDocView->click();
        QCOMPARE(w.Env.ShellOpened,
                 QStringList{QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC6.txt"))});
        // A copy that went missing: the Error box, not silence.
        QFile::remove(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC6.txt")));
        page->btnDocView->click();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.ShellOpened.size(), 1);
    }

    void addingEnablesSaveAndTheTypeCellSaves() {
        TItemsWindow w;
        TPgDocuments* page = OpenDocs(w);
        QVERIFY(page);
        w.Main->actRowAdd->trigger();
        QCOMPARE(page->Grid1->RowCount(), 4);
        QVERIFY(w.Main->actTblSave->isEnabled());
        const int row = page->Grid1->Row();
        QCOMPARE(page->Grid1->CellText(3, row), QStringLiteral("!_NS"));
        QCOMPARE(page->Grid1->CellText(1, row), SubGridDateText(TodayDate()));
        QVERIFY(page->Grid1->FocusCell(3, row));
        page->Grid1->SetEditorMode(true);
        auto* combo = qobject_cast<QComboBox*>(page->Grid1->Editor());
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(QStringLiteral("MANUAL")));
        page->Grid1->SetEditorMode(false);
        QVERIFY(EditCell(page->Grid1, 2, row, QStringLiteral("warranty")));
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actTblRefresh->trigger();
        QCOMPARE(
            w.Env.Dialogs.MessageTexts(),
            QStringList{QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?")});
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT DESCR, DOCTYPE_ID FROM tblDOCUMENTS WHERE "
                                               "DESCR = 'warranty'")),
                 QStringLiteral("warranty|3"));
    }

    void aLargeCopyKeepsTheWindowAlive() {
        TItemsWindow w;
        TPgDocuments* page = OpenDocs(w);
        QVERIFY(page);
        const QString big = w.Env.Path(QStringLiteral("big.bin"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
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
            if (auto* p = QApplication::activeModalWidget(); p && qobject_cast<QProgressDialog*>(p))
                progressShown = true;
        });
        timer.start();
        Attach(w, page, 5, big);
        timer.stop();
        FileCopyChunkHook = nullptr;
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
        QVERIFY(progressShown);
        QCOMPARE(QFileInfo(QDir(DocsFolder(w)).filePath(QStringLiteral("ITM12-DOC5.bin"))).size(),
                 qint64(12 << 20));
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC5.bin")});
    }

    void aValuationPictureAndDocumentSurviveReopening() {
        TItemsWindow w;
        TPgDocuments* docs = OpenDocs(w, QString());
        QVERIFY(docs);
        const QString file = w.File();
        w.Main->actRowAdd->trigger();
        const qint64 docID = docs->Grid1->RowID(docs->Grid1->Row());
        WriteTextFile(w.Env.Path(QStringLiteral("Manual.pdf")), "%PDF-1.4 manual");
        Attach(w, docs, docID, w.Env.Path(QStringLiteral("Manual.pdf")));
        w.Main->actTblSave->trigger();

        auto* images = ShowTab<TPgImages>(w, w.Main->actViewImages);
        QVERIFY(images);
        w.Main->actRowAdd->trigger();
        const qint64 imgID = images->Grid1->RowID(images->Grid1->Row());
        images->Grid1->FocusCell(1, images->Grid1->Row());
        w.Env.Dialogs.FileAnswers.enqueue(
            WritePicture(w.Env.Path(QStringLiteral("Lamp.png")), 400, 300));
        images->btnImageReplace->click();

        auto* values = ShowTab<TPgValues>(w, w.Main->actViewValues);
        QVERIFY(values);
        w.Main->actRowAdd->trigger();
        QVERIFY(EditCell(values->Grid1, 3, values->Grid1->Row(), QStringLiteral("250.5")));
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());

        w.Main->CloseInventory();
        QVERIFY(!w.Main->findChild<TPgImages*>());
        QVERIFY(w.Open(file));
        w.Select(12);
        w.Main->actViewImages->trigger();
        images = w.Main->findChild<TPgImages*>();
        QCOMPARE(images->Grid1->RowID(1), imgID);
        images->Grid1->FocusCell(1, 1);
        images->EnableControls();
        QCOMPARE(images->lblImageNameValue->text(), QStringLiteral("Lamp.png"));
        QCOMPARE(images->img1->pixmap().size(), QSize(100, 75));
        w.Main->actViewDocs->trigger();
        docs = w.Main->findChild<TPgDocuments*>();
        docs->Grid1->FocusCell(1, 1);
        docs->EnableControls();
        QCOMPARE(docs->lblDocNameValue->text(), QStringLiteral("Manual.pdf"));
        w.Main->actViewValues->trigger();
        values = w.Main->findChild<TPgValues*>();
        QCOMPARE(values->Grid1->CellText(3, 1, false), QStringLiteral("250.5"));
        QCOMPARE(Files(w.Env.Path(QStringLiteral("HomeImages"))),
                 QStringList{QStringLiteral("ITM12-IMG%1.png").arg(imgID)});
        QCOMPARE(Files(DocsFolder(w)), QStringList{QStringLiteral("ITM12-DOC%1.pdf").arg(docID)});
    }

    void theStartTabSwitchesOpenTheThreeTabs() {
        TItemsWindow w;
        QivPrefs.TabOpenOnStartValues = true;
        QivPrefs.TabOpenOnStartImages = true;
        QivPrefs.TabOpenOnStartDocs = true;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Start.db3")),
                                     QString::fromLatin1(kTwoItemsSql))));
        QVERIFY(w.Main->findChild<TPgValues*>());
        QVERIFY(w.Main->findChild<TPgImages*>());
        QVERIFY(w.Main->findChild<TPgDocuments*>());
        QCOMPARE(w.Main->PageControl1->count(), 4);
        QCOMPARE(w.Main->PageControl1->currentIndex(), 0);
        // Going to a tab shows the item picked on the Items tab.
        w.Select(7);
        auto* values = ShowTab<TPgValues>(w, w.Main->actViewValues);
        QCOMPARE(values->lblIDvalue->text(), QStringLiteral("7"));
        QCOMPARE(w.Main->PageControl1->count(), 4);
    }

    void editsSurviveTheBoundedCache() {
        TItemsWindow w;
        TPgDocuments* page = OpenDocs(
            w, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 40) INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DESCR) "
                              "SELECT i, 12, 'doc' || i FROM n;"));
        QVERIFY(page);
        TKGrid* grid = page->Grid1;
        for (int row = 1; row < 41; ++row)
            QVERIFY(EditCell(grid, 2, row, QStringLiteral("new %1").arg(grid->RowID(row))));
        for (int row = 1; row < 41; ++row) {
            grid->ScrollToCell(1, row);
            grid->repaint();
        }
        QCOMPARE(DocsCache().PinnedCount(), 40);
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblDOCUMENTS WHERE DESCR = "
                                               "'new ' || ID")),
                 QStringLiteral("40"));
    }
};

QTEST_MAIN(TestDocsPage)
#include "tst_docspage.moc"
