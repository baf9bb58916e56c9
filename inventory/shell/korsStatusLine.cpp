/*
 * Creates a caption and a panel of two progress bars once, then places them by hand on each
 * resize. Changing the caption needs no new layout, because its width depends on the window alone.
 */
#include "shell/korsStatusLine.h"

#include <QLabel>
#include <QProgressBar>

#include "shell/qivMessages.h"

TkorStatusLine::TkorStatusLine(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    SetTag(this, 1);
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(28);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("StatusCaption"));
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pbPnl = new QWidget(this);
    m_pbPnl->setObjectName(QStringLiteral("PBPnl"));
    m_pb1 = new QProgressBar(m_pbPnl);
    m_pb1->setObjectName(QStringLiteral("PB1"));
    SetTag(m_pb1, 1);
    m_pb2 = new QProgressBar(m_pbPnl);
    m_pb2->setObjectName(QStringLiteral("PB2"));
    SetTag(m_pb2, 2);
    for (QProgressBar* bar : {m_pb1, m_pb2}) {
        bar->setTextVisible(false);
        // Both bars count in percent of a fixed maximum of 100.
        bar->setMaximum(100);
    }
}

QString TkorStatusLine::Caption() const {
    return m_caption->text();
}

void TkorStatusLine::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

void TkorStatusLine::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first; the geometry below is then taken from inside the
    // frame.
    QFrame::resizeEvent(event);
    const QRect area = contentsRect();
    // With a content area 400 wide starting at 0, the panel takes 100 at x 300 and the caption 292
    // from x 4, leaving 4 pixels on either side.
    const int panelWidth = area.width() / 4;
    // QRect::right() is the last pixel inside, hence the + 1 to reach the edge.
    m_pbPnl->setGeometry(area.right() + 1 - panelWidth, area.top(), panelWidth, area.height());
    m_caption->setGeometry(area.left() + 4, area.top(), area.width() - panelWidth - 8,
                           area.height());
    const int half = area.height() / 2;
    m_pb1->setGeometry(0, 0, panelWidth, half);
    // Takes the remainder, so an odd height leaves no gap below.
    m_pb2->setGeometry(0, half, panelWidth, area.height() - half);
}
