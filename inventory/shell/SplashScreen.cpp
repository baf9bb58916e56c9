/*
 * Draws the splash picture with painter calls and sets it above three lines of text in a frameless
 * window of fixed size. The constructor takes the pixmap from SplashPicture, which has
 * PaintPicture fill a 256-unit square; ShowNow then places, shows and paints the window without
 * waiting for the event loop. Nothing here closes the window: that is left to whoever created it.
 */
#include "shell/SplashScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/AppIdentity.h"

namespace {

// The width is the picture plus the layout's 12-pixel margins: 256 + 2 * 12 = 280. The height
// leaves 356 - 24 - 256 = 76 pixels for the three text lines and the gaps.
constexpr int kWidth = 280;
constexpr int kHeight = 356;
constexpr int kPicture = 256;

// A closed carton with a label tag on a blue rounded tile: an inventory, at a glance.
void PaintPicture(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, kPicture);
    tile.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
    tile.setColorAt(1, QColor(0x1b, 0x3f, 0x73));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    // Box front and top.
    const QPolygonF top({{64, 92}, {128, 64}, {192, 92}, {128, 120}});
    // Both sides take their upper corners from the lid and share the edge from (128, 120) to (128,
    // 200); moving one of these corners in a single polygon would open a gap.
    const QPolygonF left({{64, 92}, {128, 120}, {128, 200}, {64, 172}});
    const QPolygonF right({{128, 120}, {192, 92}, {192, 172}, {128, 200}});
    p.setPen(QPen(QColor(0x6b, 0x45, 0x1c), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf2, 0xc0, 0x7a));
    p.drawPolygon(top);
    p.setBrush(QColor(0xd9, 0x9a, 0x4e));
    p.drawPolygon(left);
    p.setBrush(QColor(0xc0, 0x80, 0x3a));
    p.drawPolygon(right);
    // Tape across the lid.
    p.setPen(QPen(QColor(0xf8, 0xe6, 0xc4), 8, Qt::SolidLine, Qt::FlatCap));
    // Runs between the midpoints of two opposite lid edges, (64, 92)-(128, 64) and (128,
    // 120)-(192, 92); the flat caps keep it from reaching far past them.
    p.drawLine(QPointF(96, 78), QPointF(160, 106));

    // A hanging tag with check lines.
    QPainterPath tag;
    tag.addRoundedRect(QRectF(148, 146, 64, 44), 6, 6);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    // The string goes first, so the tag drawn next covers its lower end.
    p.drawLine(QPointF(176, 146), QPointF(168, 130));
    p.drawPath(tag);
    p.setPen(QPen(QColor(0x2f, 0x8f, 0x4f), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(158, 160), QPointF(162, 165));
    p.drawLine(QPointF(162, 165), QPointF(170, 155));
    p.drawLine(QPointF(158, 176), QPointF(162, 181));
    p.drawLine(QPointF(162, 181), QPointF(170, 171));
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(176, 160), QPointF(202, 160));
    p.drawLine(QPointF(176, 176), QPointF(202, 176));

    // Product name under the box.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // Sized in pixels, not points, so the name keeps its proportion to the picture whatever the
    // screen's font resolution.
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawText(QRectF(8, 204, 240, 36), Qt::AlignCenter, qiv::ProductName);
}

}  // namespace

QPixmap TSplashScreen::SplashPicture() {
    // Painted at the screen's pixel density, so it stays sharp on a scaled (HiDPI) screen.
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(kPicture, kPicture) * ratio);
    // Set before the painter starts, so that PaintPicture can keep its 256-unit coordinates: at a
    // ratio of 1.5 the pixmap has 384 x 384 device pixels.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined; clearing it keeps the border and the tile's rounded
    // corners see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintPicture(painter);
    return pixmap;
}

TSplashScreen::TSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    // Fixed colours keep the text dark on white under a dark desktop theme too; the labels inherit
    // this palette.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(2);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPicture, kPicture);
    Image1->setPixmap(SplashPicture());
    layout->addWidget(Image1, 0, Qt::AlignHCenter);

    // Appends to the layout, so the order of the calls below is the order on screen.
    const auto line = [this, layout](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        return label;
    };
    Label1 = line("Label1", QStringLiteral("Initializing..."));
    Label2 = line("Label2", qiv::AppTitle + QLatin1Char(' ') + qiv::ProductName);
    Label3 = line("Label3", QStringLiteral("Version ") + qiv::FileVersion);
    // Takes up the spare height, which keeps the text close under the picture.
    layout->addStretch(1);
}

void TSplashScreen::ShowNow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The fixed size is already valid before the window is shown. With an available area of
        // 1920 x 1040 at the origin, the top left corner becomes (820, 342).
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    // Paints now, where update() would only queue a paint event for later.
    repaint();
    // Start-up is long work: let the window system map the splash (no user input) so the picture
    // is there while the main window builds.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
