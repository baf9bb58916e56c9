// The items filter: the condition built from each choice, the dialog driven as the user drives
// it (immediate stores, Cancel, OK), and the Items tab listing what the condition lets through.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include "ItemsTestKit.h"
#include "items/ItemsFilterChoice.h"
#include "items/ItemsFilterDialog.h"
#include "items/ItemsFilterPage.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"

using namespace itemstest;

namespace {

// Codes sorted as the lists show them: categories !_NS, BOOKS, CLOCKS, FURNITURE (ID 4);
// locations !_NS, ATTIC (ID 7), BASEMENT, GARAGE, KITCHEN.
const char* const kFilterSql =
    "INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'BOOKS', ''), (3, 'CLOCKS', ''), "
    "(4, 'FURNITURE', '');"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (2, 'BASEMENT', ''), (3, 'GARAGE', ''), "
    "(5, 'KITCHEN', ''), (7, 'ATTIC', '');"
    "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (2, 'ME', '');"
    "INSERT INTO tblSUBCATEGORIES (ID, CODE, DESCR) VALUES (2, 'CHAIRS', '');"
    "INSERT INTO tblCONDITION (ID, CODE, DESCR) VALUES (2, 'GOOD', '');"
    "INSERT INTO tblVALESCTYPES (ID, CODE, DESCR) VALUES (2, 'ANTIQUE', '');"
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (2, 'INSURANCE', ''), (3, 'APPRAISAL', '');"
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "VALESCTYPE_ID, CONDITION_ID, DT_DISPOSED, SERIAL_NBR, BARCODE, NOTES) VALUES "
    "(1, 'Sofa', 4, 2, 7, 2, 2, 2, 2451544.5, 'S1', 'B1', 'n'),"
    "(2, 'Table', 4, 1, 3, 1, 1, 1, 0, '', NULL, ''),"
    "(3, 'Clock', 3, 1, 7, 1, 1, 1, NULL, NULL, '', NULL),"
    "(4, 'Novel', 2, 1, 5, 1, 1, 1, NULL, NULL, NULL, NULL),"
    "(5, 'Desk', 4, 1, 5, 2, 1, 1, NULL, NULL, NULL, NULL);"
    "INSERT INTO tblDOCUMENTS (ITEM_ID, DESCR) VALUES (1, 'd'), (4, 'd');"
    "INSERT INTO tblIMAGES (ITEM_ID, DESCR) VALUES (1, 'i'), (3, 'i');"
    "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, 2451545.5, 10), "
    "(3, 3, 2451546.5, 20);";

// Returns the path it was given, or an empty string when CreateInventory fails, so TFilterWindow
// can pass the result straight to Open. The connection is local, so it goes out of scope before
// the window opens the file.
QString MakeFilterInventory(const QString& file) {
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return QString();
    db.Execute(QString::fromLatin1(kFilterSql));
    return file;
}

// The list is taken by value, so the caller's order is untouched. IDs are sorted as numbers and
// then joined, so 5, 1, 2 gives "1,2,5" and an empty list gives an empty string. Expected results
// therefore don't depend on the order of the grid.
QString Sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (qint64 id : ids) texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Finds the page by its type anywhere below the dialog. The dialog keeps ownership, so the pointer
// may only be used inside the handler, while the dialog is open.
TItemsFilterPage* FilterPage(QWidget* dialog) {
    return dialog->findChild<TItemsFilterPage*>();
}

// Looking up QAbstractButton lets one helper serve check boxes, radio buttons and push buttons.
// click() toggles a check box and does nothing on a disabled button, so a box that enables a group
// has to be clicked before the buttons in that group. A failed QVERIFY2 marks the test as failed
// but returns only from this helper.
void Click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

// Selects by the code's text, not its position, so a missing code fails here with its name.
// setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for choices made by
// the user.
void Pick(QWidget* dialog, const char* combo, const char* code) {
    auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(combo));
    QVERIFY2(box, combo);
    const int index = box->findText(QString::fromLatin1(code));
    QVERIFY2(index >= 0, code);
    box->setCurrentIndex(index);
}

// Shared by several tests as a known filter that lists items 2, 4 and 5. The IS NOT NULL part
// matters: a single NULL in the set would make NOT IN yield NULL for each unmatched item, and the
// list would be empty.
const QString kNoImagesTerm =
    QStringLiteral(" AND A.ID NOT IN (SELECT ITEM_ID FROM tblIMAGES WHERE ITEM_ID IS NOT NULL)");

}  // namespace

// Qt Test runs the private slots in the order they are declared. The tests that need a window each
// build their own TFilterWindow, but ItemsFilterCondition and QivPrefs are shared, so each test
// sets the values it depends on or relies on the defaults.
class TestItemsFilter : public QObject {
    Q_OBJECT

    // The window with the filter inventory open and the dialog behind Set Filter.
    struct TFilterWindow : TItemsWindow {
        TFilterWindow() {
            RegisterItemsFilter();
            Open(MakeFilterInventory(Env.Path(QStringLiteral("Filter.db3"))));
        }
        // Runs the dialog from the Items tab with handler answering it; true when it ran.
        bool RunDialog(const std::function<void(QWidget*)>& handler) {
            // The answer has to be in place before the click, because the click runs the modal
            // dialog and comes back only once it is closed. The handler must therefore end with OK
            // or Cancel. It also means handlers can capture the test's locals by reference.
            TModalAnswer answer(handler);
            Page()->btnSetFilterClick();
            return answer.Ran;
        }
        QString Listed() const { return Sorted(IDs()); }
    };

private Q_SLOTS:
    // Qt Test calls this slot first to fill the table, then runs the slot of the same name without
    // _data once per row. The enum travels as an int, which needs no metatype registration.
    void eachTermIsTheDescribedText_data() {
        QTest::addColumn<int>("show");
        QTest::addColumn<QString>("term");
        // This prefix leaves two parentheses open, the subquery's and the condition's. Each ending
        // below closes both and compares the count with 0, so prefix and ending only make valid
        // SQL together.
        const QString field =
            QStringLiteral("(SELECT COUNT(*) FROM tblITEMS AA WHERE (AA.ID = A.ID) AND (");
        // A stored 0 counts as no date, just like NULL. Item 2 has 0 and so falls on the "not
        // disposed" side.
        const QString disposed =
            QStringLiteral("(AA.DT_DISPOSED IS NOT NULL) AND (AA.DT_DISPOSED <> 0) )) > 0");
        // The lower-case alias and column are part of the expected text. SQL ignores the case, but
        // QCOMPARE does not.
        const QString serial =
            QStringLiteral("(AA.SERIAL_NBR IS NOT NULL) AND (aa.serial_nbr <> '') )) > 0");
        const QString barcode =
            QStringLiteral("(AA.BARCODE IS NOT NULL) AND (AA.BARCODE <> '') )) > 0");
        const QString notes = QStringLiteral("(AA.NOTES IS NOT NULL) AND (AA.NOTES <> '') )) > 0");
        auto row = [](const char* name, TFilterShow show, const QString& term) {
            QTest::newRow(name) << int(show) << term;
        };
        row("all", TFilterShow::All, QString());
        // Both directions share the same subquery and differ only in the operator, IN or NOT IN.
        auto linked = [](const char* op, const char* table) {
            return QStringLiteral(" AND A.ID %1 (SELECT ITEM_ID FROM %2 WHERE ITEM_ID IS NOT NULL)")
                .arg(QLatin1String(op), QLatin1String(table));
        };
        row("documents", TFilterShow::Documents, linked("IN", "tblDOCUMENTS"));
        row("no documents", TFilterShow::NoDocuments, linked("NOT IN", "tblDOCUMENTS"));
        row("images", TFilterShow::Images, linked("IN", "tblIMAGES"));
        row("no images", TFilterShow::NoImages, kNoImagesTerm);
        row("values", TFilterShow::Values, linked("IN", "tblVALUES"));
        row("no values", TFilterShow::NoValues, linked("NOT IN", "tblVALUES"));
        row("disposed", TFilterShow::DateDisposed, " AND " + field + disposed);
        // NOT applies to the whole comparison with 0. COUNT is never NULL, so an item whose column
        // is NULL gives count 0 and passes the negated term; a plainly negated column test could
        // yield NULL and lose the item.
        row("not disposed", TFilterShow::NoDateDisposed, " AND NOT " + field + disposed);
        row("serial", TFilterShow::SerialNbr, " AND " + field + serial);
        row("no serial", TFilterShow::NoSerialNbr, " AND NOT " + field + serial);
        row("barcode", TFilterShow::BarCode, " AND " + field + barcode);
        row("no barcode", TFilterShow::NoBarCode, " AND NOT " + field + barcode);
        row("notes", TFilterShow::Notes, " AND " + field + notes);
        row("no notes", TFilterShow::NoNotes, " AND NOT " + field + notes);
        // Owner ID 1 is the entry that stands for no owner, so "owner" means different from 1, not
        // merely filled in.
        row("owner", TFilterShow::Owner,
            QStringLiteral(" AND (SELECT AA.OWNER_ID FROM tblITEMS AA WHERE (AA.ID = A.ID)) <> 1"));
        row("no owner", TFilterShow::NoOwner,
            QStringLiteral(" AND (SELECT AA.OWNER_ID FROM tblITEMS AA WHERE (AA.ID = A.ID)) = 1"));
    }
    void eachTermIsTheDescribedText() {
        QFETCH(int, show);
        QFETCH(QString, term);
        QCOMPARE(ItemsFilterShowTerm(TFilterShow(show)), term);
    }

    // The letters must match the table aliases of the Items tab's list query, since the terms are
    // appended to it. The value type has no alias of its own and goes through tblVALUES. Its
    // excluding form puts <> inside the subquery instead of using NOT IN, so it keeps items that
    // have at least one value of another type, and items without values drop out.
    void codeTermsUseTheListQueryAliases() {
        const struct {
            TFilterCode Code;
            const char* Include;
            const char* Exclude;
        } cases[] = {
            {TFilterCode::Category, " AND B.ID = 4", " AND B.ID <> 4"},
            {TFilterCode::Condition, " AND G.ID = 4", " AND G.ID <> 4"},
            {TFilterCode::SubCat, " AND C.ID = 4", " AND C.ID <> 4"},
            {TFilterCode::Location, " AND D.ID = 4", " AND D.ID <> 4"},
            {TFilterCode::Owner, " AND E.ID = 4", " AND E.ID <> 4"},
            {TFilterCode::ValEscType, " AND F.ID = 4", " AND F.ID <> 4"},
            {TFilterCode::ValType,
             " AND A.ID IN (SELECT ITEM_ID FROM tblVALUES WHERE ITEM_ID IS NOT NULL AND "
             "VALTYPE_ID = 4)",
             " AND A.ID IN (SELECT ITEM_ID FROM tblVALUES WHERE ITEM_ID IS NOT NULL AND "
             "VALTYPE_ID <> 4)"},
        };
        for (const auto& c : cases) {
            QCOMPARE(ItemsFilterCodeTerm(c.Code, 4, false), QString::fromLatin1(c.Include));
            QCOMPARE(ItemsFilterCodeTerm(c.Code, 4, true), QString::fromLatin1(c.Exclude));
        }
        // Groups whose box is off, or whose list has nothing selected, add nothing.
        TItemsFilterChoice choice;
        // The location ID 7 is set but the FilterBy box is not switched on here, while FilterByNot
        // is on but has no ID. Neither may leave a trace, so only the Show term remains.
        choice.Show = TFilterShow::NoImages;
        choice.By = TFilterCode::Location;
        choice.ByID = 7;
        choice.FilterByNot = true;
        choice.NotID.reset();
        QCOMPARE(GenerateItemsFilters(choice), kNoImagesTerm);
    }

    // Every condition through the Items tab's own query on a real file.
    void theItemsTabListsWhatTheConditionLetsThrough() {
        TFilterWindow w;
        // The expected IDs come from the rows in kFilterSql. For instance, excluding value type 2
        // lists only item 3: item 1 has a value of type 2 alone, and items 2, 4 and 5 have none.
        // Excluding category 4 leaves the clock and the novel, items 3 and 4.
        const struct {
            QString Condition;
            const char* Listed;
        } cases[] = {
            {ItemsFilterShowTerm(TFilterShow::All), "1,2,3,4,5"},
            {ItemsFilterShowTerm(TFilterShow::Documents), "1,4"},
            {ItemsFilterShowTerm(TFilterShow::NoDocuments), "2,3,5"},
            {ItemsFilterShowTerm(TFilterShow::Images), "1,3"},
            {ItemsFilterShowTerm(TFilterShow::NoImages), "2,4,5"},
            {ItemsFilterShowTerm(TFilterShow::Values), "1,3"},
            {ItemsFilterShowTerm(TFilterShow::NoValues), "2,4,5"},
            {ItemsFilterShowTerm(TFilterShow::DateDisposed), "1"},
            {ItemsFilterShowTerm(TFilterShow::NoDateDisposed), "2,3,4,5"},
            {ItemsFilterShowTerm(TFilterShow::SerialNbr), "1"},
            {ItemsFilterShowTerm(TFilterShow::NoSerialNbr), "2,3,4,5"},
            {ItemsFilterShowTerm(TFilterShow::BarCode), "1"},
            {ItemsFilterShowTerm(TFilterShow::NoBarCode), "2,3,4,5"},
            {ItemsFilterShowTerm(TFilterShow::Notes), "1"},
            {ItemsFilterShowTerm(TFilterShow::NoNotes), "2,3,4,5"},
            {ItemsFilterShowTerm(TFilterShow::Owner), "1,5"},
            {ItemsFilterShowTerm(TFilterShow::NoOwner), "2,3,4"},
            {ItemsFilterCodeTerm(TFilterCode::Category, 4, false), "1,2,5"},
            {ItemsFilterCodeTerm(TFilterCode::Category, 4, true), "3,4"},
            {ItemsFilterCodeTerm(TFilterCode::Condition, 2, false), "1"},
            {ItemsFilterCodeTerm(TFilterCode::SubCat, 2, false), "1"},
            {ItemsFilterCodeTerm(TFilterCode::Location, 7, false), "1,3"},
            {ItemsFilterCodeTerm(TFilterCode::Owner, 2, false), "1,5"},
            {ItemsFilterCodeTerm(TFilterCode::ValEscType, 2, false), "1"},
            {ItemsFilterCodeTerm(TFilterCode::ValType, 3, false), "3"},
            {ItemsFilterCodeTerm(TFilterCode::ValType, 2, true), "3"},
        };
        for (const auto& c : cases) {
            // The grid picks up the condition when it is refreshed, so it has to be assigned
            // first.
            ItemsFilterCondition = c.Condition;
            w.Page()->RefreshKGrid();
            // QVERIFY2 is used so that a failure prints the condition that gave the wrong list.
            QVERIFY2(w.Listed() == QLatin1String(c.Listed), qPrintable(c.Condition));
        }
        // The condition is shared and outlives this window, so it is emptied for the tests that
        // follow.
        ItemsFilterCondition.clear();
    }

    void showAllWithBothBoxesOffGivesAnEmptyCondition() {
        TFilterWindow w;
        // Starts with a filter in force, so an empty condition afterwards can only come from OK.
        ItemsFilterCondition = kNoImagesTerm;
        w.Page()->RefreshKGrid();
        QCOMPARE(w.Listed(), QStringLiteral("2,4,5"));
        // The dialog opens with Documents chosen and both boxes on. That is why the clicks on the
        // two boxes below switch them off.
        QivPrefs.Filter_b_All = false;
        QivPrefs.Filter_b_Documents = true;
        QivPrefs.Filter_b_FilterBy = true;
        QivPrefs.Filter_b_FilterByNot = true;
        const bool ran = w.RunDialog([](QWidget* dialog) {
            Click(dialog, "rbAll");
            Click(dialog, "chkFilterBy");
            Click(dialog, "chkFilterByNot");
            Click(dialog, "btnOK");
        });
        QVERIFY(ran);
        QCOMPARE(ItemsFilterCondition, QString());
        // The test does not refresh the grid after the dialog, so the full list shows that OK does
        // so itself.
        QCOMPARE(w.Listed(), QStringLiteral("1,2,3,4,5"));
        QVERIFY(QivPrefs.Filter_b_All);
        QVERIFY(!QivPrefs.Filter_b_Documents);
        QVERIFY(!QivPrefs.Filter_b_FilterBy);
    }

    // The terms must come in the order Show, included code, excluded code, whatever the tables
    // hold.
    void threeGroupsGiveThreeTermsInOrder() {
        TFilterWindow w;
        QString title;
        bool tabsHidden = false, resetHidden = false, bold = false;
        // Visibility has to be read inside the handler, because a closed dialog's widgets all
        // report that they are not visible.
        const bool ran = w.RunDialog([&](QWidget* dialog) {
            title = dialog->windowTitle();
            tabsHidden = !dialog->findChild<QTabWidget*>()->tabBar()->isVisible();
            resetHidden = !Child<QPushButton>(dialog, "btnReset")->isVisible();
            bold = Child<QPushButton>(dialog, "btnOK")->font().bold();
            Click(dialog, "rbNoImages");
            Click(dialog, "chkFilterBy");
            Click(dialog, "rbCategory");
            Pick(dialog, "cbbCat", "FURNITURE");
            Click(dialog, "chkFilterByNot");
            Click(dialog, "rbLocationNot");
            Pick(dialog, "cbbLocationNot", "ATTIC");
            Click(dialog, "btnOK");
        });
        QVERIFY(ran);
        QCOMPARE(title, QStringLiteral("Set / Clear Items Filter"));
        QVERIFY(tabsHidden && resetHidden && bold);
        QCOMPARE(ItemsFilterCondition, kNoImagesTerm + QStringLiteral(" AND B.ID = 4") +
                                           QStringLiteral(" AND D.ID <> 7"));
        // Without images leaves 2, 4 and 5; category 4 removes the novel, item 4; neither the
        // table in GARAGE nor the desk in KITCHEN is in ATTIC, so 2 and 5 stay.
        QCOMPARE(w.Listed(), QStringLiteral("2,5"));
        QVERIFY(QivPrefs.Filter_b_NoImages && !QivPrefs.Filter_b_All);
        QVERIFY(QivPrefs.Filter_b_FilterByLocationNot && !QivPrefs.Filter_b_FilterByCategoryNot);
        // The preferences hold list positions, not IDs. FURNITURE has ID 4 but is the fourth
        // entry, position 3; ATTIC has ID 7 but position 1, right after !_NS.
        QCOMPARE(QivPrefs.Filter_CatIndex, 3);
        QCOMPARE(QivPrefs.Filter_LocationNotIndex, 1);

        // The next opening shows the confirmed choices.
        QStringList shown;
        // The result of RunDialog can be ignored here: if no dialog ran, shown would stay empty
        // and the comparison below would fail.
        w.RunDialog([&](QWidget* dialog) {
            TItemsFilterPage* p = FilterPage(dialog);
            shown << QString::number(p->rbNoImages->isChecked())
                  << QString::number(p->chkFilterBy->isChecked()) << p->cbbCat->currentText()
                  << QString::number(p->rbLocationNot->isChecked())
                  << p->cbbLocationNot->currentText();
            Click(dialog, "btnCancel");
        });
        QCOMPARE(shown.join(QLatin1Char('|')), QStringLiteral("1|1|FURNITURE|1|ATTIC"));
    }

    // Check boxes and the included code's list are stored as soon as they change, so Cancel
    // doesn't undo them. Radio buttons and the excluded code's list are stored only by OK, and
    // Cancel leaves the condition and the grid as they were.
    void cancelKeepsListPositionsAndBoxesButNotRadioButtons() {
        TFilterWindow w;
        ItemsFilterCondition = kNoImagesTerm;
        w.Page()->RefreshKGrid();
        // The test before this one stored position 3, so this also checks that the preferences are
        // back at their defaults.
        QCOMPARE(QivPrefs.Filter_CatIndex, 0);
        const bool ran = w.RunDialog([](QWidget* dialog) {
            Click(dialog, "chkFilterBy");
            auto* cat = dialog->findChild<QComboBox*>(QStringLiteral("cbbCat"));
            // Real key presses move the list as a user would, which emits activated; Pick would
            // not. Two presses go from position 0 to 2, CLOCKS.
            cat->setFocus();
            QTest::keyClick(cat, Qt::Key_Down);
            QTest::keyClick(cat, Qt::Key_Down);
            Click(dialog, "rbIMAGES");
            Click(dialog, "rbLocation");
            // The excluded category's list is only stored with OK.
            Click(dialog, "chkFilterByNot");
            Pick(dialog, "cbbCatNot", "CLOCKS");
            Click(dialog, "btnCancel");
        });
        QVERIFY(ran);
        QCOMPARE(QivPrefs.Filter_CatIndex, 2);
        QVERIFY(QivPrefs.Filter_b_FilterBy);
        QVERIFY(QivPrefs.Filter_b_FilterByNot);
        // Pick moved this list to position 2, but without OK the stored position is still 0.
        QCOMPARE(QivPrefs.Filter_CatNotIndex, 0);
        QVERIFY(QivPrefs.Filter_b_All && !QivPrefs.Filter_b_Images);
        QVERIFY(QivPrefs.Filter_b_FilterByCategory && !QivPrefs.Filter_b_FilterByLocation);
        QCOMPARE(ItemsFilterCondition, kNoImagesTerm);
        QCOMPARE(w.Listed(), QStringLiteral("2,4,5"));
    }

    void listsAndGroupsFollowTheBoxesAndButtons() {
        TFilterWindow w;
        QStringList states;
        w.RunDialog([&](QWidget* dialog) {
            TItemsFilterPage* p = FilterPage(dialog);
            // Appends one digit each for grp02, cbbCat, cbbOwner and grp03. isEnabled is also
            // false when a parent is disabled, so a list in a disabled group reads 0.
            auto state = [&] {
                states << QStringLiteral("%1%2%3%4")
                              .arg(int(p->grp02->isEnabled()))
                              .arg(int(p->cbbCat->isEnabled()))
                              .arg(int(p->cbbOwner->isEnabled()))
                              .arg(int(p->grp03->isEnabled()));
            };
            state();
            Click(dialog, "chkFilterBy");
            state();
            Click(dialog, "rbOwner");
            state();
            Click(dialog, "chkFilterByNot");
            state();
            QCOMPARE(p->cbbCat->maxVisibleItems(), 16);
            QCOMPARE(p->cbbCat->count(), 4);
            // The entry's data is the ID that goes into the SQL term, here 4 for FURNITURE at
            // position 3.
            QCOMPARE(p->cbbCat->itemData(3).toLongLong(), qint64(4));
            Click(dialog, "btnCancel");
        });
        // Both boxes off gives 0000. The first box enables its group with the category list, 1100;
        // choosing Owner moves the enabled list from category to owner, 1010; the second box adds
        // the last group, 1011.
        QCOMPARE(states.join(QLatin1Char(' ')), QStringLiteral("0000 1100 1010 1011"));
    }

    // A position stored for a longer list (another inventory, deleted codes) selects nothing and
    // filters nothing, and survives OK for the inventory it belongs to.
    void aPositionBeyondTheListSelectsNothing() {
        TFilterWindow w;
        QivPrefs.Filter_b_FilterBy = true;
        // The category list has only positions 0 to 3, so 9 is past its end.
        QivPrefs.Filter_CatIndex = 9;
        QivPrefs.Filter_b_FilterByNot = true;
        QivPrefs.Filter_b_FilterByCategoryNot = false;
        QivPrefs.Filter_b_FilterByLocationNot = true;
        QivPrefs.Filter_LocationNotIndex = -3;  // negative: the first entry
        // Starts at 0 so that the expected -1 must have been read from the dialog.
        int shownCat = 0;
        w.RunDialog([&](QWidget* dialog) {
            shownCat = FilterPage(dialog)->cbbCat->currentIndex();
            Click(dialog, "btnOK");
        });
        QCOMPARE(shownCat, -1);
        // Only the excluded location adds a term: position 0 is !_NS with ID 1. The category adds
        // nothing even though its box is on.
        QCOMPARE(ItemsFilterCondition, QStringLiteral(" AND D.ID <> 1"));
        QVERIFY(QivPrefs.Filter_b_FilterBy);
        // With nothing selected, OK keeps the stored 9. The -3 did select an entry, so OK replaces
        // it with that entry's position, 0.
        QCOMPARE(QivPrefs.Filter_CatIndex, 9);
        QCOMPARE(QivPrefs.Filter_LocationNotIndex, 0);
        // No item has location 1, so excluding it still lists all five.
        QCOMPARE(w.Listed(), QStringLiteral("1,2,3,4,5"));
    }

    // Settings written by hand may choose no button of a group, or several.
    void exactlyOneButtonIsChosenPerGroup() {
        TFilterWindow w;
        // The first group has no button set and the second has two, Owner and ValType. The third
        // keeps its defaults.
        QivPrefs.Filter_b_All = false;
        QivPrefs.Filter_b_FilterByCategory = false;
        QivPrefs.Filter_b_FilterByOwner = true;
        QivPrefs.Filter_b_FilterByValType = true;
        QStringList chosen;
        w.RunDialog([&](QWidget* dialog) {
            // The groups are visited in the order findChildren returns them, which also fixes the
            // order of names in chosen.
            for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
                int count = 0;
                for (QRadioButton* rb : group->findChildren<QRadioButton*>())
                    if (rb->isChecked()) {
                        ++count;
                        chosen << rb->objectName();
                    }
                QCOMPARE(count, 1);
            }
            Click(dialog, "btnCancel");
        });
        // With none set the first group falls back to rbAll; with two set, Owner wins over
        // ValType; the untouched group shows its default, rbCategoryNot.
        QCOMPARE(chosen, QStringList({QStringLiteral("rbAll"), QStringLiteral("rbOwner"),
                                      QStringLiteral("rbCategoryNot")}));
    }
};

// QTEST_MAIN supplies main with an application object, which the widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestItemsFilter)
#include "tst_itemsfilter.moc"
