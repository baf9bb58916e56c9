#pragma once
// The report preview: the window opens at once and shows each page as soon as it is laid out,
// while the data is prepared and the rest of the report is composed; a progress line with
// Cancel says how far it is. Close or Cancel ends the work at any moment. Pages are painted
// only when they come into view. Printing, saving as PDF and exporting CSV work once the
// report is complete.
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "reports/ReportEngine.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TReport;
class TReportPageView;
class TReportPageStore;

class TReportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    TReportPreviewDialog(TReport& report, QWidget* parent = nullptr);
    ~TReportPreviewDialog() override;

    // Shows the window, makes the report and waits until the window is closed. False when
    // the report could not be made (the Error box said why).
    bool Run();
    bool IsWorking() const { return m_working; }
    int PageCount() const { return m_document.PageCount; }
    const TReportDocument& Document() const { return m_document; }

Q_SIGNALS:
    // A page was painted on the screen.
    void PagePainted(int index);
    // Every page is laid out.
    void Finished(int pages);

public Q_SLOTS:
    // While the report is made: cancels it and closes the window; else closes it.
    void reject() override;

private:
    void BuildToolBar(class QToolBar* bar);
    void MakeReport();
    // Lets the window answer (paint, scroll, Cancel) in the middle of the work.
    void KeepAnswering();
    // The pages laid out so far, with their count.
    void ShowPages();
    void ShowProgress(const QString& text);
    void SetWorking(bool working);
    void ShowPageNumber(int index);
    void Print();

    TReport& m_report;
    TReportDocument m_document;
    std::shared_ptr<TReportPageStore> m_store;
    TReportPageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QLabel* m_progress = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QAction*> m_finishedOnly;
    QElapsedTimer m_sinceAnswered;
    bool m_working = false;
    bool m_answering = false;
    bool m_answerNow = false;
    bool m_cancelled = false;
};
