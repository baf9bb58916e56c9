/*
 * Builds the child widgets once in the constructor and places them by hand, with no layout
 * manager. LayOut runs after each resize and each change of the note, since the note's text and
 * visibility decide how much width the caption gets. The caption alone can change without a new
 * layout.
 */
#include "shell/StatusLine.h"

#include <QLabel>
#include <QProgressBar>

#include "shell/CommandTags.h"

TStatusLine::TStatusLine(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    SetTag(this, 1);
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(28);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("StatusCaption"));
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("StatusNote"));
    m_note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_note->hide();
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
        bar->setMaximum(100);
    }
}

QString TStatusLine::Caption() const {
    return m_caption->text();
}

void TStatusLine::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

QString TStatusLine::Note() const {
    return m_note->text();
}

void TStatusLine::SetNote(const QString& note) {
    m_note->setText(note);
    // The label may be cut at half the text area, so the tooltip carries the whole text.
    m_note->setToolTip(note);
    // Visibility has to be settled before LayOut, which gives a hidden note no width.
    m_note->setVisible(!note.isEmpty());
    LayOut();
}

void TStatusLine::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOut();
}

void TStatusLine::LayOut() {
    const QRect area = contentsRect();
    // With a content area 800 wide starting at 0, the panel takes 200 at x 600 and textWidth is
    // 592. A note that wants 100 makes noteWidth 108, so the caption gets 4 to 488 and the note
    // 496 to 596.
    const int panelWidth = area.width() / 4;
    m_pbPnl->setGeometry(area.right() + 1 - panelWidth, area.top(), panelWidth, area.height());
    const int textWidth = area.width() - panelWidth - 8;
    // The note keeps what it needs, up to half of the text area; the caption has the rest.
    const int noteWidth =
        m_note->isVisible() ? qMin(m_note->sizeHint().width(), textWidth / 2) + 8 : 0;
    m_caption->setGeometry(area.left() + 4, area.top(), textWidth - noteWidth, area.height());
    m_note->setGeometry(area.left() + 4 + textWidth - noteWidth + 8, area.top(), noteWidth - 8,
                        area.height());
    const int half = area.height() / 2;
    m_pb1->setGeometry(0, 0, panelWidth, half);
    // The second bar takes the odd pixel: a height of 25 splits into 12 and 13.
    m_pb2->setGeometry(0, half, panelWidth, area.height() - half);
}
