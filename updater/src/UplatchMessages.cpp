/*
 * Queues numbered messages as Qt events under one type registered on first use.
 */
#include "UplatchMessages.h"

#include <QCoreApplication>

TUplatchMessage::TUplatchMessage(int msg, int wParam, qint64 lParam)
    : QEvent(EventType()), Msg(msg), WParam(wParam), LParam(lParam) {}

QEvent::Type TUplatchMessage::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostUplatchMessage(QObject* receiver, int msg, int wParam, qint64 lParam) {
    // The event queue owns and deletes the event, hence new.
    QCoreApplication::postEvent(receiver, new TUplatchMessage(msg, wParam, lParam));
}
