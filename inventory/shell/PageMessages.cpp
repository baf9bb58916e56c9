/*
 * Carries numbered messages as one custom Qt event type, queued or delivered at once, and keeps
 * tags and help numbers as dynamic properties on objects.
 */
#include "shell/PageMessages.h"

#include <QCoreApplication>
#include <QVariant>

TPageMessage::TPageMessage(int msg, quintptr wParam, qintptr lParam, const QString& text)
    : QEvent(EventType()), Msg(msg), WParam(wParam), LParam(lParam), Text(text) {}

QEvent::Type TPageMessage::EventType() {
    // Registered once, since each registration yields a different number and receivers compare
    // against this one.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostQivMessage(QObject* target, int msg, quintptr wParam, qintptr lParam,
                    const QString& text) {
    // Qt's queue takes ownership and deletes the event, so it must be on the heap.
    if (target)
        QCoreApplication::postEvent(target, new TPageMessage(msg, wParam, lParam, text));
}

qintptr SendQivMessage(QObject* target, int msg, quintptr wParam, qintptr lParam,
                       const QString& text) {
    if (!target)
        return 0;
    TPageMessage message(msg, wParam, lParam, text);
    QCoreApplication::sendEvent(target, &message);
    return message.Result;
}

int TagOf(const QObject* object) {
    // A missing property also reads as 0, so 0 cannot serve as a real tag.
    return object ? object->property("tag").toInt() : 0;
}

void SetTag(QObject* object, int tag) {
    object->setProperty("tag", tag);
}

int HelpContextOf(const QObject* object) {
    return object ? object->property("helpContext").toInt() : 0;
}

void SetHelpContext(QObject* object, int context) {
    object->setProperty("helpContext", context);
}
