/*
 * Builds a popup from a month calendar with a "today" line beneath it and keeps its texts and size
 * up to date. Pressing the line selects today; if that turns the page, the calendar's page signal
 * refreshes the texts, as does any other page change. A font change measures the calendar again
 * and grows the popup where needed.
 */
#include "controls/CalendarPopup.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ShortDate.h"

TCalendarPopup* korEditBtnDlgcalLite = nullptr;

namespace {

const char* const TodayText = "Today is %1";
const char* const NoHolidaysText = "There are no holidays set for %1";
constexpr int kCalendarMinimum = 120;
constexpr int kDesignedWidth = 255;
constexpr int kDesignedHeight = 223;
const char* const WeekdayDatePattern = "dddd MMM dd, yyyy";

// The month calendar with today's cell framed in grey.
class TkorCalendar final : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        // The base class paints the cell first, so the frame lies on top of its background and
        // number.
        QCalendarWidget::paintCell(painter, rect, date);
        if (date != QDate::currentDate())
            return;
        painter->save();
        painter->setPen(QPen(Qt::gray, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 30 x
        // 20 cell is drawn as 29 x 19 to stay inside.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

QIcon blackArrow(bool pointsLeft) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The tip is at x = 3 for the left arrow and at x = 9 for the right one, mirrored within the
    // 12-pixel square.
    if (pointsLeft) {
        path.moveTo(9, 1);
        path.lineTo(3, 6);
        path.lineTo(9, 11);
    } else {
        path.moveTo(3, 1);
        path.lineTo(9, 6);
        path.lineTo(3, 11);
    }
    path.closeSubpath();
    painter.fillPath(path, Qt::black);
    return QIcon(pixmap);
}

}  // namespace

TCalendarPopup::TCalendarPopup(QWidget* parent) : TEditButtonPopup(parent) {
    setObjectName(QStringLiteral("korEditBtnDlgcalLite"));
    CalendarLite1 = new TkorCalendar(this);
    CalendarLite1->setObjectName(QStringLiteral("CalendarLite1"));
    CalendarLite1->setFocusPolicy(Qt::StrongFocus);
    // The "no date" value is the earliest day allowed, so it can be selected but nothing before it
    // can.
    CalendarLite1->setMinimumDate(EmptyDate());
    CalendarLite1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat weekend = CalendarLite1->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(Qt::red);
    CalendarLite1->setWeekdayTextFormat(Qt::Saturday, weekend);
    CalendarLite1->setWeekdayTextFormat(Qt::Sunday, weekend);
    // The month buttons are internal children of QCalendarWidget, found by name; if the lookup
    // gives null, the button keeps Qt's own icon.
    if (auto* previous =
            CalendarLite1->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(blackArrow(true));
    if (auto* next =
            CalendarLite1->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(blackArrow(false));
    ClientLayout()->addWidget(CalendarLite1, 1);

    TodayLine = new QToolButton(this);
    TodayLine->setObjectName(QStringLiteral("TodayLine"));
    TodayLine->setAutoRaise(true);
    // A click here leaves the keyboard focus in the calendar.
    TodayLine->setFocusPolicy(Qt::NoFocus);
    TodayLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(TodayLine, &QToolButton::clicked, this,
            [this] { CalendarLite1->setSelectedDate(QDate::currentDate()); });
    ClientLayout()->addWidget(TodayLine);

    connect(CalendarLite1, &QCalendarWidget::currentPageChanged, this, [this] { UpdateTexts(); });
    // The signal reports only later page changes, so the first texts are set here.
    UpdateTexts();
    CalendarLite1->setFocus();
    FitCalendar();
}

void TCalendarPopup::changeEvent(QEvent* event) {
    TEditButtonPopup::changeEvent(event);
    // The edit's font arrives after construction; a larger one needs taller weeks.
    if (event->type() == QEvent::FontChange)
        FitCalendar();
}

void TCalendarPopup::FitCalendar() {
    // Never smaller than the weekday header and all six weeks in the font it has, nor than the
    // designed 120 x 120 and 255 x 223.
    CalendarLite1->setMinimumSize(QSize(0, 0));
    // Each side is raised on its own: a hint of 200 x 100 becomes 200 x 120.
    CalendarLite1->setMinimumSize(
        CalendarLite1->minimumSizeHint().expandedTo(QSize(kCalendarMinimum, kCalendarMinimum)));
    // The layout is recalculated now rather than on a later event, so that minimumSize() below
    // takes in the new calendar minimum.
    layout()->invalidate();
    layout()->activate();
    // Only ever grows the popup: 240 x 300 becomes 255 x 300, and a smaller font later does not
    // shrink it.
    resize(size().expandedTo(QSize(kDesignedWidth, kDesignedHeight)).expandedTo(minimumSize()));
}

void TCalendarPopup::UpdateTexts() {
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    // In the program's own date form, as the date fields write it.
    TodayLine->setText(QString::fromLatin1(TodayText).arg(DateToShortText(today, locale)));
    TodayLine->setToolTip(locale.toString(today, QString::fromLatin1(WeekdayDatePattern)));
    // Uses the year of the page on show, not of the selected date, which is why a page change must
    // call this method.
    CalendarLite1->setToolTip(QString::fromLatin1(NoHolidaysText).arg(CalendarLite1->yearShown()));
}
