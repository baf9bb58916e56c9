/*
 * Loads an SVG resource as an icon and, when a trial pixmap of 16 by 16 comes back null, renders
 * the drawing into five fixed sizes.
 */
#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "shell/AppIdentity.h"

QIcon ProgramIcon(const char* name) {
    qiv::AppIcon();  // makes sure the icon resources are registered
    const QString file = QStringLiteral(":/qiv/icons/%1.svg").arg(QLatin1String(name));
    QIcon icon(file);
    if (!icon.pixmap(QSize(16, 16)).isNull())
        return icon;
    QSvgRenderer renderer(file);
    QIcon drawn;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting has to end before the pixmap is handed on.
        painter.end();
        drawn.addPixmap(pixmap);
    }
    return drawn;
}
