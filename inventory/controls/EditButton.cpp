/*
 * Runs a handler or a modal popup from a button inside a line edit, or from Alt+Down, and writes
 * an accepted memo or date back as the edit's text. Both triggers meet in DoBtnClick, which lets
 * one action run at a time; PrepareDlg styles and places a popup before it is executed. Handlers
 * and popups may destroy the edit while they run, so weak pointers are checked before it is
 * touched again. Layout goes in two steps, button first and text margin second, as the margin is
 * read from the button's width.
 */
#include "controls/EditButton.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include "controls/CalendarPopup.h"
#include "controls/EditButtonPopup.h"
#include "controls/MemoPopup.h"
#include "controls/PopupFrame.h"
#include "controls/ShortDate.h"

namespace {

// A popup for the time it is shown: published in its module variable, freed on every way out
// (also when the edit, its parent, is destroyed while the popup runs).
template <class TDlg>
class TPopupLifetime {
public:
    TPopupLifetime(TDlg*& slot, TDlg* dlg) : m_slot(slot), m_dlg(dlg) { m_slot = dlg; }
    ~TPopupLifetime() {
        m_slot = nullptr;
        // The pointer is null when the edit took the popup with it, and deleting null does
        // nothing.
        delete m_dlg.data();
    }
    TPopupLifetime(const TPopupLifetime&) = delete;
    TPopupLifetime& operator=(const TPopupLifetime&) = delete;
    // Not checked for null: after exec() callers must ask alive() before they use the popup.
    TDlg* operator->() const { return m_dlg.data(); }
    TDlg* get() const { return m_dlg.data(); }
    bool alive() const { return !m_dlg.isNull(); }

private:
    TDlg*& m_slot;
    QPointer<TDlg> m_dlg;
};

QFont boldOverride() {
    // Only the weight is set, so the rest still follows the parent's font.
    QFont bold;
    bold.setBold(true);
    return bold;
}

}  // namespace

TEditButtonGlyph::TEditButtonGlyph(QWidget* parent) : QToolButton(parent) {}

QSize TEditButtonGlyph::sizeHint() const {
    // Measured with the parent's font because the button's own font is bold. LayoutButton takes
    // only the width from here, so the 16 does not decide the button's height.
    const QFont parentFont = parentWidget() ? parentWidget()->font() : font();
    return QSize(QFontMetrics(parentFont).height(), 16);
}

QSize TEditButtonGlyph::minimumSizeHint() const {
    return sizeHint();
}

TEditButton::TEditButton(QWidget* parent) : QLineEdit(parent) {
    m_btn = new TEditButtonGlyph(this);
    m_btn->setObjectName(QStringLiteral("Btn"));
    m_btn->setFocusPolicy(Qt::NoFocus);
    m_btn->setCursor(Qt::ArrowCursor);
    m_btn->resize(16, m_btn->height());
    connect(m_btn, &QToolButton::clicked, this, [this] { DoBtnClick(m_btn); });

    m_dlgCaption = QStringLiteral("Edit Memo");
    SetBtnCaptionItem(bciDown);
    m_captionType = bctChar;
    m_btn->setFont(boldOverride());

    // The margin follows the text so that a long text never runs under the button.
    connect(this, &QLineEdit::textChanged, this, [this] { UpdateTextMargin(); });
    LayoutButton();
    UpdateTextMargin();
}

TEditButton::~TEditButton() = default;

QString TEditButton::CaptionSymbol(TBtnCaptionItem item) {
    switch (item) {
        case bciElipsis:
            return QStringLiteral("\u2026");
        case bciDown:
            return QStringLiteral("\u25BC");
        case bciLeft:
            return QStringLiteral("\u25C4");
        case bciRight:
            return QStringLiteral("\u25BA");
        case bciUp:
            return QStringLiteral("\u25B2");
        case bciNone:
            break;
    }
    return QString();
}

void TEditButton::SetBtnCaptionItem(TBtnCaptionItem item) {
    if (m_captionType != bctChar) {
        // An image button's face belongs to whoever configured it.
        m_captionItem = item;
        return;
    }
    if (item == m_captionItem)
        return;
    m_captionItem = item;
    m_btn->setText(CaptionSymbol(item));
}

// From bctImage to bctChar with bciDown stored, setting bciDown directly would change nothing, as
// SetBtnCaptionItem returns early for an unchanged item. In the other direction both calls only
// store the item.
void TEditButton::SetBtnCaptionType(TBtnCaptionType type) {
    if (type == m_captionType)
        return;
    m_captionType = type;
    // Going through bciNone makes the caption follow the new type.
    const TBtnCaptionItem item = m_captionItem;
    SetBtnCaptionItem(bciNone);
    SetBtnCaptionItem(item);
}

void TEditButton::SetBtnAutoSize(bool autoSize) {
    m_btnAutoSize = autoSize;
    LayoutButton();
    UpdateTextMargin();
}

QSize TEditButton::sizeHint() const {
    // A character's height and a quarter, but never less than the edit needs for its frame.
    const int height = QFontMetrics(font()).height() * 5 / 4;
    return QSize(32, qMax(height, QLineEdit::minimumSizeHint().height()));
}

// Puts the button inside the right edge of the frame. In an edit of 200 by 24 with a frame of 2
// and a button 16 wide, x is 200 - 2 - 16 = 182, y is 2 and the height 20. An edit lower than its
// frame gives height 0, not a negative one.
void TEditButton::LayoutButton() {
    int frame = 0;
    if (hasFrame()) {
        QStyleOptionFrame option;
        initStyleOption(&option);
        frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    }
    const int width = m_btnAutoSize ? m_btn->sizeHint().width() : m_btn->width();
    m_btn->setGeometry(this->width() - frame - width, frame, width, qMax(0, height() - 2 * frame));
}

// isVisibleTo asks whether the button would show once the edit does, so the margin is right before
// the edit appears. A button hidden by its owner gives up its margin at the next text, size or
// font change.
void TEditButton::UpdateTextMargin() {
    setTextMargins(0, 0, m_btn->isVisibleTo(this) ? m_btn->width() : 0, 0);
}

void TEditButton::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (m_captionType == bctChar)
        m_btn->setFont(boldOverride());
    LayoutButton();
    UpdateTextMargin();
}

void TEditButton::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_btn->setEnabled(isEnabled());
    } else if (event->type() == QEvent::FontChange) {
        LayoutButton();
        UpdateTextMargin();
    }
}

void TEditButton::keyPressEvent(QKeyEvent* event) {
    // Other flags such as the keypad one are masked out, so the keypad's Down key works too, while
    // Ctrl+Alt+Down does not match.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier && !m_inBtnClick) {
        event->accept();
        DoBtnClick(this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEditButton::DoBtnClick(QObject* sender) {
    if (m_inBtnClick)
        return;
    m_inBtnClick = true;
    // The handler or popup may delete this edit, so finish goes through the weak pointer. It runs
    // on the exception path as well; otherwise m_inBtnClick would stay true and later presses
    // would be ignored.
    QPointer<TEditButton> self(this);
    const auto finish = [&self] {
        if (!self)
            return;
        self->m_inBtnClick = false;
        self->setFocus();
    };
    try {
        if (BtnClick) {
            // A copy: the handler may replace BtnClick while it runs.
            const auto handler = BtnClick;
            handler(sender);
        } else {
            switch (m_dlgKind) {
                case bdkBase:
                    RunDlgBase();
                    break;
                case bdkMemo:
                    RunDlgMemo();
                    break;
                case bdkCalLite:
                    RunDlgCalLite();
                    break;
                case bdkNone:
                    break;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// The fonts are set before PositionDlg because they can change the minimum size it works with.
void TEditButton::PrepareDlg(TEditButtonPopup* dlg) {
    dlg->setWindowTitle(m_dlgCaption);
    dlg->setFont(font());
    dlg->btnOK->setFont(boldOverride());
    dlg->btnCancel->setFont(boldOverride());
    PositionDlg(dlg, this);
}

void TEditButton::PositionDlg(TEditButtonPopup* dlg, QWidget* edit) {
    TPopupFrame frame;
    frame.Sizeable = m_dlgSizeable;
    if (m_dlgSizeable) {
        dlg->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        dlg->TitleBarHeight = dlg->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        dlg->FrameWidth = 8;
        dlg->SetBorderWidth(0);
    } else {
        dlg->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
    frame.TitleBarHeight = dlg->TitleBarHeight;
    frame.FrameWidth = dlg->FrameWidth;
    frame.BorderWidth = dlg->BorderWidth();

    // The layout's minimum may make the dialog wider than asked; place it at its real size.
    dlg->layout()->activate();
    // Resizing stops at the minimum: an edit 150 wide with factor 2 asks for 300, but a layout
    // that needs 340 makes it 340, and dlg->size() below passes on that width.
    dlg->resize(edit->width() * m_dlgWidthFactor, dlg->height());

    QScreen* screen = edit->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    const QRect editRect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    dlg->move(PopupTopLeft(available, editRect, dlg->size(), frame));
}

void TEditButton::RunDlgBase() {
    TPopupLifetime<TEditButtonPopup> dlg(korEditBtnDlgBase, new TEditButtonPopup(this));
    PrepareDlg(dlg.get());
    dlg->exec();
}

void TEditButton::RunDlgMemo() {
    QPointer<TEditButton> self(this);
    TPopupLifetime<TMemoPopup> dlg(korEditBtnDlgMemo, new TMemoPopup(this));
    PrepareDlg(dlg.get());
    dlg->Memo->setPlainText(text());
    const int result = dlg->exec();
    // exec() runs its own event loop, in which the edit and with it the popup can be destroyed;
    // both are tested before either is used.
    if (result != QDialog::Accepted || !self || !dlg.alive())
        return;
    setText(dlg->Memo->toPlainText());
    // setText clears the modified flag, so it is set afterwards to make the accepted text count as
    // the user's edit.
    setModified(true);
}

void TEditButton::RunDlgCalLite() {
    QPointer<TEditButton> self(this);
    TPopupLifetime<TCalendarPopup> dlg(korEditBtnDlgcalLite, new TCalendarPopup(this));
    PrepareDlg(dlg.get());
    QDate date = TypedTextToDate(text());
    if (!date.isValid())
        date = QDate::currentDate();
    dlg->CalendarLite1->setSelectedDate(date);
    const int result = dlg->exec();
    if (result != QDialog::Accepted || !self || !dlg.alive())
        return;
    const QDate chosen = dlg->CalendarLite1->selectedDate();
    // EmptyDate() stands for no date chosen and, like an invalid selection, empties the edit.
    if (!chosen.isValid() || chosen == TCalendarPopup::EmptyDate())
        clear();
    else
        setText(DateToShortText(chosen));
    setModified(true);
}
