// Copying an inventory with its companion folders: a consistent snapshot of a file open in WAL
// mode, folders that end up holding exactly the source's files, destinations that are the source
// (or the open inventory) by another path, and failures that leave the destination untouched.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "StorageTestKit.h"
#include "storage/InventoryCopy.h"
#include "storage/Maintenance.h"

using namespace storagetest;

namespace {

// A failed open ends only this helper, since QVERIFY returns from the function it stands in; the
// failure is recorded and the calling test goes on. Opening with WriteOnly truncates, so a second
// write to the same path replaces the content, and the QFile closes on return, before a later step
// reads the file.
void Write(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened gives the same empty array as a file without content, so a
// comparison with known bytes fails when the file is gone.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists plain files only, sorted by name, so the order is fixed for comparisons. A subfolder never
// shows up here, not even one that carries an image's name, and a folder that does not exist gives
// an empty list.
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// All tests share one temporary folder and nothing is removed between them, so each inventory
// needs a base name no other test uses. The searches for leftover work files also run over this
// whole folder, not just over one test's files.
class TestInventoryCopy : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // An inventory with items and a document and two images in its folders.
    QString MakeSource(const QString& name) {
        // The base name decides three places side by side: "Wal" gives Wal.db3, WalDocs and
        // WalImages. The copy finds the folders by this same naming, so the spelling of the
        // suffixes matters.
        const QString file = Path(name + QStringLiteral(".db3"));
        TSQLite3Database db;
        CreateInventory(&db, file);
        db.Execute(QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Lamp'), ('Chair');"));
        // Closed before the file is handed out, because callers read its raw bytes, alter it or
        // open it through another connection.
        db.Close();
        QDir().mkpath(Path(name + QStringLiteral("Docs")));
        QDir().mkpath(Path(name + QStringLiteral("Images")));
        // One document and two images make the three attached files that the tests count. No rows
        // are added for them to tblDOCUMENTS or tblIMAGES.
        Write(Path(name + QStringLiteral("Docs/ITM1-DOC1.pdf")), "pdf");
        Write(Path(name + QStringLiteral("Images/ITM1-IMG1.jpg")), "jpg1");
        Write(Path(name + QStringLiteral("Images/ITM2-IMG2.png")), "png2");
        return file;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        InitStorage();
    }
    void cleanupTestCase() { ShutdownStorage(); }
    // Runs after every test, also after one that left early through a failed check. Closing here
    // instead of in the tests keeps an open connection or a current inventory from reaching the
    // next test.
    void cleanup() {
        CloseConnection(MainDB());
        ClearCurrentInventory();
    }

    // Writes the main connection made in WAL mode are in the copy although they were never
    // checkpointed into the file itself.
    void copiesWhatTheOpenInventoryHoldsInWalMode() {
        const QString source = MakeSource(QStringLiteral("Wal"));
        QVERIFY(OpenInventory(MainDB(), source));
        SetCurrentInventory(source);
        MainDB()->Execute(QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Vase');"));
        // Guards the premise of the test: the insert went to the write-ahead file. Without content
        // there, copying the .db3 alone would be enough and the checks below would prove little.
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        const QString copy = Path(QStringLiteral("WalCopy.db3"));
        // The main connection stays open during the copy, as it would when a user copies the
        // inventory being worked on.
        const TInventoryCopyResult result = CopyInventoryFiles(source, copy);
        QVERIFY(result.Ok());
        // Read from the copy: the WAL's item is counted; the folders' files are not rows.
        QCOMPARE(QList<qint64>({result.Items, result.Images, result.Documents}),
                 QList<qint64>({3, 0, 0}));
        // The count covers both folders: one document plus two images.
        QCOMPARE(result.AttachedFiles, 3);
        QCOMPARE(Rows(copy, QStringLiteral("SELECT DESCR FROM tblITEMS ORDER BY ID")),
                 QStringList({"Lamp", "Chair", "Vase"}));
        // A copy that mixed old pages of the file with newer ones of the WAL could still answer
        // the query above, so SQLite checks the structure as a whole.
        QCOMPARE(Text(copy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QVERIFY(IsInventoryVersion(copy, QStringLiteral("2")));
        QCOMPARE(Files(Path(QStringLiteral("WalCopyImages"))),
                 QStringList({"ITM1-IMG1.jpg", "ITM2-IMG2.png"}));
        QCOMPARE(Read(Path(QStringLiteral("WalCopyDocs/ITM1-DOC1.pdf"))), QByteArray("pdf"));
        // Nothing of the work is left beside the destination.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*qivcopy*")}), QStringList());
    }

    void overAnExistingInventoryTheFoldersHoldExactlyTheSourcesFiles() {
        const QString source = MakeSource(QStringLiteral("Src"));
        const QString dest = MakeSource(QStringLiteral("Old"));
        // Source and destination come out of MakeSource alike. This third item and the two image
        // files below make them differ, so that a copy that did nothing or merged the two would be
        // noticed.
        Execute(dest, QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Old only');"));
        Write(Path(QStringLiteral("OldImages/EXTRA.jpg")), "extra");
        Write(Path(QStringLiteral("OldImages/ITM1-IMG1.jpg")), "stale");
        // Only files are mirrored. This subfolder has no counterpart in the source and must still
        // be there after the copy.
        QDir().mkpath(Path(QStringLiteral("OldImages/sub")));
        // A journal left by a crash of the old file must not be applied to the copy.
        Write(dest + QStringLiteral("-journal"), "junk");
        QVERIFY(CopyInventoryFiles(source, dest).Ok());
        QCOMPARE(Files(Path(QStringLiteral("OldImages"))),
                 QStringList({"ITM1-IMG1.jpg", "ITM2-IMG2.png"}));
        QCOMPARE(Read(Path(QStringLiteral("OldImages/ITM1-IMG1.jpg"))), QByteArray("jpg1"));
        QVERIFY(QFileInfo(Path(QStringLiteral("OldImages/sub"))).isDir());
        // The item 'Old only' is gone: the database is replaced as a whole, not merged row by row.
        QCOMPARE(Rows(dest, QStringLiteral("SELECT DESCR FROM tblITEMS ORDER BY ID")),
                 QStringList({"Lamp", "Chair"}));
        QVERIFY(!QFile::exists(dest + QStringLiteral("-journal")));
        // A source without folders leaves the destination's folders empty.
        const QString bare = Path(QStringLiteral("Bare.db3"));
        TSQLite3Database db;
        // Created directly and not through MakeSource, so no BareDocs or BareImages exists. The
        // copy has to treat missing source folders as empty ones and still succeed with zero items
        // and zero files.
        CreateInventory(&db, bare);
        db.Close();
        const TInventoryCopyResult bareCopy = CopyInventoryFiles(bare, dest);
        QVERIFY(bareCopy.Ok());
        QCOMPARE(bareCopy.Items, qint64(0));
        QCOMPARE(bareCopy.AttachedFiles, 0);
        QCOMPARE(Files(Path(QStringLiteral("OldImages"))), QStringList());
        QCOMPARE(Files(Path(QStringLiteral("OldDocs"))), QStringList());
    }

    // Each failure names what failed and leaves the file and both folders as they were.
    void aFailureLeavesTheDestinationAsItWas() {
        const QString source = MakeSource(QStringLiteral("Good"));
        const QString dest = MakeSource(QStringLiteral("Kept"));
        const QByteArray destBytes = Read(dest);

        // The destination's images folder is a file: the folder step cannot be done.
        const QString blocked = MakeSource(QStringLiteral("Blocked"));
        // The folder has to go first, because a file cannot be created at the path of an existing
        // folder.
        QDir(Path(QStringLiteral("BlockedImages"))).removeRecursively();
        Write(Path(QStringLiteral("BlockedImages")), "a file");
        const QByteArray blockedBytes = Read(blocked);
        const TInventoryCopyResult folderError = CopyInventoryFiles(source, blocked);
        QCOMPARE(folderError.Failure, TCopyFailure::NotAFolder);
        // For a folder problem the result names the destination's path. The file failure further
        // down names the source's file instead, so callers cannot assume one side.
        QCOMPARE(folderError.File, Path(QStringLiteral("BlockedImages")));
        QCOMPARE(Read(blocked), blockedBytes);
        QCOMPARE(Files(Path(QStringLiteral("BlockedDocs"))), QStringList({"ITM1-DOC1.pdf"}));

        // A source image that cannot take its place (a folder of its name is there) is named
        // as the first file that could not be copied; nothing is replaced.
        QVERIFY(QFile::remove(Path(QStringLiteral("KeptImages/ITM2-IMG2.png"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("KeptImages/ITM2-IMG2.png"))));
        const TInventoryCopyResult fileError = CopyInventoryFiles(source, dest);
        QCOMPARE(fileError.Failure, TCopyFailure::FileNotCopied);
        QCOMPARE(fileError.File, Path(QStringLiteral("GoodImages/ITM2-IMG2.png")));
        QCOMPARE(Read(dest), destBytes);
        // The folder now called ITM2-IMG2.png is not a plain file, so the list holds just the
        // first image, which the failed copy left in place.
        QCOMPARE(Files(Path(QStringLiteral("KeptImages"))), QStringList({"ITM1-IMG1.jpg"}));
        QCOMPARE(Read(Path(QStringLiteral("KeptImages/ITM1-IMG1.jpg"))), QByteArray("jpg1"));
        QCOMPARE(Files(Path(QStringLiteral("KeptDocs"))), QStringList({"ITM1-DOC1.pdf"}));
        // Puts the second image back as a file, so that the next failure starts from the two
        // images its final check expects.
        QDir(Path(QStringLiteral("KeptImages/ITM2-IMG2.png"))).removeRecursively();
        Write(Path(QStringLiteral("KeptImages/ITM2-IMG2.png")), "png2");

        // A source whose header names an impossible page size: SQLite's message, destination
        // unchanged.
        const QString damaged = Path(QStringLiteral("Damaged.db3"));
        QByteArray bytes = Read(source);
        // Bytes 16 and 17 of an SQLite file hold the page size, high byte first: 0 * 256 + 3 = 3,
        // while valid sizes are powers of two from 512 up. The header text in the first 16 bytes
        // stays intact, so the file still looks like a database at first sight.
        bytes[16] = 0;
        bytes[17] = 3;
        Write(damaged, bytes);
        const TInventoryCopyResult dbError = CopyInventoryFiles(damaged, dest);
        QCOMPARE(dbError.Failure, TCopyFailure::SourceNotInventory);
        QCOMPARE(dbError.File, damaged);
        // Only the presence of the message is checked, since its wording belongs to SQLite.
        QVERIFY(!dbError.Detail.isEmpty());
        QCOMPARE(Read(dest), destBytes);
        QCOMPARE(Files(Path(QStringLiteral("KeptImages"))),
                 QStringList({"ITM1-IMG1.jpg", "ITM2-IMG2.png"}));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*qivcopy*")}), QStringList());
    }

    void theSourceOrTheOpenInventoryByAnotherPathIsRefused() {
        const QString source = MakeSource(QStringLiteral("Same"));
        QDir().mkpath(Path(QStringLiteral("sub")));
        // The link has another folder and another file name than its target, so the comparison
        // must resolve links and cannot rest on the path's text.
        QVERIFY(QFile::link(source, Path(QStringLiteral("sub/Link.db3"))));
        const QString viaDots = Path(QStringLiteral("sub/../Same.db3"));
        QCOMPARE(CheckCopyDestination(source, source), TCopyDestinationProblem::SameAsSource);
        QCOMPARE(CheckCopyDestination(source, viaDots), TCopyDestinationProblem::SameAsSource);
        QCOMPARE(CheckCopyDestination(source, Path(QStringLiteral("sub/Link.db3"))),
                 TCopyDestinationProblem::SameAsSource);
        // Another name that would share the source's folders.
        QCOMPARE(CheckCopyDestination(source, Path(QStringLiteral("Same.sqlite"))),
                 TCopyDestinationProblem::SharesFolders);

        const QString open = MakeSource(QStringLiteral("Open"));
        QVERIFY(OpenInventory(MainDB(), open));
        SetCurrentInventory(open);
        QCOMPARE(CheckCopyDestination(source, open), TCopyDestinationProblem::OpenInventory);
        QCOMPARE(CheckCopyDestination(source, Path(QStringLiteral("sub/../Open.db3"))),
                 TCopyDestinationProblem::OpenInventory);
        // Open.bak is a different file, but its base name is also "Open", so it would use OpenDocs
        // and OpenImages. For the open inventory this is reported as OpenInventory and not as
        // SharesFolders.
        QCOMPARE(CheckCopyDestination(source, Path(QStringLiteral("Open.bak"))),
                 TCopyDestinationProblem::OpenInventory);
        // Being open restricts an inventory as a destination only; as a source it may be copied to
        // a new name.
        QCOMPARE(CheckCopyDestination(open, Path(QStringLiteral("Elsewhere.db3"))),
                 TCopyDestinationProblem::None);
        const QByteArray openBytes = Read(open);
        // CopyInventoryFiles makes the destination check itself, so a caller that skipped
        // CheckCopyDestination still cannot overwrite the open file. Failure tells that it was
        // refused, Problem tells why.
        const TInventoryCopyResult refused = CopyInventoryFiles(source, open);
        QCOMPARE(refused.Failure, TCopyFailure::DestinationRefused);
        QCOMPARE(refused.Problem, TCopyDestinationProblem::OpenInventory);
        QCOMPARE(Read(open), openBytes);
        QCOMPARE(Files(Path(QStringLiteral("OpenImages"))),
                 QStringList({"ITM1-IMG1.jpg", "ITM2-IMG2.png"}));
    }

    void consolidateDropsTheWorkTablesOfEveryRun() {
        const QString file = MakeSource(QStringLiteral("Vacuum"));
        // Three work tables with the suffixes of different runs, one table to keep, and 5000 rows
        // of 100 random bytes. Dropping tblBIG leaves roughly 500,000 bytes of free pages in the
        // file, which gives the consolidation something to shrink.
        Execute(file, QStringLiteral("CREATE TABLE tblTEMPz100 (A); CREATE TABLE tblTEMP3z200 (A);"
                                     "CREATE TABLE tblTEMP1z300 (A); CREATE TABLE tblKEEP (A);"
                                     "CREATE TABLE tblBIG (A); INSERT INTO tblBIG "
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 5000) SELECT randomblob(100) FROM n;"
                                     "DROP TABLE tblBIG;"));
        const qint64 before = QFileInfo(file).size();
        QVERIFY(OpenInventory(MainDB(), file));
        ConsolidateInventory(MainDB());
        // Closing the last connection moves the WAL's pages into the main file, so the size read
        // afterwards is that of the consolidated database.
        CloseConnection(MainDB());
        // AND binds tighter than OR, so this asks for tables starting with tblTEMP, or for
        // tblKEEP. One row proves both that the work tables went and that the other table stayed.
        QCOMPARE(Rows(file, QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE "
                                           "'tbl%' AND type = 'table' AND name LIKE 'tblTEMP%' "
                                           "OR name = 'tblKEEP'")),
                 QStringList({"tblKEEP"}));
        QVERIFY(QFileInfo(file).size() < before);
        ConsolidateInventory(nullptr);  // nothing open: nothing to do
    }

    // A version 2 file can be copied but has nothing to convert. Text without an SQLite header and
    // a path without a file answer false to the checks made on them here.
    void theToolsTakeOnlyTheirVersions() {
        const QString v2 = MakeSource(QStringLiteral("V2"));
        const QString text = Path(QStringLiteral("Text.db3"));
        Write(text, "just some text");
        QVERIFY(IsCopyableInventory(v2));
        QVERIFY(!IsConvertibleInventory(v2));
        QVERIFY(!IsCopyableInventory(text));
        QVERIFY(!IsConvertibleInventory(text));
        QVERIFY(!IsCopyableInventory(Path(QStringLiteral("Missing.db3"))));
    }
};

QTEST_GUILESS_MAIN(TestInventoryCopy)
#include "tst_inventorycopy.moc"
