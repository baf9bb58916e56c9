#pragma once
// The calendar popup: a month calendar for picking a date.
#include <QDate>

#include "controls/EditButtonPopup.h"

class QCalendarWidget;
class QToolButton;

class TCalendarPopup : public TEditButtonPopup {
    Q_OBJECT
public:
    explicit TCalendarPopup(QWidget* parent = nullptr);

    QCalendarWidget* CalendarLite1 = nullptr;
    // "Today is ..." under the calendar; pressing it goes to today.
    QToolButton* TodayLine = nullptr;

    // The calendar's value for "no date": choosing it clears the edit.
    static QDate EmptyDate() { return QDate(1, 1, 1); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void UpdateTexts();
    void FitCalendar();
};

// The calendar dialog while it is shown, else null.
extern TCalendarPopup* korEditBtnDlgcalLite;
