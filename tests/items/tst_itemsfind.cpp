// The find box of the Items tab, typed into with Qt Test: narrowing as you type over the five
// searched columns (with the items filter), the typed text taken literally and bound, Ctrl+F,
// Esc, Enter on a barcode (a scanner), and edits that a narrowing must not lose.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

#include "ItemsTestKit.h"
#include "common/FakeDialogs.h"
#include "items/DetailsDialog.h"
#include "items/DetailsPage.h"
#include "shell/SharedState.h"

using namespace itemstest;

namespace {

const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, MANUFACTURER, MODEL, SERIAL_NBR, BARCODE) "
    "VALUES (1, 'Claw Hammer', 2, 'Stanley', 'H-16', 'SN-100', '4006381333931'),"
    "(2, 'Table Lamp', 1, 'Ikea', 'Lampan', 'X_9', '5012345678900'),"
    "(3, 'Novel', 3, 'Penguin', 'PB', '100%', NULL),"
    "(4, 'Drill', 2, 'Bosch', 'GSB 18', 'ab-77', '4006381333948'),"
    "(5, 'Ärmel', 1, NULL, NULL, NULL, NULL);";

QList<qint64> Sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

QLineEdit* FindBox(TItemsWindow& w) {
    return w.Page()->findChild<QLineEdit*>(QStringLiteral("edtFind"));
}

// Replaces the box's text by typing it, key by key.
void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else  // a key whose text is the letter, as a keyboard layout with it sends
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

}  // namespace

class TestItemsFind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ItemsFilterCondition.clear(); }

    void narrowsAsYouType_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        const QString none;
        const QString tools = QStringLiteral(" AND A.CATEGORY_ID = 2");
        QTest::newRow("description, any case") << none << "hAMMER" << QList<qint64>{1};
        QTest::newRow("manufacturer") << none << "stanley" << QList<qint64>{1};
        QTest::newRow("model") << none << "LAMPAN" << QList<qint64>{2};
        QTest::newRow("serial number") << none << "sn-1" << QList<qint64>{1};
        QTest::newRow("barcode part") << none << "4006381333" << QList<qint64>{1, 4};
        QTest::newRow("word inside") << none << "ble la" << QList<qint64>{2};
        QTest::newRow("underscore is literal") << none << "x_9" << QList<qint64>{2};
        QTest::newRow("underscore is no wildcard") << none << "b_7" << QList<qint64>{};
        QTest::newRow("percent is literal") << none << "0%" << QList<qint64>{3};
        QTest::newRow("backslash is literal") << none << "\\" << QList<qint64>{};
        QTest::newRow("quote cannot change the SQL") << none << "' OR 1=1 --" << QList<qint64>{};
        QTest::newRow("no match") << none << "zebra" << QList<qint64>{};
        QTest::newRow("non-ASCII, other case") << none << QStringLiteral("äRM") << QList<qint64>{5};
        QTest::newRow("non-ASCII, same case")
            << none << QStringLiteral("Ärmel") << QList<qint64>{5};
        QTest::newRow("non-ASCII, no match") << none << QStringLiteral("öl") << QList<qint64>{};
        QTest::newRow("non-ASCII with the filter")
            << QStringLiteral(" AND A.CATEGORY_ID = 2") << QStringLiteral("ärm") << QList<qint64>{};
        QTest::newRow("with the items filter") << tools << "4006381333" << QList<qint64>{1, 4};
        QTest::newRow("filter hides a match") << tools << "lamp" << QList<qint64>{};
        QTest::newRow("empty lists the filter") << tools << "" << QList<qint64>{1, 4};
    }
    void narrowsAsYouType() {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        TItemsWindow w;
        ItemsFilterCondition = filter;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Find.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        QVERIFY(box);
        Type(box, text);
        QCOMPARE(Sorted(w.IDs()), ids);
        QCOMPARE(w.Page()->FindText(), text);
        QVERIFY(w.Page()->lblItemCount->text().startsWith(
            QString::number(ids.size()) + (ids.size() == 1 ? " Item in " : " Items in ")));
        // The rows show the items' own texts.
        for (qint64 id : ids) QCOMPARE(w.Grid()->CellText(1, w.RowOf(id)), QString::number(id));
    }

    void eachKeystrokeNarrowsAndEscClears() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Keys.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        // Ctrl+F from the grid puts the caret in the box.
        w.Grid()->setFocus();
        QTest::keyClick(w.Grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_L);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2, 3, 4, 5}));  // every one has an "l"
        QTest::keyClick(box, Qt::Key_A);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2}));  // cLAw, LAmp
        QTest::keyClick(box, Qt::Key_M);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{2}));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2}));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString());
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2, 3, 4, 5}));
        // A refresh keeps the narrowing.
        Type(box, QStringLiteral("drill"));
        w.Main->actTblRefresh->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(w.IDs(), (QList<qint64>{4}));
    }

    void enterOnABarcodeOpensTheItem() {
        TItemsWindow w;
        FakeDialogs& dialogs = w.Env.Dialogs;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Scan.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        QString shown;
        TModalAnswer answer([&](QWidget* dialog) {
            if (auto* page = dialog->findChild<TDetailsPage*>())
                shown = page->edtDescr->text();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        // As a scanner does: the digits, then Enter.
        Type(box, QStringLiteral("4006381333948"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(answer.Ran);
        QCOMPARE(shown, QStringLiteral("Drill"));
        QCOMPARE(w.Page()->CurrentRecordID(), qint64(4));
        // Ready for the next scan, which replaces the text.
        QCOMPARE(w.Main->focusWidget(), box);
        QCOMPARE(box->selectedText(), QStringLiteral("4006381333948"));
        QVERIFY(dialogs.Messages.isEmpty());

        // A text that is only part of a barcode opens nothing and says so.
        TModalAnswer none([](QWidget* dialog) { dialog->close(); });
        Type(box, QStringLiteral("40063813339"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!none.Ran);
        QCOMPARE(dialogs.MessageTexts().value(0),
                 QStringLiteral("No item has the barcode \"40063813339\"."));

        // A barcode the items filter hides.
        dialogs.Clear();
        ItemsFilterCondition = QStringLiteral(" AND A.CATEGORY_ID = 3");
        w.Main->actTblRefresh->trigger();
        QCoreApplication::processEvents();
        Type(box, QStringLiteral("5012345678900"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!none.Ran);
        QCOMPARE(dialogs.MessageTexts().value(0),
                 QStringLiteral("The item with the barcode \"5012345678900\" is not in the "
                                "(filtered) list."));
    }

    void narrowingNeverLosesEdits() {
        TItemsWindow w;
        FakeDialogs& dialogs = w.Env.Dialogs;
        const QString file = MakeInventory(w.Env.Path(QStringLiteral("Edits.db3")), kItemsSql);
        QVERIFY(w.Open(file));
        QLineEdit* box = FindBox(w);
        w.Page()->ToggleItemDeleteMark(w.RowOf(1));
        QVERIFY(!w.Page()->NoUnsavedChanges);

        // Cancel at the question: nothing reloads, the mark and the box's old text stay.
        dialogs.MessageAnswers << mrCancel;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Z);
        QCOMPARE(dialogs.MessageTexts().value(0),
                 QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(w.Page()->FindText(), QString());
        QCOMPARE(w.IDs().size(), 5);
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(1)));
        QVERIFY(!w.Page()->NoUnsavedChanges);

        // Yes: saved first, then narrowed.
        dialogs.MessageAnswers << mrYes;
        QTest::keyClick(box, Qt::Key_L);
        QCOMPARE(box->text(), QStringLiteral("l"));
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{2, 3, 4, 5}));
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = 1")),
                 QStringLiteral("0"));
        QVERIFY(w.Page()->NoUnsavedChanges);
    }
};

QTEST_MAIN(TestItemsFind)
#include "tst_itemsfind.moc"
