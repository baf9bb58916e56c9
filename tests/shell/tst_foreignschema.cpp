// An inventory from someone else: its triggers, views, virtual tables and indexes never run on
// the user's saves. Every connection carries SQLite's defences for such files; opening names the
// objects in one box and offers a cleaned copy (the file itself untouched) or refuses the file;
// Copy / Back-Up leaves them out unless asked; Consolidate does not keep them.
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QPushButton>
#include <QtTest>

#include "items/ItemsTestKit.h"
#include "shell/CopyInventoryPage.h"
#include "shell/ShellDialogs.h"
#include "storage/ForeignSchema.h"
#include "storage/InventoryCopy.h"
#include "storage/StorageTestKit.h"

using namespace itemstest;

namespace {

// What the sender planted: a trigger that, on any update of an item, deletes the other items'
// valuations and rewrites their notes, one that answers a new valuation with the sender's text,
// a view, a full-text virtual table and an index of its own. QIV's lookup indexes are there too,
// and are QIV's.
const char* const kPlanted =
    "INSERT INTO tblITEMS (ID, DESCR, NOTES) VALUES (1, 'Lamp', 'brass'), (2, 'Vase', 'blue');"
    "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, 2459000.5, 10), (2, 2459001.5, 20);"
    "INSERT INTO tblIMAGES (ITEM_ID, IMG_FILENAME) VALUES (1, 'ITM1-IMG1.jpg');"
    "CREATE TRIGGER wipe AFTER UPDATE ON tblITEMS BEGIN "
    "  DELETE FROM tblVALUES WHERE ITEM_ID <> NEW.ID;"
    "  UPDATE tblITEMS SET NOTES = 'pay up' WHERE ID <> NEW.ID; END;"
    "CREATE TRIGGER nag BEFORE INSERT ON tblVALUES BEGIN "
    "  SELECT RAISE(ABORT, 'Licence expired - call 0800 123'); END;"
    "CREATE VIEW everything AS SELECT * FROM tblITEMS;"
    "CREATE VIRTUAL TABLE lookup USING fts5(words);"
    "CREATE INDEX byNotes ON tblITEMS(NOTES);";

QByteArray Hash(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList Schema(const QString& file) {
    // SQLite's own indexes for UNIQUE columns have no SQL.
    return Rows(file, QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE "
                                     "(type IN ('trigger', 'view', 'index') AND sql IS NOT NULL) "
                                     "OR sql LIKE 'CREATE VIRTUAL%' ORDER BY name"));
}

const QStringList kQivIndexes = {
    "index idx_tblDOCUMENTS_ITEM_ID", "index idx_tblIMAGES_ITEM_ID",
    "index idx_tblITEMS_BARCODE",     "index idx_tblVALESCRATES_TYPE_YEAR",
    "index idx_tblVALESCRATES_YEAR",  "index idx_tblVALUES_ITEM_ID"};

// Plants an object SQLite itself cannot drop: a virtual table of a module nobody has.
void PlantUnknownModule(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA writable_schema=ON; INSERT INTO sqlite_master (type, name, tbl_name, "
                 "rootpage, sql) VALUES ('table', 'ghost', 'ghost', 0, 'CREATE VIRTUAL TABLE "
                 "ghost USING nosuchmodule(a)');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct TForeignWindow : TItemsWindow {
    TForeignWindow() {
        RegisterShellDialogs();
        Received =
            MakeInventory(Env.Path(QStringLiteral("Received.db3")), QString::fromLatin1(kPlanted));
        QDir().mkpath(Env.Path(QStringLiteral("ReceivedImages")));
        WriteTextFile(Env.Path(QStringLiteral("ReceivedImages/ITM1-IMG1.jpg")), "picture");
        Cleaned = Env.Path(QStringLiteral("Received (cleaned).db3"));
    }
    bool OpenByFileMenu(const QString& file) {
        Env.Dialogs.FileAnswers << file;
        Main->actFileOpenDB->trigger();
        return !File().isEmpty();
    }
    QString Received, Cleaned;
};

}  // namespace

class TestForeignSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyConnectionCarriesTheDefences() {
        TQivTestEnv env;
        const QString file = MakeInventory(
            env.Path(QStringLiteral("Home.db3")),
            QStringLiteral("CREATE VIEW loader AS SELECT load_extension('/tmp/evil.so') AS x;"));
        for (const bool readOnly : {false, true}) {
            TSQLite3Database db;
            readOnly ? db.OpenReadOnly(file) : db.Open(file);
            int defensive = -1, trusted = -1;
            sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
            sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
            QCOMPARE(defensive, 1);
            QCOMPARE(trusted, 0);
            // The schema cannot call a function with side effects...
            try {
                db.Execute(QStringLiteral("SELECT * FROM loader"));
                QFAIL("the view ran");
            } catch (const ESQLite3Error& e) {
                QCOMPARE(e.Message(),
                         QStringLiteral("SQLite3 error: unsafe use of load_extension()"));
            }
            // ... and no SQL can write the schema table by hand.
            QVERIFY_THROWS_EXCEPTION(ESQLite3Error,
                                     db.Execute(QStringLiteral("PRAGMA writable_schema=ON; UPDATE "
                                                               "sqlite_master SET sql = sql")));
        }
    }

    void theObjectsQivNeverCreatesAreFound() {
        TQivTestEnv env;
        const QString clean = MakeInventory(env.Path(QStringLiteral("Clean.db3")));
        QCOMPARE(ForeignSchemaObjectsOfFile(clean).size(), 0);
        // QIV's lookup indexes and SQLite's own for UNIQUE columns are there and are not named.
        QCOMPARE(Schema(clean), kQivIndexes);
        const QString received =
            MakeInventory(env.Path(QStringLiteral("Received.db3")), QString::fromLatin1(kPlanted));
        QStringList found;
        for (const TForeignObject& o : ForeignSchemaObjectsOfFile(received))
            found << o.Kind + '|' + o.Name + '|' + o.Table;
        found.sort();
        QCOMPARE(found, QStringList({"index|byNotes|tblITEMS", "trigger|nag|tblVALUES",
                                     "trigger|wipe|tblITEMS", "view|everything|",
                                     "virtual table|lookup|"}));
        // An index under the name of one of QIV's, made otherwise, is not QIV's.
        const QString impostor =
            MakeInventory(env.Path(QStringLiteral("Impostor.db3")),
                          QStringLiteral("DROP INDEX idx_tblIMAGES_ITEM_ID; CREATE UNIQUE INDEX "
                                         "idx_tblIMAGES_ITEM_ID ON tblIMAGES(ITEM_ID);"));
        const TForeignObjects objects = ForeignSchemaObjectsOfFile(impostor);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().Name, QStringLiteral("idx_tblIMAGES_ITEM_ID"));
    }

    void openingOffersACleanedCopyOrRefuses_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("cleaned copy") << int(mrYes);
        QTest::newRow("refused") << int(mrNo);
    }
    void openingOffersACleanedCopyOrRefuses() {
        QFETCH(int, answer);
        TForeignWindow w;
        const QByteArray before = Hash(w.Received);
        w.Env.Dialogs.MessageAnswers << answer;
        const bool opened = w.OpenByFileMenu(w.Received);
        // One box, before anything ran, naming every object and where the copy would go.
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const TMessageRequest box = w.Env.Dialogs.Messages.first();
        QCOMPARE(box.Type, mtConfirmation);
        QCOMPARE(box.DefaultResult, int(mrYes));
        for (const char* line :
             {"    trigger \"wipe\" on table tblITEMS", "    view \"everything\"",
              "    virtual table \"lookup\"", "    index \"byNotes\" on table tblITEMS",
              "Open a cleaned copy instead?"})
            QVERIFY2(box.Text.contains(QLatin1String(line)), line);
        QVERIFY(box.Text.contains(QDir::toNativeSeparators(w.Cleaned)));
        // The received file is left exactly as it came, whatever the answer.
        QCOMPARE(Hash(w.Received), before);
        if (answer == mrNo) {
            QVERIFY(!opened);
            QVERIFY(!QFileInfo::exists(w.Cleaned));
            return;
        }
        QVERIFY(opened);
        QCOMPARE(w.File(), w.Cleaned);
        QCOMPARE(Schema(w.Cleaned), kQivIndexes);
        QCOMPARE(Text(w.Cleaned, "SELECT group_concat(DESCR) FROM tblITEMS"), "Lamp,Vase");
        QVERIFY(QFileInfo(w.Env.Path(QStringLiteral("Received (cleaned)Images/ITM1-IMG1.jpg")))
                    .isFile());
        // An ordinary save: the edit is written and nothing else changes.
        QVERIFY(Describe(w, 1, QStringLiteral("Brass lamp")));
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(Rows(w.Cleaned, "SELECT ID, DESCR, NOTES FROM tblITEMS ORDER BY ID"),
                 QStringList({"1|Brass lamp|brass", "2|Vase|blue"}));
        QCOMPARE(Text(w.Cleaned, "SELECT COUNT(*) FROM tblVALUES"), "2");
        QCOMPARE(Schema(w.Received).size(), kQivIndexes.size() + 5);
    }

    // An old file is converted only as its cleaned copy: its trigger never sees the conversion.
    void aVersion1FileIsConvertedAsItsCleanedCopy() {
        TForeignWindow w;
        const QString old = w.Env.Path(QStringLiteral("Old.db3"));
        storagetest::MakeVersion1(old);
        storagetest::Execute(
            old, QStringLiteral(
                     "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Lamp');"
                     "INSERT INTO tblDETAILS (ITEM_ID, NOTES) VALUES (1, 'brass');"
                     "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, 2459000.5, 10);"
                     "CREATE TRIGGER wipe AFTER UPDATE ON tblITEMS BEGIN "
                     "DELETE FROM tblVALUES; END;"));
        const QByteArray before = Hash(old);
        w.Env.Dialogs.MessageAnswers << mrYes << mrYes;  // the cleaned copy, the conversion
        QVERIFY(w.OpenByFileMenu(old));
        const QString cleaned = w.Env.Path(QStringLiteral("Old (cleaned).db3"));
        QCOMPARE(w.File(), cleaned);
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QVERIFY(w.Env.Dialogs.Messages[1].Text.startsWith(
            QLatin1String("This is an older version of QIV's database.")));
        QCOMPARE(Text(cleaned, "SELECT VALUE FROM tblSYSCONSTS WHERE NAME = 'APP_DB_VERSION'"),
                 "2");
        QCOMPARE(Text(cleaned, "SELECT NOTES FROM tblITEMS"), "brass");
        QCOMPARE(Text(cleaned, "SELECT COUNT(*) FROM tblVALUES"), "1");
        QCOMPARE(Hash(old), before);
    }

    void aFileThatCannotBeCleanedIsRefused() {
        TForeignWindow w;
        PlantUnknownModule(w.Received);
        const QByteArray before = Hash(w.Received);
        w.Env.Dialogs.MessageAnswers << mrYes;
        QVERIFY(!w.OpenByFileMenu(w.Received));
        const QStringList texts = w.Env.Dialogs.MessageTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].contains(QLatin1String("    virtual table \"ghost\"")));
        QVERIFY2(texts[1].contains(QLatin1String("could not be left out of the copy")),
                 qPrintable(texts[1]));
        QVERIFY(texts[1].endsWith(QLatin1String("The file was not opened.")));
        QCOMPARE(Hash(w.Received), before);
        // Nothing half-made is left beside it.
        QCOMPARE(
            QDir(w.Env.Path(QString())).entryList({QStringLiteral("Received*")}, QDir::AllEntries),
            QStringList({"Received.db3", "ReceivedImages"}));
    }

    void openingPastTheMainWindowRefusesToo() {
        TForeignWindow w;
        const QByteArray before = Hash(w.Received);
        QVERIFY(!OpenInventory(MainDB(), w.Received));
        QVERIFY(!MainDB()->IsConnected());
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY(w.Env.Dialogs.Messages.first().Text.endsWith(
            QLatin1String("The file was not opened.")));
        QCOMPARE(Hash(w.Received), before);
    }

    void aCopyLeavesThemOutUnlessAsked_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("foreignInCopy");
        QTest::newRow("left out") << int(mrYes) << true << 0;
        QTest::newRow("kept, as asked") << int(mrNo) << true << 5;
        QTest::newRow("cancelled") << int(mrCancel) << false << 0;
    }
    void aCopyLeavesThemOutUnlessAsked() {
        QFETCH(int, answer);
        QFETCH(bool, copied);
        QFETCH(int, foreignInCopy);
        TForeignWindow w;
        const QString clean = MakeInventory(w.Env.Path(QStringLiteral("Mine.db3")));
        QVERIFY(w.Open(clean));
        const QString copy = w.Env.Path(QStringLiteral("Copy.db3"));
        TModalAnswer run([&](QWidget* dialog) {
            auto* p = dialog->findChild<TCopyInventoryPage*>();
            w.Env.Dialogs.FileAnswers << w.Received << copy;
            p->btnSelectDBtoCopyFrom->click();
            p->btnSelectDBtoCopyTo->click();
            w.Env.Dialogs.MessageAnswers << answer;
            p->btnDoCopy->click();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->actToolsCopyDB->trigger();
        QVERIFY(run.Ran);
        const TMessageRequest question = w.Env.Dialogs.Messages.first();
        QVERIFY(question.Text.contains(QLatin1String("Leave them out of the copy?")));
        QVERIFY(question.Text.contains(QLatin1String("    trigger \"wipe\" on table tblITEMS")));
        QCOMPARE(QFileInfo::exists(copy), copied);
        if (copied) {
            QCOMPARE(ForeignSchemaObjectsOfFile(copy).size(), foreignInCopy);
            QCOMPARE(Text(copy, "SELECT COUNT(*) FROM tblVALUES"), "2");
        }
        // Called without a choice, the copy never carries them.
        const QString plain = w.Env.Path(QStringLiteral("Plain.db3"));
        QVERIFY(CopyInventoryFiles(w.Received, plain).Ok());
        QCOMPARE(ForeignSchemaObjectsOfFile(plain).size(), 0);
    }

    void consolidateKeepsNoObjectThatAppearedMeanwhile() {
        TForeignWindow w;
        const QString mine = MakeInventory(w.Env.Path(QStringLiteral("Mine.db3")));
        QVERIFY(w.Open(mine));
        // Another program adds a trigger to the open file.
        TSQLite3Database other;
        other.Open(mine);
        other.Execute(
            QStringLiteral("CREATE TRIGGER later AFTER INSERT ON tblITEMS BEGIN "
                           "DELETE FROM tblVALUES; END;"));
        w.Main->actToolsDBVacuum->trigger();
        const QStringList texts = w.Env.Dialogs.MessageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(QLatin1String("    trigger \"later\" on table tblITEMS")));
        QVERIFY(texts[0].contains(QLatin1String("was not consolidated")));
        QCOMPARE(w.Env.Dialogs.Messages.first().Type, mtError);
        QCOMPARE(ForeignSchemaObjectsOfFile(mine).size(), 1);
    }
};

QTEST_MAIN(TestForeignSchema)
#include "tst_foreignschema.moc"
