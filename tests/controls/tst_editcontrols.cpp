// The edit with a button, its memo and calendar popups, their placement, and the code combo.
#include <QApplication>
#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "common/CalendarWeeks.h"
#include "controls/CalendarPopup.h"
#include "controls/CodeComboBox.h"
#include "controls/EditButton.h"
#include "controls/EditButtonPopup.h"
#include "controls/MemoPopup.h"
#include "controls/PopupFrame.h"
#include "controls/ShortDate.h"

namespace {

// Waits for the next modal dialog, lets the test look at it (and change it), then presses its
// OK or Cancel button.
class TModalAnswer {
public:
    // The timer starts here, so build the object before the click or key that opens the popup.
    // That call blocks in the dialog's own event loop, and it is this loop that serves the timer
    // and lets Poll answer.
    TModalAnswer(bool pressOk, std::function<void(QDialog*)> inspect = {})
        : m_pressOk(pressOk), m_inspect(std::move(inspect)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }
    // Ends at 0 or 1, as the first dialog found stops the timer; tests that expect no dialog
    // compare it with 0.
    int Seen = 0;

private:
    // Runs every 10 ms until a modal dialog is up. The inspect function sees the dialog before the
    // button is pressed, so what it types or selects is what OK takes over.
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before inspect runs: inspect may simulate keys and so process events, and
        // another tick would answer the same dialog twice.
        m_timer.stop();
        ++Seen;
        if (m_inspect)
            m_inspect(dialog);
        // The buttons are found by object name. A dialog without the wanted one is rejected
        // instead, so that its event loop ends and the test does not hang.
        auto* button = dialog->findChild<QPushButton*>(m_pressOk ? "btnOK" : "btnCancel");
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            dialog->reject();
    }

    bool m_pressOk;
    std::function<void(QDialog*)> m_inspect;
    QTimer m_timer;
};

// Counts the key presses that the edit left to its parent.
class TKeyCounter : public QObject {
public:
    int Downs = 0;

protected:
    // Sits on the parent window, which gets a key press only when the focused child has not
    // accepted it. A press that the edit uses up therefore leaves Downs unchanged.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down)
            ++Downs;
        // The event goes on to the window, so counting does not change how the key is handled.
        return false;
    }
};

// Notes cells edited in place with the memo popup, as the list pages do.
class TNotesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the editor widget is replaced. Filling it from the cell and writing its text back stay
    // with the base delegate, which inPlaceEditorSurvivesPopup relies on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new TEditButton(parent);
        edit->SetDlgCaption("NOTES");
        return edit;
    }
};

// An edit on a shown window, as on a page.
struct TEditFixture {
    QWidget window;
    // Owned by window as its child, so the fixture does not delete it.
    TEditButton* edit;
    TKeyCounter parentKeys;
    TEditFixture() {
        auto* layout = new QVBoxLayout(&window);
        edit = new TEditButton(&window);
        edit->setObjectName("edtNotes");
        layout->addWidget(edit);
        // Installed on the window and not on the edit, so that only keys passed up to the parent
        // are counted.
        window.installEventFilter(&parentKeys);
        window.resize(240, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keyboard focus needs an active window; the tests that send keys or look at the focus
        // after a popup build on this.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

}  // namespace

// Qt Test runs every private slot as a test, except that a slot ending in _data fills the table
// for the test of the same name, which then runs once per row. A new test must be declared here to
// be run.
class TestEditControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void captionSymbols_data();
    void captionSymbols();
    void imageCaptionKeepsFace();
    void buttonKeepsTextClear();
    void buttonFollowsEnabledState();
    void altDown_data();
    void altDown();
    void reentryIsIgnored();
    void exceptionClearsGuard();
    void memoCancelKeepsText();
    void memoOkGivesLineBreaks();
    void memoDialogSetup();
    void nonSizeableDialogHasNoFrame();
    void calendar_data();
    void calendar();
    void calendarEmptyDateClears();
    void calendarShowsSixWeeks_data();
    void calendarShowsSixWeeks();
    void shortDateText_data();
    void shortDateText();
    void inPlaceEditorSurvivesPopup();
    void popupPlacement_data();
    void popupPlacement();
    void positionNearScreenEdges_data();
    void positionNearScreenEdges();
    void comboOwnsObjects_data();
    void comboOwnsObjects();
    void comboDeleteAndDestructor();
};

void TestEditControls::defaults() {
    TEditButton edit;
    QCOMPARE(edit.DlgCaption(), QString("Edit Memo"));
    QCOMPARE(edit.DlgKind(), bdkMemo);
    QVERIFY(edit.DlgSizeable());
    QCOMPARE(edit.DlgWidthFactor(), 2);
    QCOMPARE(edit.BtnCaptionItem(), bciDown);
    QCOMPARE(edit.BtnCaptionType(), bctChar);
    // With no handler set, a press opens the dialog chosen by DlgKind. reentryIsIgnored sets one
    // and gets its calls instead of a dialog.
    QVERIFY(!edit.BtnClick);
    TEditButtonGlyph* btn = edit.findChild<TEditButtonGlyph*>("Btn");
    QVERIFY(btn);
    QCOMPARE(btn, edit.Btn());
    QCOMPARE(btn->text(), QString(QChar(0x25BC)));
    QVERIFY(btn->font().bold());
    // The width follows the line height of the edit's font, while the height hint stays at 16.
    QCOMPARE(btn->sizeHint(), QSize(QFontMetrics(edit.font()).height(), 16));
    // Declaration order is what stored layouts rely on.
    QCOMPARE(int(bciUp), 5);
    QCOMPARE(int(bctImage), 1);
    QCOMPARE(int(bdkCalLite), 3);
}

void TestEditControls::captionSymbols_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << int(bciNone) << QString();
    QTest::newRow("ellipsis") << int(bciElipsis) << QString(QChar(0x2026));
    QTest::newRow("down") << int(bciDown) << QString(QChar(0x25BC));
    QTest::newRow("left") << int(bciLeft) << QString(QChar(0x25C4));
    QTest::newRow("right") << int(bciRight) << QString(QChar(0x25BA));
    QTest::newRow("up") << int(bciUp) << QString(QChar(0x25B2));
}

void TestEditControls::captionSymbols() {
    QFETCH(int, item);
    QFETCH(QString, caption);
    TEditButton edit;
    // Moves away from the default bciDown first, so that the row for "down" tests a real change
    // and not the starting state.
    edit.SetBtnCaptionItem(bciUp);
    edit.SetBtnCaptionItem(TBtnCaptionItem(item));
    QCOMPARE(edit.BtnCaptionItem(), TBtnCaptionItem(item));
    QCOMPARE(edit.Btn()->text(), caption);
}

// In image mode a new caption item is stored but must not touch the face of the button; it becomes
// visible when the type returns to characters.
void TestEditControls::imageCaptionKeepsFace() {
    TEditButton edit;
    edit.SetBtnCaptionType(bctImage);
    // A marker text: if SetBtnCaptionItem wrote its symbol in image mode, this would be
    // overwritten.
    edit.Btn()->setText("face");
    edit.SetBtnCaptionItem(bciLeft);
    QCOMPARE(edit.BtnCaptionItem(), bciLeft);
    QCOMPARE(edit.Btn()->text(), QString("face"));
    // Back to characters: the stored item shows at once.
    edit.SetBtnCaptionType(bctChar);
    QCOMPARE(edit.Btn()->text(), QString(QChar(0x25C4)));
}

void TestEditControls::buttonKeepsTextClear() {
    TEditFixture f;
    TEditButton* edit = f.edit;
    QWidget* btn = edit->Btn();
    QVERIFY(btn->isVisible());
    QVERIFY(btn->width() > 0);
    QCOMPARE(btn->geometry().right() <= edit->rect().right(), true);
    // Allows up to 4 pixels between the button and the right end of the edit, as for a frame.
    QVERIFY(btn->geometry().right() >= edit->rect().right() - 4);
    // The right text margin equals the button's width, so typed text ends before the button and
    // does not run under it.
    QCOMPARE(edit->textMargins().right(), btn->width());

    f.window.resize(400, 60);
    // The layout passes the new window width on through events, so the test polls until the edit
    // has grown before it checks the button again.
    QTRY_COMPARE(edit->width() > 300, true);
    QVERIFY(btn->geometry().right() >= edit->rect().right() - 4);
    QCOMPARE(edit->textMargins().right(), btn->width());

    // A hidden button frees the margin with the next text change.
    btn->hide();
    edit->setText("changed");
    QCOMPARE(edit->textMargins().right(), 0);
    // Showing the button is again followed by a text change, and by a different text: a line edit
    // reports no change when it is given the text it already has.
    btn->show();
    edit->setText("again");
    QCOMPARE(edit->textMargins().right(), btn->width());
}

void TestEditControls::buttonFollowsEnabledState() {
    TEditFixture f;
    f.edit->setEnabled(false);
    QVERIFY(!f.edit->Btn()->isEnabled());
    f.edit->setEnabled(true);
    QVERIFY(f.edit->Btn()->isEnabled());
}

void TestEditControls::altDown_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Alt") << int(Qt::AltModifier) << true;
    // The keypad flag can come with arrow keys and must not matter; Ctrl or Shift beside Alt, in
    // the rows below, makes it another key combination that opens nothing.
    QTest::newRow("Alt on the keypad") << int(Qt::AltModifier | Qt::KeypadModifier) << true;
    QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << false;
    QTest::newRow("Shift+Alt") << int(Qt::ShiftModifier | Qt::AltModifier) << false;
    QTest::newRow("no modifier") << int(Qt::NoModifier) << false;
}

void TestEditControls::altDown() {
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    TEditFixture f;
    // The same key on a plain edit shows what the normal handling does with it.
    auto* plain = new QLineEdit(&f.window);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    plain->show();
    QTest::keyClick(plain, Qt::Key_Down, Qt::KeyboardModifiers(modifiers));
    // The yardstick for the rows that open nothing: the edit must leave to its parent just as many
    // presses as a plain line edit does. The counter is then reset for the real press.
    const int plainPassedOn = f.parentKeys.Downs;
    f.parentKeys.Downs = 0;

    f.edit->setText("before");
    TModalAnswer answer(false);
    QTest::keyClick(f.edit, Qt::Key_Down, Qt::KeyboardModifiers(modifiers));
    // Gives the 10 ms timer several ticks, so that a dialog opened late would still be seen and
    // closed.
    QTest::qWait(50);
    QCOMPARE(answer.Seen, opens ? 1 : 0);
    // A press that opens the popup is used up by the edit, so the parent sees 0; any other press
    // behaves as on the plain edit.
    QCOMPARE(f.parentKeys.Downs, opens ? 0 : plainPassedOn);
    QCOMPARE(f.edit->text(), QString("before"));
}

// The handler presses again from inside itself, once by a direct call and once by key. Without the
// guard this would recurse without end; with it calls stays at 1, and the next press after the
// handler has returned makes it 2.
void TestEditControls::reentryIsIgnored() {
    TEditFixture f;
    int calls = 0;
    QObject* lastSender = nullptr;
    f.edit->BtnClick = [&](QObject* sender) {
        ++calls;
        lastSender = sender;
        // A second press while the first is handled does nothing.
        f.edit->DoBtnClick(sender);
        QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    };
    QTest::mouseClick(f.edit->Btn(), Qt::LeftButton);
    QCOMPARE(calls, 1);
    // The sender tells how the popup was asked for: the button for a click, the edit itself for
    // Alt+Down.
    QCOMPARE(lastSender, static_cast<QObject*>(f.edit->Btn()));
    QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(calls, 2);
    QCOMPARE(lastSender, static_cast<QObject*>(f.edit));
}

// The guard against a second press has to be released even when the handler throws. If it stayed
// set, the second call would be ignored, throw nothing and leave calls at 1.
void TestEditControls::exceptionClearsGuard() {
    TEditFixture f;
    int calls = 0;
    f.edit->BtnClick = [&](QObject*) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    // Called directly and not through a click, because Qt does not support exceptions that pass
    // through its event handling.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.edit->DoBtnClick(f.edit));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.edit->DoBtnClick(f.edit));
    QCOMPARE(calls, 2);
}

void TestEditControls::memoCancelKeepsText() {
    TEditFixture f;
    f.edit->setText("old notes");
    TModalAnswer answer(false, [](QDialog* dlg) {
        dlg->findChild<QPlainTextEdit*>("Memo")->setPlainText("thrown away");
    });
    QTest::mouseClick(f.edit->Btn(), Qt::LeftButton);
    QCOMPARE(answer.Seen, 1);
    QCOMPARE(f.edit->text(), QString("old notes"));
    // The global pointer names the memo dialog while it is open, as memoDialogSetup checks, and
    // must be null again once the dialog is gone.
    QVERIFY(!korEditBtnDlgMemo);
}

// Return inside the memo starts a new line and does not press the default OK button. The lines
// come back joined by a plain line feed, with none added at the end.
void TestEditControls::memoOkGivesLineBreaks() {
    TEditFixture f;
    f.edit->setText("first");
    QString shownText;
    TModalAnswer answer(true, [&](QDialog* dlg) {
        auto* memo = dlg->findChild<QPlainTextEdit*>("Memo");
        shownText = memo->toPlainText();
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "second");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "third");
    });
    QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(answer.Seen, 1);
    QCOMPARE(shownText, QString("first"));
    QCOMPARE(f.edit->text(), QString("first\nsecond\nthird"));
    // A line edit clears its modified flag when its text is set by program, so taking over the
    // memo's text has to mark the edit as changed by the user.
    QVERIFY(f.edit->isModified());
}

void TestEditControls::memoDialogSetup() {
    TEditFixture f;
    f.edit->SetDlgCaption("NOTES");
    auto* other = new QLineEdit(&f.window);
    f.window.layout()->addWidget(other);
    // Takes the focus away from the edit, so that the check at the end shows that the popup gave
    // it to the edit and not that the edit simply kept it.
    other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(other));
    QFont font = f.window.font();
    // Set on the edit and not on the window: the dialog and its buttons must take the size from
    // the edit that opened them.
    font.setPointSize(15);
    f.edit->setFont(font);
    // The checks run while the dialog is open. One that fails returns from this lambda alone,
    // after which Poll still presses the button and ends the dialog.
    TModalAnswer answer(false, [&](QDialog* dlg) {
        QCOMPARE(static_cast<QDialog*>(korEditBtnDlgMemo), dlg);
        QCOMPARE(dlg->windowTitle(), QString("NOTES"));
        QCOMPARE(dlg->font().pointSize(), 15);
        auto* ok = dlg->findChild<QPushButton*>("btnOK");
        auto* cancel = dlg->findChild<QPushButton*>("btnCancel");
        QVERIFY(dlg->findChild<QWidget*>("Panel1"));
        QCOMPARE(ok->text(), QString("OK"));
        QCOMPARE(cancel->text(), QString("Cancel"));
        QVERIFY(ok->isDefault());
        QVERIFY(ok->font().bold() && cancel->font().bold());
        QCOMPARE(ok->font().pointSize(), 15);
        // Sizeable: a title bar, no border of its own.
        QVERIFY(!(dlg->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(static_cast<TEditButtonPopup*>(dlg)->BorderWidth(), 0);
        // At least two edit widths, from the default DlgWidthFactor of 2.
        QVERIFY(dlg->width() >= f.edit->width() * 2);
    });
    QTest::mouseClick(f.edit->Btn(), Qt::LeftButton);
    QCOMPARE(answer.Seen, 1);
    QVERIFY(!korEditBtnDlgMemo);
    // The edit has the focus back (it shows once its window is active again).
    QCOMPARE(f.window.focusWidget(), static_cast<QWidget*>(f.edit));
}

// The base kind has nothing to edit, so even OK leaves the text as it was. Without a window frame
// the dialog draws its own border, 2 wide, the same value that popupPlacement passes in for its
// frame.
void TestEditControls::nonSizeableDialogHasNoFrame() {
    TEditFixture f;
    f.edit->SetDlgSizeable(false);
    f.edit->SetDlgKind(bdkBase);
    f.edit->setText("unchanged");
    TModalAnswer answer(true, [&](QDialog* dlg) {
        QCOMPARE(static_cast<QDialog*>(korEditBtnDlgBase), dlg);
        QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(static_cast<TEditButtonPopup*>(dlg)->BorderWidth(), 2);
    });
    QTest::mouseClick(f.edit->Btn(), Qt::LeftButton);
    QCOMPARE(answer.Seen, 1);
    QVERIFY(!korEditBtnDlgBase);
    QCOMPARE(f.edit->text(), QString("unchanged"));

    // No dialog at all for bdkNone.
    f.edit->SetDlgKind(bdkNone);
    TModalAnswer none(true);
    QTest::mouseClick(f.edit->Btn(), Qt::LeftButton);
    // About three ticks of the timer, enough to notice a dialog that should not have opened.
    QTest::qWait(30);
    QCOMPARE(none.Seen, 0);
}

// The expected texts are built with the system locale's short format, since the edit reads and
// writes dates in it; fixed strings would fit one machine's settings only.
void TestEditControls::calendar_data() {
    const QLocale system = QLocale::system();
    const QDate today = QDate::currentDate();
    const QDate known(2021, 7, 14);
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty, OK") << QString() << today << true
                               << system.toString(today, QLocale::ShortFormat);
    QTest::newRow("date, OK") << system.toString(known, QLocale::ShortFormat) << known << true
                              << system.toString(known, QLocale::ShortFormat);
    // A text that cannot be read as a date opens the calendar on today. Cancel keeps that text,
    // whereas OK in the next row replaces it with the selected day.
    QTest::newRow("no date, Cancel") << QString("someday") << today << false << QString("someday");
    QTest::newRow("no date, OK") << QString("someday") << today << true
                                 << system.toString(today, QLocale::ShortFormat);
}

void TestEditControls::calendar() {
    QFETCH(QString, text);
    QFETCH(QDate, shown);
    QFETCH(bool, pressOk);
    QFETCH(QString, result);
    TEditFixture f;
    f.edit->SetDlgKind(bdkCalLite);
    f.edit->SetDlgCaption("Edit Date Acquired");
    f.edit->setText(text);
    // Filled while the dialog is open and compared after it has closed, when the calendar widget
    // may no longer be used.
    QDate opened;
    TModalAnswer answer(pressOk, [&](QDialog* dlg) {
        QCOMPARE(static_cast<QDialog*>(korEditBtnDlgcalLite), dlg);
        QCOMPARE(dlg->windowTitle(), QString("Edit Date Acquired"));
        auto* calendar = dlg->findChild<QCalendarWidget*>("CalendarLite1");
        opened = calendar->selectedDate();
        // The hint names the year of the date shown, so it must already be up to date when the
        // popup opens.
        QCOMPARE(calendar->toolTip(),
                 QString("There are no holidays set for %1").arg(opened.year()));
        QVERIFY(dlg->findChild<QToolButton*>("TodayLine")->text().startsWith("Today is "));
    });
    QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(answer.Seen, 1);
    QCOMPARE(opened, shown);
    QCOMPARE(f.edit->text(), result);
    QVERIFY(!korEditBtnDlgcalLite);
}

void TestEditControls::calendarShowsSixWeeks_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QDate>("month");
    // August 2026 begins on a Saturday: its 31 days reach into the sixth week.
    QTest::newRow("the program's font") << 0 << QDate(2026, 8, 1);
    // At 16 points each row needs more height, which shows whether the popup grows with the font.
    // A size of 0 in the other rows leaves the font alone.
    QTest::newRow("a large font") << 16 << QDate(2026, 8, 1);
    // February 2026 begins on a Sunday, so where weeks start on Sunday its 28 days fill four rows
    // exactly, the fewest a month can need.
    QTest::newRow("February of four weeks") << 0 << QDate(2026, 2, 1);
}

// The weekday header and the six weeks are whole on the popup as it is shown, and the footer
// writes today as the date fields do.
void TestEditControls::calendarShowsSixWeeks() {
    QFETCH(int, pointSize);
    QFETCH(QDate, month);
    TEditFixture f;
    if (pointSize > 0) {
        QFont font = f.edit->font();
        font.setPointSize(pointSize);
        f.edit->setFont(font);
    }
    f.edit->SetDlgKind(bdkCalLite);
    // Written with the same function as the date fields, so that the popup can read it back and
    // open on the month of the row.
    f.edit->setText(DateToShortText(month));
    // An empty text means that nothing is cut off, so the start value must not be empty: otherwise
    // the check would pass even if the lambda had not run.
    QString cut = QStringLiteral("never shown");
    QString footer;
    TModalAnswer answer(false, [&](QDialog* dlg) {
        cut = CalendarRowCut(dlg);
        footer = dlg->findChild<QToolButton*>("TodayLine")->text();
    });
    QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(answer.Seen, 1);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QCOMPARE(footer, QString("Today is ") + DateToShortText(QDate::currentDate()));
}

// The calendar has no way to select nothing, so one date, EmptyDate, stands for "no date". OK with
// it selected empties the edit and does not write it as text.
void TestEditControls::calendarEmptyDateClears() {
    TEditFixture f;
    f.edit->SetDlgKind(bdkCalLite);
    f.edit->setText(QLocale::system().toString(QDate(2020, 2, 29), QLocale::ShortFormat));
    TModalAnswer answer(true, [](QDialog* dlg) {
        dlg->findChild<QCalendarWidget*>("CalendarLite1")
            ->setSelectedDate(TCalendarPopup::EmptyDate());
    });
    QTest::mouseClick(f.edit->Btn(), Qt::LeftButton);
    QCOMPARE(answer.Seen, 1);
    QCOMPARE(f.edit->text(), QString());
}

void TestEditControls::shortDateText_data() {
    // Two-digit years are read within a window that moves with the current year, from 50 years
    // back to 49 ahead. That is 100 years, so two digits fit exactly one of them. In 2026 the
    // window is 1976 to 2075: "76" gives 1976 and "75" gives 2075.
    const int thisYear = QDate::currentDate().year();
    const QLocale german(QLocale::German, QLocale::Germany);    // dd.MM.yy
    const QLocale english(QLocale::English, QLocale::Ireland);  // dd/MM/yyyy
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("two-digit year, this century") << german << "14.07.21" << QDate(2021, 7, 14);
    QTest::newRow("two-digit year, 50 years back")
        << german << QString("01.01.%1").arg((thisYear - 50) % 100, 2, 10, QChar('0'))
        << QDate(thisYear - 50, 1, 1);
    QTest::newRow("two-digit year, 49 years ahead")
        << german << QString("01.01.%1").arg((thisYear + 49) % 100, 2, 10, QChar('0'))
        << QDate(thisYear + 49, 1, 1);
    // Four digits are taken as written, even outside the window and where the format itself has
    // two.
    QTest::newRow("four digits where the format has two")
        << german << "14.07.1921" << QDate(1921, 7, 14);
    QTest::newRow("four-digit format") << english << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("blanks around") << english << " 01/03/2024 " << QDate(2024, 3, 1);
    QTest::newRow("no date") << german << "someday" << QDate();
    // A well-formed text for a day that does not exist gives an invalid date; it is not moved on
    // to March.
    QTest::newRow("no such day") << english << "30/02/2024" << QDate();
    QTest::newRow("empty") << german << "" << QDate();
}

// Dates older than the window are left out of the second check, because a two-digit format loses
// their century: 14.07.1921 would be written with "21" and read back as 2021.
void TestEditControls::shortDateText() {
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ShortTextToDate(text, locale), date);
    // What the edit writes reads back as the same day.
    if (date.isValid() && date.year() > QDate::currentDate().year() - 50)
        QCOMPARE(ShortTextToDate(DateToShortText(date, locale), locale), date);
}

void TestEditControls::inPlaceEditorSurvivesPopup() {
    QTableWidget table(2, 2);
    table.setItemDelegate(new TNotesDelegate(&table));
    table.setItem(0, 1, new QTableWidgetItem("old"));
    table.resize(400, 200);
    table.show();
    table.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    table.setCurrentCell(0, 1);
    table.editItem(table.item(0, 1));
    // Item views create their cell editors as children of the viewport, so the search starts
    // there.
    auto* editor = table.viewport()->findChild<TEditButton*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    TModalAnswer answer(true, [](QDialog* dlg) {
        dlg->findChild<QPlainTextEdit*>("Memo")->setPlainText("line 1\nline 2");
    });
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(answer.Seen, 1);
    QTest::qWait(20);
    // The popup took the focus without ending the cell edit.
    QPointer<TEditButton> alive(editor);
    QVERIFY(alive);
    QCOMPARE(editor->text(), QString("line 1\nline 2"));
    // Return ends the cell edit. The base delegate then commits from the event loop, which is why
    // the cell's text is polled below.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(table.item(0, 1)->text(), QString("line 1\nline 2"));
}

void TestEditControls::popupPlacement_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QPoint>("expected");
    // The rows below use this screen unless they give their own. The frame values are those set in
    // popupPlacement: title bar 20, frame 8 on either side, own border 2.
    const QRect screen(0, 0, 1000, 800);
    // Centred under the edit: 100 + 50 - 100 = 50.
    QTest::newRow("room everywhere")
        << screen << QRect(100, 200, 100, 20) << QSize(200, 134) << true << QPoint(50, 220);
    // Right edge: 1000 - 400 - 16 (sizeable frame on both sides) or - 2 (own border).
    QTest::newRow("right edge, sizeable")
        << screen << QRect(900, 200, 100, 20) << QSize(400, 134) << true << QPoint(584, 220);
    // Centred, the popup would start at 900 + 50 - 200 = 750 and end at 1150, past the screen's
    // 1000, so it moves left: 1000 - 400 - 2 = 598.
    QTest::newRow("right edge, frameless")
        << screen << QRect(900, 200, 100, 20) << QSize(400, 134) << false << QPoint(598, 220);
    // Bottom edge: above the edit, clear of the title bar (20) and frame (16), or of the border.
    QTest::newRow("bottom, sizeable") << screen << QRect(400, 760, 100, 20) << QSize(200, 223)
                                      << true << QPoint(350, 760 - 223 - 36);
    // Below the edit it would end at 780 + 223 = 1003, past 800, so it goes above: 760 - 223 - 2 =
    // 535. The sizeable one needs 36 more than its height and starts at 501.
    QTest::newRow("bottom, frameless") << screen << QRect(400, 760, 100, 20) << QSize(200, 223)
                                       << false << QPoint(350, 760 - 223 - 2);
    // Wider than the room left of the edit's centre, or taller than the room above: clamped.
    QTest::newRow("left edge") << screen << QRect(0, 100, 100, 20) << QSize(400, 134) << true
                               << QPoint(0, 120);
    // Neither side has room: below it ends at 170 + 223 = 393, past 300, and above it starts at
    // 150 - 223 - 36 = -109. It is held at the top, even though it then covers the edit.
    QTest::newRow("short screen") << QRect(0, 0, 1000, 300) << QRect(10, 150, 100, 20)
                                  << QSize(300, 223) << true << QPoint(0, 0);
    // Fitting the right edge would give 300 - 400 - 16 = -116. The left edge must win, so that the
    // start of the dialog stays visible.
    QTest::newRow("wider than the screen") << QRect(0, 0, 300, 800) << QRect(100, 100, 100, 20)
                                           << QSize(400, 134) << true << QPoint(0, 120);
    // An available area that does not start at 0 (a panel on the left and top).
    QTest::newRow("offset screen") << QRect(50, 30, 950, 770) << QRect(60, 40, 40, 20)
                                   << QSize(160, 134) << false << QPoint(50, 60);
}

void TestEditControls::popupPlacement() {
    QFETCH(QRect, screen);
    QFETCH(QRect, edit);
    QFETCH(QSize, dialog);
    QFETCH(bool, sizeable);
    QFETCH(QPoint, expected);
    // The placement is worked out from plain rectangles and these fixed sizes, so the results do
    // not depend on the real screen or window style.
    TPopupFrame frame;
    frame.Sizeable = sizeable;
    frame.TitleBarHeight = 20;
    frame.FrameWidth = 8;
    frame.BorderWidth = 2;
    QCOMPARE(PopupTopLeft(screen, edit, dialog, frame), expected);
}

void TestEditControls::positionNearScreenEdges_data() {
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("top left") << false << false;
    QTest::newRow("right edge") << true << false;
    QTest::newRow("bottom edge") << false << true;
    QTest::newRow("bottom right corner") << true << true;
}

void TestEditControls::positionNearScreenEdges() {
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    TEditButton edit;
    // Four times the edit's width of 120 gives the 480 checked below, wide enough to overrun the
    // screen's edge from either side.
    edit.SetDlgWidthFactor(4);
    edit.resize(120, 24);
    const QRect available = edit.screen()->availableGeometry();
    // The edit is a window of its own here, so move takes screen coordinates. At the right, 120 of
    // the 130 pixels are the edit, which leaves the popup no room to be centred; at the bottom, 24
    // of 40 are.
    edit.move(right ? available.right() - 130 : available.left(),
              bottom ? available.bottom() - 40 : available.top() + 10);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Asked for after the window is shown, as the window manager may have placed it elsewhere than
    // requested.
    const QPoint editTop = edit.mapToGlobal(QPoint(0, 0));

    TCalendarPopup dlg;
    edit.PositionDlg(&dlg, &edit);
    QVERIFY(dlg.width() >= 480);
    QVERIFY(dlg.x() >= 0 && dlg.y() >= 0);
    QVERIFY(dlg.x() >= available.left() && dlg.y() >= available.top());
    // QRect::right() is the last pixel inside, so the first one outside is right() + 1. At the
    // left the popup would start at 60 - 240 = -180 from the edit, so it must be held at the
    // available area's edge.
    if (right)
        QVERIFY(dlg.x() + dlg.width() <= available.right() + 1);
    else
        QCOMPARE(dlg.x(), available.left());  // would start left of the screen
    // Above the edit the popup may end no lower than the edit's top; otherwise it starts directly
    // under the edit.
    if (bottom)
        QVERIFY(dlg.y() + dlg.height() <= editTop.y());
    else
        QCOMPARE(dlg.y(), editTop.y() + edit.height());
}

void TestEditControls::comboOwnsObjects_data() {
    QTest::addColumn<bool>("owns");
    QTest::newRow("owns its objects") << true;
    QTest::newRow("leaves them to the caller") << false;
}

void TestEditControls::comboOwnsObjects() {
    QFETCH(bool, owns);
    TCodeComboBox combo;
    QVERIFY(combo.OwnsObjects());
    QVERIFY(!combo.isEditable());
    combo.SetOwnsObjects(owns);
    // A QPointer turns null when its object is deleted, which makes it visible whether the combo
    // freed the object.
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    combo.AddItem("ALPHA", first);
    combo.AddItem("EMPTY");
    // Inserting at 0 moves the others down, and the objects must move with their texts: BETA,
    // ALPHA, EMPTY.
    combo.InsertItem(0, "BETA", second);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QString("BETA"));
    QCOMPARE(combo.Objects(0), second.data());
    QCOMPARE(combo.Objects(1), first.data());
    QCOMPARE(combo.Objects(2), nullptr);
    // Index 3 is past the last entry and gives null, just like an entry that was added without an
    // object.
    QCOMPARE(combo.Objects(3), nullptr);

    combo.Clear();
    QCOMPARE(combo.count(), 0);
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(first.isNull(), owns);
    QCOMPARE(second.isNull(), owns);
    // Frees what a combo that does not own its objects has left. In the owning case the pointers
    // are null by now and delete does nothing.
    delete first.data();
    delete second.data();
}

// Delete frees the object of the removed entry alone. The inner scope then ends the combo's life,
// so that the last check sees its destructor free the remaining one.
void TestEditControls::comboDeleteAndDestructor() {
    QPointer<QObject> kept = new QObject;
    QPointer<QObject> removed = new QObject;
    {
        TCodeComboBox combo;
        combo.AddItem("KEPT", kept);
        combo.AddItem("REMOVED", removed);
        combo.Delete(1);
        QCOMPARE(combo.count(), 1);
        QVERIFY(removed.isNull());
        QVERIFY(!kept.isNull());
    }
    QVERIFY(kept.isNull());
}

QTEST_MAIN(TestEditControls)
#include "tst_editcontrols.moc"
