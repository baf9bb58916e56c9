// The numeric edit, the number-text conversions and the confirmation box of its module.
#include <QLocale>
#include <QtTest>
#include <cmath>

#include "common/FakeDialogs.h"
#include "controls/Beep.h"
#include "controls/NumberEdit.h"

namespace {

// Any name other than "de" gives US English, so the tables cover one locale with a decimal comma
// and one with a decimal point.
QLocale localeNamed(const QString& name) {
    return name == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

class TestEditNum : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void defaultsAcceptEverything();
    void typing_data();
    void typing();
    void programTextIsNotChecked();
    void controlKeysPass();
    void str2Float_data();
    void str2Float();
    void str2FloatError_data();
    void str2FloatError();
    void float2Str_data();
    void float2Str();
    void float2StrReadsBack();
    void confirmDlg_data();
    void confirmDlg();
    void customMsgDlg();

private:
    // Raised by the handler that init installs, and counted from zero for every test and every
    // table row.
    int m_beeps = 0;
    QLocale m_savedLocale;
};

// Qt Test calls this before each test and each row. The default locale is saved here because many
// tests replace it, and it is shared by the whole process.
void TestEditNum::init() {
    m_beeps = 0;
    m_savedLocale = QLocale();
    SetBeepHandler([this] { ++m_beeps; });
}

// Runs even after a failed check, so neither the handler, which captures this object, nor a
// changed locale reaches the next test.
void TestEditNum::cleanup() {
    SetBeepHandler({});
    QLocale::setDefault(m_savedLocale);
}

void TestEditNum::defaultsAcceptEverything() {
    TNumberEdit edit;
    // The default limits lie far beyond the range of a double, which ends near 1.8E308, so they
    // need an extended long double. That is why "-1e4000" below is still in range.
    QCOMPARE(edit.Max(), 1.1e4932L);
    QCOMPARE(edit.Min(), -1.1e4932L);
    FakeDialogs dialogs;
    QTest::keyClicks(&edit, "-1e4000");
    QCOMPARE(edit.text(), QString("-1e4000"));
    QVERIFY(dialogs.Messages.isEmpty());
    QCOMPARE(m_beeps, 0);
}

// Each key is checked against the whole text so far, so the counts add up over all keystrokes.
// "1e5" with a maximum of 1000 gives one message: "1" is in range, "1e" is unfinished, and 100000
// is too large.
void TestEditNum::typing_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QStringList>("messages");
    const double big = 1e300;  // stands for "no limit" in this table
    const QStringList none;
    // Unfinished numbers are left alone.
    QTest::newRow("lone plus") << "en"
                               << "+" << -big << big << "+" << 0 << none;
    QTest::newRow("lone minus") << "en"
                                << "-" << -big << big << "-" << 0 << none;
    QTest::newRow("lone point") << "en"
                                << "." << -big << big << "." << 0 << none;
    QTest::newRow("lone comma") << "de"
                                << "," << -big << big << "," << 0 << none;
    QTest::newRow("trailing e") << "en"
                                << "2e" << -big << 10.0 << "2e" << 0 << none;
    QTest::newRow("trailing E") << "en"
                                << "2E" << -big << 10.0 << "2E" << 0 << none;
    QTest::newRow("trailing exponent sign") << "en"
                                            << "2e+" << -big << 10.0 << "2e+" << 0 << none;
    QTest::newRow("trailing minus") << "en"
                                    << "2e-" << -big << 10.0 << "2e-" << 0 << none;
    QTest::newRow("in range") << "en"
                              << "12.5" << 0.0 << 100.0 << "12.5" << 0 << none;
    QTest::newRow("decimal comma") << "de"
                                   << "12,5" << 0.0 << 100.0 << "12,5" << 0 << none;
    // Out of range: the message for each keystroke that leaves a complete number out of range;
    // the text stays as typed.
    QTest::newRow("1e5 over 1000")
        << "en"
        << "1e5" << -big << 1000.0 << "1e5" << 0
        << QStringList{QString("Value not in the Range:\n-1E300 to 1000.")};
    // The lone minus is unfinished and passes; "-3" is the first complete number and gives the one
    // message.
    QTest::newRow("below the minimum")
        << "en"
        << "-3" << 0.0 << 1000.5 << "-3" << 0
        << QStringList{QString("Value not in the Range:\n0 to 1000.5.")};
    // The limits in the message are written with the locale's comma, unlike Float2Str, which
    // writes a point everywhere.
    QTest::newRow("range in the user's separator")
        << "de"
        << "7" << 0.5 << 2.25 << "7" << 0
        << QStringList{QString("Value not in the Range:\n0,5 to 2,25.")};
    // Text that is no number: a beep each time, no message.
    QTest::newRow("two points") << "en"
                                << "1..5" << -big << big << "1..5" << 2 << none;
    // "5-" still passes as a text that ends in a sign; the one beep comes with "5-3".
    QTest::newRow("sign inside") << "en"
                                 << "5-3" << -big << big << "5-3" << 1 << none;
    // Characters that are no part of a number stay in the text, for the user to see and
    // correct (dropped, "1,5" would read as 15); each keystroke that leaves no number beeps.
    QTest::newRow("letters") << "en"
                             << "a1b" << -big << big << "a1b" << 3 << none;
    QTest::newRow("blank and slash") << "en"
                                     << " /" << -big << big << " /" << 2 << none;
    // "1." and "1.5" beep once each. Typing accepts the locale's separator only, whereas Str2Float
    // also takes the point here.
    QTest::newRow("point in a comma locale") << "de"
                                             << "1.5" << -big << big << "1.5" << 2 << none;
    QTest::newRow("comma in a point locale") << "en"
                                             << "1,5" << -big << big << "1,5" << 2 << none;
    QTest::newRow("letters after digits") << "en"
                                          << "12abc" << -big << big << "12abc" << 3 << none;
}

void TestEditNum::typing() {
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    QFETCH(QStringList, messages);
    // Set before the edit is created, so that typing and the message both work in the locale of
    // the row.
    QLocale::setDefault(localeNamed(locale));
    FakeDialogs dialogs;
    TNumberEdit edit;
    edit.SetMin(min);
    edit.SetMax(max);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), text);
    QCOMPARE(m_beeps, beeps);
    QCOMPARE(dialogs.MessageTexts(), messages);
    for (const TMessageRequest& message : dialogs.Messages) {
        QCOMPARE(message.Caption, QString("Error"));
        QCOMPARE(message.Type, mtError);
        QCOMPARE(message.Buttons, QList<int>{mrOk});
    }
}

// The range and number checks belong to typing. A text set by the program may be out of range or
// no number at all, and causes neither message nor beep.
void TestEditNum::programTextIsNotChecked() {
    FakeDialogs dialogs;
    TNumberEdit edit;
    edit.SetMax(1000);
    edit.setText("1e9");
    edit.setText("no number");
    QVERIFY(dialogs.Messages.isEmpty());
    QCOMPARE(m_beeps, 0);
}

void TestEditNum::controlKeysPass() {
    FakeDialogs dialogs;
    TNumberEdit edit;
    QTest::keyClicks(&edit, "123");
    // Editing keys carry control characters as their text; they edit and never beep.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    // Backspace has taken the 3, and Delete at the start takes the 1, which leaves "2".
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QString("2"));
    QCOMPARE(m_beeps, 0);
    // Ctrl shortcuts carry their letter as text; they reach the edit without a beep.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString());
    // Undo brings back the "2" that Backspace removed together with the selection.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("2"));
    QCOMPARE(m_beeps, 0);
    QVERIFY(dialogs.Messages.isEmpty());
    // A letter typed with Alt held is still a letter: kept (over the selection the undo left),
    // with a beep.
    QTest::keyClick(&edit, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(edit.text(), QString("a"));
    QCOMPARE(m_beeps, 1);
}

void TestEditNum::str2Float_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("comma in a comma locale") << "de"
                                             << "1,5" << 1.5;
    // The point is accepted in every locale because Float2Str writes it; float2StrReadsBack
    // depends on this in the German locale.
    QTest::newRow("point in a comma locale") << "de"
                                             << "1.5" << 1.5;
    QTest::newRow("point in a point locale") << "en"
                                             << "1.5" << 1.5;
    QTest::newRow("exponent") << "en"
                              << "-2.5E3" << -2500.0;
    QTest::newRow("no integer part") << "de"
                                     << ",25" << 0.25;
    QTest::newRow("blanks around") << "en"
                                   << " 7 " << 7.0;
    QTest::newRow("plus sign") << "en"
                               << "+3" << 3.0;
}

void TestEditNum::str2Float() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    QLocale::setDefault(localeNamed(locale));
    QCOMPARE(double(Str2Float(text)), value);
}

// Texts that must raise EConvertError. Unlike the edit, which lets unfinished input such as "1e"
// stand while the user types, the conversion wants a complete number.
void TestEditNum::str2FloatError_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "en"
                          << "abc";
    QTest::newRow("empty") << "en"
                           << "";
    QTest::newRow("comma in a point locale") << "en"
                                             << "1,5";
    // Grouping is not understood: a comma and a point in one text are an error, even though either
    // alone is a decimal separator here.
    QTest::newRow("two separators") << "de"
                                    << "1,234.5";
    QTest::newRow("trailing exponent") << "en"
                                       << "1e";
    QTest::newRow("too large") << "en"
                               << "1e99999";
    // The C library's number parsing would accept this word and the hexadecimal form below, so
    // both have to be refused on purpose.
    QTest::newRow("infinity") << "en"
                              << "inf";
    QTest::newRow("hexadecimal") << "en"
                                 << "0x10";
}

void TestEditNum::str2FloatError() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(localeNamed(locale));
    try {
        Str2Float(text);
        // Reached only if nothing was thrown; it returns from the test and does not pass through
        // the catch below.
        QFAIL("no error");
    } catch (const EConvertError& e) {
        const QString expected = "Str2Float: " + text + " is not a valid floating point string";
        QCOMPARE(e.Message(), expected);
        QCOMPARE(QString::fromUtf8(e.what()), expected);
    }
}

void TestEditNum::float2Str_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one and a half, comma locale") << "de" << 1.5L << "1.5";
    QTest::newRow("one and a half, point locale") << "en" << 1.5L << "1.5";
    QTest::newRow("integer") << "de" << 1000.0L << "1000";
    QTest::newRow("zero") << "de" << 0.0L << "0";
    QTest::newRow("negative") << "de" << -0.25L << "-0.25";
    // As an extended value this double is 2.299999999999999822 to 19 digits. The text must be the
    // short one that gives the same double, "2.3".
    QTest::newRow("a double read from the database") << "de" << (long double)2.3 << "2.3";
    // Not exactly a double, so all 19 significant digits are written.
    QTest::newRow("an extended value") << "en" << 1.0L / 3.0L << "0.3333333333333333333";
    QTest::newRow("small, fixed") << "en" << (long double)0.00005 << "0.00005";
    QTest::newRow("small, scientific") << "en" << (long double)1.5e-7 << "1.5E-7";
    QTest::newRow("large") << "en" << (long double)1e20 << "1E20";
    // 19 digits before the point are still written out, while 1e20 in the row above switches to an
    // exponent, without a plus sign.
    QTest::newRow("19 digits stay fixed")
        << "en" << 1234567890123456789.0L << "1234567890123456789";
    QTest::newRow("the largest extended") << "de" << 1.1e4932L << "1.1E4932";
}

void TestEditNum::float2Str() {
    QFETCH(QString, locale);
    QFETCH(long double, value);
    QFETCH(QString, text);
    QLocale::setDefault(localeNamed(locale));
    const QString separator = QLocale().decimalPoint();
    QCOMPARE(Float2Str(value), text);
    // Writing the point must not be achieved by leaving the default locale changed.
    QCOMPARE(QLocale().decimalPoint(), separator);
}

void TestEditNum::float2StrReadsBack() {
    QLocale::setDefault(localeNamed("de"));
    // Covers both ends of the exponent range in use, down to 5e-324, the smallest double above
    // zero.
    for (double value : {0.1, 2.3, -123.456, 1e-12, 6.02214076e23, 3.141592653589793, 5e-324}) {
        const long double back = Str2Float(Float2Str(value));
        QCOMPARE(double(back), value);
    }
    // Extended values keep 19 significant digits.
    for (long double value : {1.0L / 3.0L, 2.0L / 7.0L, -1e-300L * 3.3L}) {
        const long double back = Str2Float(Float2Str(value));
        QVERIFY(std::fabs(back - value) <= std::fabs(value) * 1e-18L);
        // Equality with the value rounded to a double would mean that the digits beyond double
        // precision were lost on the way.
        QVERIFY(back != static_cast<long double>(static_cast<double>(value)));
    }
}

void TestEditNum::confirmDlg_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("result");
    // No answer is queued here, so the expected mrYes is the box's default result.
    QTest::newRow("Enter answers Yes") << QList<int>{} << int(mrYes);
    QTest::newRow("No") << QList<int>{mrNo} << int(mrNo);
}

void TestEditNum::confirmDlg() {
    QFETCH(QList<int>, answers);
    QFETCH(int, result);
    FakeDialogs dialogs;
    for (int answer : answers) dialogs.MessageAnswers.enqueue(answer);
    QCOMPARE(ConfirmDlg("File x exists.\nOverwrite it?"), result);
    QCOMPARE(dialogs.Messages.size(), 1);
    const TMessageRequest& box = dialogs.Messages.first();
    QCOMPARE(box.Caption, QString("Confirm"));
    QCOMPARE(box.Text, QString("File x exists.\nOverwrite it?"));
    QCOMPARE(box.Type, mtConfirmation);
    QCOMPARE(box.Buttons, (QList<int>{mrYes, mrNo}));
    QCOMPARE(box.DefaultResult, int(mrYes));
}

void TestEditNum::customMsgDlg() {
    FakeDialogs dialogs;
    // Differs from the default mrNo, so the result shows that the answer was passed on and not the
    // default.
    dialogs.MessageAnswers.enqueue(mrCancel);
    QWidget mainWindow;
    QFont font("Serif", 17);
    // The message box must take its font from the parent window; the size 17 is looked for in the
    // request below.
    mainWindow.setFont(font);
    SetDialogParentWindow(&mainWindow);
    QCOMPARE(CustomMsgDlg("Verify", "Save?", mtWarning, {mrYes, mrNo, mrCancel}, mrNo, 0),
             int(mrCancel));
    // mainWindow is a local variable, so the dialogs must let go of it before the test ends.
    SetDialogParentWindow(nullptr);
    const TMessageRequest& box = dialogs.Messages.first();
    QCOMPARE(box.Caption, QString("Verify"));
    QCOMPARE(box.Type, mtWarning);
    QCOMPARE(box.Buttons, (QList<int>{mrYes, mrNo, mrCancel}));
    QCOMPARE(box.DefaultResult, int(mrNo));
    QCOMPARE(box.Font.pointSize(), 17);
}

QTEST_MAIN(TestEditNum)
#include "tst_editnum.moc"
