/*
 * Runs the work on its own thread while a local event loop keeps this thread responsive, then
 * joins the worker before returning.
 */
#include "controls/BackgroundWork.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>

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

void RunWithoutFreezing(QWidget* window, const std::function<void()>& work,
                        const std::function<void()>& tick, int tickMs) {
    TCloseBlocker blocker;
    // Events handled in the loop may destroy the window, so it is checked again before the filter
    // is removed.
    QPointer<QWidget> guarded(window);
    if (guarded)
        guarded->installEventFilter(&blocker);
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    // Connected before the start; the quit is queued to this thread, so a worker that ends just
    // before exec still stops the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    if (tick) {
        ticker.setInterval(tickMs);
        QObject::connect(&ticker, &QTimer::timeout, tick);
        ticker.start();
    }
    worker->start();
    // The window repaints and timers run; clicks and keys wait until the work is done.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    ticker.stop();
    if (guarded)
        guarded->removeEventFilter(&blocker);
}
