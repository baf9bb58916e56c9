// The escalation rates tab on real inventory files: the type combo box and the chosen type that
// outlives the page, new rates stored at once with the next year, the year and rate editors,
// marks without checks, the refused duplicate year, failed writes, sorting by the numbers.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QtTest>

#include "RefTablesTestKit.h"
#include "reftables/CodeTablesDialog.h"
#include "reftables/FillYearsDialog.h"

using namespace reftest;

namespace {

// Picks the type in the combo box as the user would.
void Pick(TRatesPage* rates, const QString& code) {
    rates->cbb1->setCurrentIndex(rates->cbb1->findText(code));
}

// Opens the editor of a cell and gives its starting text, leaving it with Escape.
QString EditorStartText(TDataGrid* grid, int col, int row) {
    grid->FocusCell(col, row);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
    const QString text = editor ? editor->text() : QStringLiteral("<no editor>");
    if (editor)
        QTest::keyClick(editor, Qt::Key_Escape);
    return text;
}

}  // namespace

class TestRatesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void showsTheRatesOfTheChosenType() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        QCOMPARE(rates->lbl1->text(), QStringLiteral("Annual Escalaction Rates (%) for:"));
        QVERIFY(rates->lbl1->font().bold());
        QVERIFY(rates->findChild<QSplitter*>(QStringLiteral("Splitter1")));
        QStringList codes;
        for (int i = 0; i < rates->cbb1->count(); ++i) codes << rates->cbb1->itemText(i);
        QCOMPARE(codes, QStringList({"!_NS", "ANTIQUE", "ART", "CARS"}));
        QCOMPARE(rates->cbb1->maxVisibleItems(), 12);
        // A new page starts at the first type.
        QCOMPARE(rates->cbb1->currentIndex(), 0);
        QCOMPARE(SelectedValEscTypeIndex, 0);
        QCOMPARE(SelectedValEscTypeId, qint64(1));
        TDataGrid* grid = rates->Grid1;
        QCOMPARE(grid->RowCount(), 1);
        QCOMPARE(grid->CellText(1, 0), QStringLiteral("YEAR"));
        QCOMPARE(grid->CellText(2, 0), QStringLiteral("RATE(%)"));
        QCOMPARE(grid->ColAlignment(1), halRight);
        QCOMPARE(grid->ColAlignment(2), halRight);
        QCOMPARE(grid->DfltFmtStr4FmtFlt(), QStringLiteral("0.00"));
        Pick(rates, QStringLiteral("ART"));
        QCOMPARE(SelectedValEscTypeIndex, 2);
        QCOMPARE(SelectedValEscTypeId, qint64(3));
        QCOMPARE(d.Column(tabRates, 1), QStringList({"2019", "2020"}));
        QCOMPARE(d.Column(tabRates, 2), QStringList({"1.50", "2.50"}));
        // The editor starts with the full value.
        QCOMPARE(EditorStartText(grid, 2, 2), QStringLiteral("2.5"));
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
    }

    void aNewRateIsStoredAtOnceForTheNextYear() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        Pick(rates, QStringLiteral("ART"));
        d.Command(commandtag::RowAdd);
        const qint64 added = MainDB()->LastInsertRowId();
        QCOMPARE(Text(d.File, QStringLiteral("SELECT VALESCTYPE_ID, YEAR, RATE FROM "
                                             "tblVALESCRATES WHERE ID = %1")
                                  .arg(added)),
                 QStringLiteral("3|2021|0.0"));
        const int row = d.RowOf(tabRates, added);
        QCOMPARE(rates->Grid1->CellText(1, row), QStringLiteral("2021"));
        QCOMPARE(rates->Grid1->CellText(2, row), QStringLiteral("0.00"));
        QVERIFY(rates->NoUnsavedChanges);
        // A type without rates starts at the current year.
        Pick(rates, QStringLiteral("CARS"));
        d.Command(commandtag::RowAdd);
        QCOMPARE(Text(d.File, "SELECT YEAR FROM tblVALESCRATES WHERE VALESCTYPE_ID = 4"),
                 QString::number(QDate::currentDate().year()));
        QCOMPARE(d.Column(tabRates, 1),
                 QStringList({QString::number(QDate::currentDate().year())}));
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
    }

    // "Fill years...": one rate for a range of years, written at once; years with a rate keep
    // it unless asked; a rate the grid would refuse is refused here too.
    void fillYearsWritesARange_data() {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<QString>("message");
        QTest::newRow("keeping the years that have one")
            << false << QStringList{"2018|3.0", "2019|1.5", "2020|2.5", "2021|3.0"}
            << "Rates added: 2. Rates replaced: 0. Years that kept their rate: 2.";
        QTest::newRow("replacing them")
            << true << QStringList{"2018|3.0", "2019|3.0", "2020|3.0", "2021|3.0"}
            << "Rates added: 2. Rates replaced: 2. Years that kept their rate: 0.";
    }
    void fillYearsWritesARange() {
        QFETCH(bool, replace);
        QFETCH(QStringList, rates);
        QFETCH(QString, message);
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* page = d.Rates();
        Pick(page, QStringLiteral("ART"));
        QStringList refusals;
        TModalAnswer answer([&](QWidget* modal) {
            auto* fill = qobject_cast<TFillYearsDialog*>(modal);
            if (!fill) {
                modal->close();
                return;
            }
            fill->speFrom->setValue(2018);
            fill->speTo->setValue(2021);
            fill->chkReplace->setChecked(replace);
            for (const char* bad : {"-100", "1e309", "x"}) {
                fill->edtRate->setText(QString::fromLatin1(bad));
                fill->btnOK->click();
                refusals << (fill->isVisible() ? QStringLiteral("stayed")
                                               : QStringLiteral("closed"));
            }
            fill->edtRate->setText(QStringLiteral("3"));
            fill->btnOK->click();
        });
        page->btnFillYears->click();
        QCOMPARE(refusals, QStringList({"stayed", "stayed", "stayed"}));
        QCOMPARE(Rows(d.File, QStringLiteral("SELECT YEAR, RATE FROM tblVALESCRATES WHERE "
                                             "VALESCTYPE_ID = 3 ORDER BY YEAR")),
                 rates);
        QCOMPARE(d.Env.Dialogs.MessageTexts().size(), 4);
        QCOMPARE(d.Env.Dialogs.MessageTexts().last(), message);
        // The grid shows what was written, and nothing is left unsaved.
        QCOMPARE(d.Column(tabRates, 1), QStringList({"2018", "2019", "2020", "2021"}));
        QCOMPARE(d.Column(tabRates, 2).last(), QStringLiteral("3.00"));
        QVERIFY(page->NoUnsavedChanges);
    }

    void yearAndRateEditors() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        Pick(rates, QStringLiteral("ART"));
        TDataGrid* grid = rates->Grid1;
        // Four digits at most, nothing but digits.
        QVERIFY(TypeInCell(grid, 1, 2, QStringLiteral("2x0225")));
        QCOMPARE(grid->CellText(1, 2), QStringLiteral("2022"));
        QVERIFY(grid->RowModified(2));
        QVERIFY(TypeInCell(grid, 2, 1, QStringLiteral("3.25")));
        QCOMPARE(grid->CellText(2, 1), QStringLiteral("3.25"));
        // An empty year is no number: the Error box says why and the editor stays open on it;
        // given up, the year stays.
        QVERIFY(!TypeInCell(grid, 1, 1, QString()));
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({"'' is not a valid integer value"}));
        QTest::keyClick(grid->Editor(), Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditorMode());
        QCOMPARE(grid->CellText(1, 1), QStringLiteral("2019"));
        d.Env.Dialogs.Clear();
        d.Command(commandtag::Save);
        QCOMPARE(Rows(d.File,
                      "SELECT YEAR, RATE FROM tblVALESCRATES WHERE VALESCTYPE_ID = 3 "
                      "ORDER BY ID"),
                 QStringList({"2019|3.25", "2022|2.5"}));
        QVERIFY(rates->NoUnsavedChanges);
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
    }

    // A rate is kept as typed or refused where it was typed, its text left in the editor: at
    // -100 % or below nothing would be left of a value (the reports took such rates as 0 %),
    // and a number no double holds, a comma or a letter is no rate.
    void ratesAreKeptOrRefusedWhereTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");  // "" = taken
        const QString range =
            "' cannot be taken: a rate must be above -100 %.\r\n\r\nType a rate such as 2.5 or "
            "-3.";
        const QString number =
            "' is not a number that can be stored.\r\n\r\nType the number with \".\" as "
            "decimal point and no thousands separator, for example 1234.56 or -0.5 (at most "
            "1E308).";
        QTest::newRow("all lost") << "-100"
                                  << "RATE(%): '-100" + range;
        QTest::newRow("beyond all") << "-250.5"
                                    << "RATE(%): '-250.5" + range;
        QTest::newRow("beyond a double") << "1e309"
                                         << "RATE(%): '1e309" + number;
        QTest::newRow("decimal comma") << "1,5"
                                       << "RATE(%): '1,5" + number;
        QTest::newRow("a letter") << "2.5x"
                                  << "RATE(%): '2.5x" + number;
        QTest::newRow("just above") << "-99.5"
                                    << "";
        QTest::newRow("large") << "1e300"
                               << "";
    }
    void ratesAreKeptOrRefusedWhereTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        Pick(rates, QStringLiteral("ART"));
        TDataGrid* grid = rates->Grid1;
        const QString sql = "SELECT RATE FROM tblVALESCRATES WHERE ID = 1";
        const QString before = Text(d.File, sql);
        const bool closed = TypeInCell(grid, 2, 1, typed);
        if (refusal.isEmpty()) {
            QVERIFY(closed);
            d.Command(commandtag::Save);
            QCOMPARE(Text(d.File, sql).toDouble(), typed.toDouble());
            QVERIFY(d.Env.Dialogs.Messages.isEmpty());
            return;
        }
        QVERIFY(!closed);
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList{refusal});
        QCOMPARE(d.Env.Dialogs.Messages.first().Caption, QStringLiteral("Error"));
        QCOMPARE(qobject_cast<QLineEdit*>(grid->Editor())->text(), typed);
        QTest::keyClick(grid->Editor(), Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditorMode());
        QVERIFY(!grid->RowModified(1));
        d.Command(commandtag::Save);
        QCOMPARE(Text(d.File, sql), before);
    }

    void ratesAreMarkedWithoutChecks() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        // The reserved type's rates are like any other's.
        d.Command(commandtag::RowAdd);
        QVERIFY(TypeInCell(rates->Grid1, 2, 1, QStringLiteral("7")));
        d.Command(commandtag::Save);
        QCOMPARE(Text(d.File, "SELECT RATE FROM tblVALESCRATES WHERE VALESCTYPE_ID = 1"),
                 QStringLiteral("7.0"));
        Pick(rates, QStringLiteral("ANTIQUE"));
        rates->Grid1->FocusCell(1, 1);
        d.Command(commandtag::RowDelete);
        QVERIFY(rates->Grid1->RowDeleted(1));
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        d.Command(commandtag::Save);
        QCOMPARE(rates->Grid1->RowCount(), 1);
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblVALESCRATES WHERE VALESCTYPE_ID = 2"),
                 QStringLiteral("0"));
    }

    void aSecondRateForTheSameYearIsRefused() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        Pick(rates, QStringLiteral("ART"));
        TDataGrid* grid = rates->Grid1;
        QVERIFY(TypeInCell(grid, 1, 2, QStringLiteral("2019")));
        d.Command(commandtag::Save);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"This escalation type already has a rate for the year "
                              "2019.\r\n\r\nUpdate not saved."}));
        QCOMPARE(Rows(d.File,
                      "SELECT YEAR FROM tblVALESCRATES WHERE VALESCTYPE_ID = 3 ORDER BY "
                      "YEAR"),
                 QStringList({"2019", "2020"}));
        QVERIFY(grid->RowModified(2));
        QVERIFY(!rates->NoUnsavedChanges);
        // The same year for another type is fine, and so is the year a deleted rate gives up
        // in the same save.
        grid->FocusCell(1, 1);
        d.Command(commandtag::RowDelete);
        d.Env.Dialogs.Clear();
        d.Command(commandtag::Save);
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Rows(d.File, "SELECT ID, YEAR FROM tblVALESCRATES WHERE VALESCTYPE_ID = 3"),
                 QStringList({"2|2019"}));
        QVERIFY(rates->NoUnsavedChanges);
    }

    void failedRateWritesAreReported() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        Pick(rates, QStringLiteral("ART"));
        Execute(d.File, QStringLiteral(
                            "CREATE TRIGGER noupdate BEFORE UPDATE ON tblVALESCRATES BEGIN SELECT "
                            "RAISE(ABORT, 'rates are frozen'); END;"
                            "CREATE TRIGGER noinsert BEFORE INSERT ON tblVALESCRATES BEGIN SELECT "
                            "RAISE(ABORT, 'no new rates'); END;"));
        // An update used to fail silently.
        QVERIFY(TypeInCell(rates->Grid1, 2, 2, QStringLiteral("9")));
        d.Command(commandtag::Save);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"The rate for 2020 was not saved.\r\n\r\nrates are frozen"}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtError);
        QVERIFY(rates->Grid1->RowModified(2));
        QVERIFY(!rates->NoUnsavedChanges);
        // A new row used to stay with ID 0 and vanish.
        d.Env.Dialogs.Clear();
        d.Command(commandtag::RowAdd);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"The new row could not be stored.\r\n\r\nno new rates"}));
        QCOMPARE(d.IDs(tabRates), QList<qint64>({1, 2}));
    }

    // A year that fails part way leaves none of the range written.
    void fillYearsWritesAllOrNothing() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* page = d.Rates();
        Pick(page, QStringLiteral("CARS"));
        Execute(d.File, QStringLiteral("CREATE TRIGGER no2020 BEFORE INSERT ON tblVALESCRATES "
                                       "WHEN NEW.YEAR = 2020 BEGIN SELECT RAISE(ABORT, 'not "
                                       "2020'); END;"));
        TModalAnswer answer([&](QWidget* modal) {
            auto* fill = qobject_cast<TFillYearsDialog*>(modal);
            if (!fill) {
                modal->close();
                return;
            }
            fill->speFrom->setValue(2018);
            fill->speTo->setValue(2021);
            fill->btnOK->click();
        });
        page->btnFillYears->click();
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"The rates could not be written; nothing was changed:\r\n\r\n"
                              "not 2020"}));
        QCOMPARE(Text(d.File, "SELECT COUNT(*) FROM tblVALESCRATES WHERE VALESCTYPE_ID = 4"),
                 QStringLiteral("0"));
        QCOMPARE(d.Column(tabRates, 1), QStringList());
        // The connection holds no transaction afterwards.
        QVERIFY(sqlite3_get_autocommit(MainDB()->Handle()) != 0);
    }

    void answeringNoKeepsTheTypeShown() {
        TRefDialog d;
        d.Activate(tabRates);
        TRatesPage* rates = d.Rates();
        Pick(rates, QStringLiteral("ART"));
        QVERIFY(TypeInCell(rates->Grid1, 2, 1, QStringLiteral("5")));
        // No: the combo box goes back to the type the grid shows (it used to show the new one
        // while the grid kept the old rates).
        d.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        Pick(rates, QStringLiteral("CARS"));
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({"Saved changes?"}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Buttons, QList<int>({mrYes, mrNo}));
        QCOMPARE(d.Env.Dialogs.Messages[0].DefaultResult, int(mrYes));
        QCOMPARE(rates->cbb1->currentText(), QStringLiteral("ART"));
        QCOMPARE(SelectedValEscTypeId, qint64(3));
        QCOMPARE(d.Column(tabRates, 1), QStringList({"2019", "2020"}));
        QVERIFY(rates->Grid1->RowModified(1));
        // New rows still go to the type shown.
        d.Command(commandtag::RowAdd);
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblVALESCRATES WHERE VALESCTYPE_ID = 3"),
                 QStringLiteral("3"));
        // Yes saves, then shows the new type.
        d.Env.Dialogs.Clear();
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        Pick(rates, QStringLiteral("CARS"));
        QCOMPARE(Text(d.File, "SELECT RATE FROM tblVALESCRATES WHERE ID = 1"),
                 QStringLiteral("5.0"));
        QCOMPARE(SelectedValEscTypeId, qint64(4));
        QCOMPARE(rates->Grid1->RowCount(), 1);
    }

    void theChosenTypeOutlivesThePageAndFollowsItsID() {
        {
            TRefDialog d;
            d.Activate(tabRates);
            Pick(d.Rates(), QStringLiteral("ART"));
            // A new type that sorts first moves ART down the list: the tab comes back on ART.
            d.Activate(tabValEscTypes);
            d.Command(commandtag::RowAdd);
            d.Activate(tabRates);
            TRatesPage* rates = d.Rates();
            QCOMPARE(rates->cbb1->count(), 5);
            QCOMPARE(rates->cbb1->currentText(), QStringLiteral("ART"));
            QCOMPARE(SelectedValEscTypeIndex, 3);
            QCOMPARE(SelectedValEscTypeId, qint64(3));
            QCOMPARE(d.Column(tabRates, 1), QStringList({"2019", "2020"}));
            // A type that is gone gives way to the first one.
            Pick(rates, QStringLiteral("CARS"));
            d.Activate(tabValEscTypes);
            d.Grid(tabValEscTypes)->FocusCell(1, d.RowOf(tabValEscTypes, 4));
            d.Command(commandtag::RowDelete);
            d.Command(commandtag::Save);
            d.Activate(tabRates);
            QCOMPARE(rates->cbb1->currentIndex(), 0);
            QCOMPARE(SelectedValEscTypeId, rates->cbb1->itemData(0).toLongLong());
            QCOMPARE(rates->Grid1->RowCount(), 1);
            Pick(rates, QStringLiteral("ANTIQUE"));
        }
        // The choice outlives the dialog; a new page starts again at the first type.
        QCOMPARE(SelectedValEscTypeId, qint64(2));
        TRefDialog again;
        QCOMPARE(SelectedValEscTypeIndex, 0);
        QCOMPARE(SelectedValEscTypeId, qint64(1));
    }

    void sortingByRateFollowsTheNumbers() {
        TRefDialog d(QString::fromLatin1(kInventorySql) +
                     QStringLiteral("INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES "
                                    "(4, 2003, 10), (4, 2001, 9.5), (4, 2002, 100);"));
        d.Activate(tabRates);
        Pick(d.Rates(), QStringLiteral("CARS"));
        TDataGrid* grid = d.Rates()->Grid1;
        ClickHeader(grid, 2);
        QCOMPARE(d.Column(tabRates, 2), QStringList({"9.50", "10.00", "100.00"}));
        ClickHeader(grid, 2);
        QCOMPARE(d.Column(tabRates, 2), QStringList({"100.00", "10.00", "9.50"}));
        ClickHeader(grid, 1);
        QCOMPARE(d.Column(tabRates, 1), QStringList({"2001", "2002", "2003"}));
    }
};

QTEST_MAIN(TestRatesPage)
#include "tst_ratespage.moc"
