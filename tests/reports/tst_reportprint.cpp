// The preview's ways out on paper: Print through Qt's own print dialog to its "Print to File
// (PDF)" printer, and Save as PDF, each give the paper the report is laid out on.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportPreviewDialog.h"
#include "reports/ReportsTestKit.h"
#include "shell/SharedState.h"

using namespace rpttest;

namespace {

QString PdfInfo(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Page size:       595.276 x 841.89 pts (A4)": the size in whole points.
QSize PageSizePoints(const QString& info) {
    static const QRegularExpression size("Page size:\\s+([\\d.]+) x ([\\d.]+) pts");
    const QRegularExpressionMatch m = size.match(info);
    if (!m.hasMatch())
        return {};
    return QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
}

void TriggerAction(QWidget* dialog, const QString& name) {
    for (QAction* a : dialog->findChild<QToolBar*>()->actions())
        if (a->objectName() == name)
            a->trigger();
}

// Plays the user at Qt's print dialog: chooses the print-to-file printer, names the file and
// presses Print. Records what it found; the checks come after the dialogs are closed.
struct TPrintToFileUser : QObject {
    QString File;
    bool FoundFilePrinter = false;
    bool Accepted = false;
    void Arm() {
        QTimer::singleShot(0, this, [this] { Look(0); });
    }
    void Look(int tries) {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries < 500)
                QTimer::singleShot(20, this, [this, tries] { Look(tries + 1); });
            return;
        }
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* fileName = dialog->findChild<QLineEdit*>("filename");
        const int index = printers ? printers->findText("PDF", Qt::MatchContains) : -1;
        FoundFilePrinter = index >= 0 && fileName;
        if (!FoundFilePrinter) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(index);
        fileName->setText(File);
        Accepted = true;
        dialog->accept();
    }
};

// Once the report is complete: prints it to a file through the real print dialog, saves it as
// PDF through the dialog backend, and closes the preview.
struct TPreviewUser : QObject {
    TPrintToFileUser Printer;
    bool Done = false;
    void Arm() {
        QTimer::singleShot(0, this, [this] { Look(0); });
    }
    void Look(int tries) {
        auto* dialog = qobject_cast<TReportPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->IsWorking()) {
            if (tries < 500)
                QTimer::singleShot(20, this, [this, tries] { Look(tries + 1); });
            return;
        }
        Printer.Arm();
        TriggerAction(dialog, "actPrint");
        TriggerAction(dialog, "actSavePdf");
        Done = true;
        dialog->reject();
    }
};

// An open inventory of two items in two locations; the reports at their defaults.
void OpenTwoItems(TQivTestEnv& env) {
    {
        TSQLite3Database db;
        MakeInventory(db, env.Path("inv.db3"),
                      "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID) VALUES (1, 'Hammer', 2), "
                      "(2, 'Saw', 3);");
    }
    QVERIFY(OpenInventory(MainDB(), env.Path("inv.db3")));
    SetCurrentInventory(env.Path("inv.db3"));
    ResetReportCatalogue();
    SelectedItemIDs.clear();
}

}  // namespace

class TestReportPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printToFileAndSaveAsPdfUseTheReportsPaper_data();
    void printToFileAndSaveAsPdfUseTheReportsPaper();
    void printToFileOverTheInventoryIsRefused();
};

void TestReportPrint::printToFileAndSaveAsPdfUseTheReportsPaper_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("paper");  // the schedule's choice
    QTest::addColumn<QSize>("points");
    QTest::newRow("schedule on A4") << "frmReport071"
                                    << "A4" << QSize(595, 842);
    QTest::newRow("schedule on Letter") << "frmReport071"
                                        << "Letter" << QSize(612, 792);
    QTest::newRow("labels on A4") << "frmReport080"
                                  << "" << QSize(595, 842);
    QTest::newRow("items and values on Letter") << "frmReport040A"
                                                << "" << QSize(612, 792);
}

void TestReportPrint::printToFileAndSaveAsPdfUseTheReportsPaper() {
    QFETCH(QString, report);
    QFETCH(QString, paper);
    QFETCH(QSize, points);
    QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(), "pdfinfo is needed");
    TQivTestEnv env;
    OpenTwoItems(env);
    TReport& chosen = *FindReport(report);
    if (!paper.isEmpty())
        chosen.Params.PaperSize = paper;
    env.Dialogs.FileAnswers << env.Path("saved.pdf");
    TPreviewUser user;
    user.Printer.File = env.Path("printed.pdf");
    user.Arm();
    {
        TReportPreviewDialog preview(chosen);
        QVERIFY(preview.Run());
    }
    QVERIFY(user.Done);
    QVERIFY2(user.Printer.FoundFilePrinter, "the print dialog offers printing to a PDF file");
    QVERIFY(user.Printer.Accepted);
    QVERIFY(env.Dialogs.Messages.isEmpty());
    const QSize printed = PageSizePoints(PdfInfo(env.Path("printed.pdf")));
    const QSize saved = PageSizePoints(PdfInfo(env.Path("saved.pdf")));
    QCOMPARE(saved, points);
    QCOMPARE(printed, points);
    CloseConnection(MainDB());
    ClearCurrentInventory();
}

// The dialog's file name is outside input like any other: the inventory (or its journal) is
// never written over, and it stays open and whole.
void TestReportPrint::printToFileOverTheInventoryIsRefused() {
    TQivTestEnv env;
    OpenTwoItems(env);
    const QByteArray before = [&] {
        QFile f(env.Path("inv.db3"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TPreviewUser user;
    user.Printer.File = env.Path("inv.db3");
    user.Arm();
    {
        TReportPreviewDialog preview(*FindReport("frmReport040A"));
        QVERIFY(preview.Run());
    }
    QVERIFY(user.Printer.Accepted);
    // Print was refused; Save as PDF was cancelled (no file answer).
    QCOMPARE(env.Dialogs.Messages.size(), 1);
    QVERIFY2(env.Dialogs.MessageTexts().front().contains("Please choose another name or folder."),
             qPrintable(env.Dialogs.MessageTexts().front()));
    QFile after(env.Path("inv.db3"));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(Rows(*MainDB(), "SELECT COUNT(*) FROM tblITEMS;"), QStringList({"2"}));
    CloseConnection(MainDB());
    ClearCurrentInventory();
}

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
