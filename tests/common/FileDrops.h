#pragma once
// Files dropped as a file manager drops them: a QDropEvent whose QMimeData carries file URLs,
// delivered to the widget after the drag entered it.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Drags the files (local paths, or URLs with a scheme) over target at `at` (its centre when
// null) and drops them there. False when the drag was refused on entering.
inline bool DropFiles(QWidget* target, const QStringList& files, QPoint at = QPoint()) {
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << (f.contains(QStringLiteral("://")) ? QUrl(f) : QUrl::fromLocalFile(f));
    QMimeData mime;
    mime.setUrls(urls);
    if (at.isNull())
        at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
