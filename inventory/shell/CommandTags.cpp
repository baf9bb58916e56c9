/*
 * Keeps tag and help context as dynamic properties, so an object never given one reads as 0, like
 * a null pointer.
 */
#include "shell/CommandTags.h"

#include <QObject>
#include <QVariant>

int TagOf(const QObject* object) {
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
