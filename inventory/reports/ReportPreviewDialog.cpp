/*
 * Makes a report on the calling thread while its window stays usable. Run shows the window and
 * calls MakeReport, which prepares the data and then composes the pages into a store shared with
 * the document. SQLite's progress callback and the page sink both lead to KeepAnswering, which
 * lets the event loop run for a moment. During the work reject only sets m_cancelled, which the
 * callback turns into an interrupted statement and the sink into an exception. Once the work is
 * done, Run enters the modal loop with printing and saving enabled.
 */
#include "reports/ReportPreviewDialog.h"

#include <sqlite3.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/Platform.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPageStore.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace {

QString PagesText(int pages) {
    return Counted(pages, QStringLiteral("page"), QStringLiteral("pages"));
}

// How often the window answers during the work: often enough to feel at once, seldom enough
// to cost nothing measurable.
constexpr qint64 AnswerEveryMs = 40;

// Unwinds ComposeReport from the page sink. It does not derive from std::exception, so Run can
// tell it from a failure by type.
struct TPreviewCancelled {};

// SQLite calls back every few thousand steps of a statement: the window answers meanwhile, and
// a cancel interrupts the statement. Removed when the guard goes.
class TAnsweringStatements {
public:
    TAnsweringStatements(sqlite3* db, std::function<bool()> answer)
        : m_db(db), m_answer(std::move(answer)) {
        // A connection holds one progress handler, so two of these guards must not overlap on it.
        // SQLite keeps the address of this object, which is why the guard cannot be copied.
        sqlite3_progress_handler(m_db, 20000, &TAnsweringStatements::Callback, this);
    }
    ~TAnsweringStatements() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    TAnsweringStatements(const TAnsweringStatements&) = delete;
    TAnsweringStatements& operator=(const TAnsweringStatements&) = delete;

private:
    // The call comes through SQLite's C code, so m_answer has to report a cancel by its result and
    // not by an exception.
    static int Callback(void* self) {
        // Non-zero interrupts the statement.
        return static_cast<TAnsweringStatements*>(self)->m_answer() ? 1 : 0;
    }
    sqlite3* m_db;
    std::function<bool()> m_answer;
};

QAction* AddAction(QToolBar* bar, const char* name, const QString& text,
                   const QKeySequence& key = {}) {
    QAction* action = bar->addAction(text);
    action->setToolTip(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

}  // namespace

TReportPreviewDialog::TReportPreviewDialog(TReport& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_store(std::make_shared<TReportPageStore>()) {
    setObjectName(QStringLiteral("RLPreview"));
    setWindowTitle(report.Title());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);
    // The store is in place before the view is made, as the view works on this same m_document
    // through a reference.
    m_document.Store = m_store;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    m_view = new TReportPageView(m_document, this);
    layout->addWidget(m_view, 1);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(8, 4, 8, 4);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblPreviewProgress"));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("barPreviewProgress"));
    // An empty range makes the bar show a busy movement: the number of pages is not known
    // beforehand.
    m_progressBar->setRange(0, 0);
    m_progressBar->setMaximumWidth(200);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelPreview"));
    connect(m_cancel, &QPushButton::clicked, this, &TReportPreviewDialog::reject);
    status->addWidget(m_progress, 1);
    status->addWidget(m_progressBar);
    status->addWidget(m_cancel);
    layout->addLayout(status);
    BuildToolBar(bar);
    connect(m_view, &TReportPageView::PagePainted, this, &TReportPreviewDialog::PagePainted);
    connect(m_view, &TReportPageView::CurrentPageChanged, this,
            &TReportPreviewDialog::ShowPageNumber);
    // A page's height where the screen allows it, never taller than the screen.
    QSize size(900, 1000);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size);
}

TReportPreviewDialog::~TReportPreviewDialog() {
    // The pages go now, and the memory they took goes back to the system, not kept to the end
    // of the program for the next long report.
    m_document.Pages.clear();
    // Both pointers share the store, so both must let go before the freed memory can be handed
    // back.
    m_document.Store.reset();
    m_store.reset();
    platform::ReturnFreedMemory();
}

void TReportPreviewDialog::BuildToolBar(QToolBar* bar) {
    // The page buttons show arrows, the others their words.
    bar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    // The target page is a function, worked out at the click, because the current page and the
    // count change while the report grows. It may fall outside the document: Previous on the first
    // page gives -1, which GoToPage brings back to 0.
    auto pageButton = [this, bar](const char* name, const QString& text,
                                  QKeySequence::StandardKey key, QStyle::StandardPixmap arrow,
                                  std::function<int()> page) {
        QAction* action = AddAction(bar, name, text, key);
        action->setIcon(style()->standardIcon(arrow));
        connect(action, &QAction::triggered, this, [this, page] { m_view->GoToPage(page()); });
    };
    pageButton("actFirstPage", QStringLiteral("First Page"), QKeySequence::MoveToStartOfDocument,
               QStyle::SP_MediaSkipBackward, [] { return 0; });
    pageButton("actPreviousPage", QStringLiteral("Previous Page"), QKeySequence::MoveToPreviousPage,
               QStyle::SP_MediaSeekBackward, [this] { return m_view->CurrentPage() - 1; });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setRange(0, 0);
    // Without this, typing 125 would jump to pages 1 and 12 on the way.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    connect(m_pageBox, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int page) { m_view->GoToPage(page - 1); });
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pageCount);
    pageButton("actNextPage", QStringLiteral("Next Page"), QKeySequence::MoveToNextPage,
               QStyle::SP_MediaSeekForward, [this] { return m_view->CurrentPage() + 1; });
    pageButton("actLastPage", QStringLiteral("Last Page"), QKeySequence::MoveToEndOfDocument,
               QStyle::SP_MediaSkipForward, [this] { return m_document.PageCount - 1; });
    bar->addSeparator();
    connect(AddAction(bar, "actZoomOut", QStringLiteral("Zoom Out"), QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] { m_view->SetZoom(m_view->Zoom() / 1.25); });
    connect(AddAction(bar, "actZoomIn", QStringLiteral("Zoom In"), QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] { m_view->SetZoom(m_view->Zoom() * 1.25); });
    connect(AddAction(bar, "actFitWidth", QStringLiteral("Fit Width")), &QAction::triggered, this,
            [this] { m_view->FitWidth(); });
    connect(AddAction(bar, "actFitPage", QStringLiteral("Whole Page")), &QAction::triggered, this,
            [this] { m_view->FitPage(); });
    bar->addSeparator();
    QAction* print = AddAction(bar, "actPrint", QStringLiteral("Print..."), QKeySequence::Print);
    connect(print, &QAction::triggered, this, &TReportPreviewDialog::Print);
    QAction* savePdf = AddAction(bar, "actSavePdf", QStringLiteral("Save as PDF..."));
    connect(savePdf, &QAction::triggered, this, [this] { AskAndSavePdf(m_document, this); });
    QAction* exportCsv = AddAction(bar, "actExportCsv", QStringLiteral("Export CSV..."));
    connect(exportCsv, &QAction::triggered, this, [this] { AskAndExportCsv(m_report, false); });
    // SetWorking keeps these disabled until the work ends, since they need the complete document
    // or its finished tables.
    m_finishedOnly = {print, savePdf, exportCsv};
    bar->addSeparator();
    connect(AddAction(bar, "actClose", QStringLiteral("Close")), &QAction::triggered, this,
            &TReportPreviewDialog::reject);
}

void TReportPreviewDialog::ShowPageNumber(int index) {
    // Without the blocker, a new value would come back through valueChanged to GoToPage and pull
    // the view to the top of the page while the user scrolls.
    const QSignalBlocker quiet(m_pageBox);
    // With no pages the index is -1, so the box shows 0 in the range 0 to 0.
    m_pageBox->setRange(m_document.PageCount > 0 ? 1 : 0, m_document.PageCount);
    m_pageBox->setValue(index + 1);
    m_pageCount->setText(QStringLiteral("/ %1").arg(m_document.PageCount));
}

void TReportPreviewDialog::ShowPages() {
    m_view->PagesChanged();
    // Called even though the view signals page changes: while the report grows the current page
    // often stays the same, but the count shown beside it must follow.
    ShowPageNumber(m_view->CurrentPage());
}

void TReportPreviewDialog::ShowProgress(const QString& text) {
    m_progress->setText(text);
}

void TReportPreviewDialog::SetWorking(bool working) {
    m_working = working;
    m_progressBar->setVisible(working);
    m_cancel->setVisible(working);
    for (QAction* action : m_finishedOnly) action->setEnabled(!working);
}

// Called very often, so it mostly returns at once: a call 10 ms after the last answer does nothing
// unless m_answerNow is set. m_answering stops the events handled here from entering it again.
void TReportPreviewDialog::KeepAnswering() {
    if (m_answering || (!m_answerNow && m_sinceAnswered.elapsed() < AnswerEveryMs))
        return;
    m_answerNow = false;
    m_answering = true;
    if (m_document.PageCount > 0) {
        ShowPages();
        ShowProgress(QStringLiteral("Laying out the report: %1 so far...")
                         .arg(PagesText(m_document.PageCount)));
    }
    // Clicks on Cancel, scrolling and painting are handled here, so m_cancelled may have changed
    // on return; the callers test it after this call.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_answering = false;
    // Restarted after the events, so the interval measures work and a slow repaint does not bring
    // on the next answer at once.
    m_sinceAnswered.restart();
}

void TReportPreviewDialog::MakeReport() {
    TSQLite3Database* db = MainDB();
    if (db == nullptr || !db->IsConnected())
        throw ESQLite3Error(QStringLiteral("No inventory is open."));
    // The guard lives to the end of this method, so the statements of both the preparation and the
    // composing keep the window answering.
    const TAnsweringStatements answering(db->Handle(), [this] {
        // A statement run while the window answers (a picture read for a page in view) is
        // neither interrupted nor answers again itself.
        if (m_answering)
            return false;
        KeepAnswering();
        return m_cancelled;
    });
    ShowProgress(QStringLiteral("Preparing the report data..."));
    PrepareReportData(db, m_report);
    // The sink runs inside ComposeReport, between pages, and covers the stretches where no SQLite
    // statement is running. Throwing is how it stops the layout.
    m_document.PageSink = [this](TReportPage&& page) {
        m_store->Add(page);
        // The first page shows at once; the others join it as the window answers.
        if (m_document.PageCount == 1)
            m_answerNow = true;
        KeepAnswering();
        if (m_cancelled)
            throw TPreviewCancelled();
    };
    ComposeReport(db, m_report, m_document);
}

bool TReportPreviewDialog::Run() {
    SetWorking(true);
    // Shown with show and not exec, because the work runs on this same thread; exec follows when
    // it is done.
    show();
    m_sinceAnswered.start();
    m_answerNow = true;
    QString failure;
    try {
        MakeReport();
    } catch (const TPreviewCancelled&) {
    } catch (const std::exception& e) {
        // An interrupted statement is the cancel, not a failure.
        if (!m_cancelled)
            failure = QString::fromUtf8(e.what());
    }
    // The sink captures this dialog and may throw TPreviewCancelled, which nothing would catch
    // beyond the block above.
    m_document.PageSink = nullptr;
    SetWorking(false);
    if (!failure.isEmpty()) {
        hide();
        ShowError(failure);
        return false;
    }
    // A cancel is the user's choice and not a failure, so it returns true and shows no error.
    if (m_cancelled) {
        hide();
        return true;
    }
    // Pages added since the last answer are not in the scroll range or the count yet.
    ShowPages();
    ShowProgress(PagesText(m_document.PageCount));
    Q_EMIT Finished(m_document.PageCount);
    exec();
    return true;
}

// Cancel, Close, Escape and the window's own close button all arrive here. Hiding the window
// during the work would not stop it, so the flag is set and Run does the closing.
void TReportPreviewDialog::reject() {
    if (m_working) {
        // The work ends at its next answer; Run closes the window then.
        m_cancelled = true;
        ShowProgress(QStringLiteral("Cancelling..."));
        return;
    }
    QDialog::reject();
}

void TReportPreviewDialog::Print() {
    PrintWithDialog(m_document, this);
}
