#include "shell/ModalTools.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QThread>

#include "shell/PageDialog.h"

namespace {

// Swallows close requests while the work runs.
class TCloseBlocker final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void SetBoldFont(QWidget* widget) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

void MakeCloseOnlyDialog(TPageDialog* dialog) {
    dialog->PageControl1->tabBar()->hide();
    dialog->btnOK->hide();
    dialog->btnReset->hide();
    dialog->btnCancel->setText(QStringLiteral("Close"));
    SetBoldFont(dialog->btnCancel);
}

void RunWithoutFreezing(QWidget* window, const std::function<void()>& work) {
    TCloseBlocker blocker;
    QPointer<QWidget> guarded(window);
    if (guarded)
        guarded->installEventFilter(&blocker);
    QEventLoop loop;
    QThread* worker = QThread::create(work);
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    if (guarded)
        guarded->removeEventFilter(&blocker);
}
