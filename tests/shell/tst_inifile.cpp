// The memory INI file: order kept, values as written, tolerant loading, atomic and merging writes
// (also when the writing process is killed: this test re-runs itself as the writer).
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "shell/IniFile.h"

namespace {

// Checks TIniFile against the raw bytes on disk, in both directions: tests write bytes and read
// them through the class, or write through the class and compare the bytes. Changes stay in memory
// until UpdateFile, unless caching is switched off, and UpdateFile merges them with what the file
// holds by then. The tests share one temporary folder, and init() removes the common test file
// before each of them. For the kill test the program starts itself a second time with kWriterFlag,
// and main() then runs the endless writer instead of the tests.
void WriteBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing or unreadable file gives empty bytes, the same as an empty file. Comparisons with
// non-empty content fail in either case.
QByteArray ReadBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shared by the kill test, which passes it as the first argument, and main(), which looks for it
// there. The path of the file follows as the second argument.
const char kWriterFlag[] = "--write-settings-forever";
// Two million characters make a write take long enough that a kill has a chance to land inside it.
constexpr int kFillerLength = 2000000;

// What round n writes: its number and a long text of one letter, so that a file cut short or
// mixed from two rounds shows.
QString Filler(int round) {
    // Round 1 gives 'b', round 25 'z' and round 26 'a' again, so two rounds in a row never share a
    // letter.
    return QString(kFillerLength, QChar(u'a' + round % 26));
}

// The writer: the file rewritten again and again; "round N" on stdout once round N is on disk.
int WriteSettingsForever(const QString& file) {
    TIniFile ini(file);
    // Round and Filler have to reach the disk in one UpdateFile. Written through one by one, a
    // kill between them would leave the new number beside the old text.
    ini.SetCacheUpdates(true);
    // Counts from 1 in each writer process, whatever round an earlier writer left in the file. The
    // loop ends by a failed write or by the kill.
    for (int round = 1;; ++round) {
        ini.WriteInteger(QStringLiteral("Data"), QStringLiteral("Round"), round);
        ini.WriteString(QStringLiteral("Data"), QStringLiteral("Filler"), Filler(round));
        if (!ini.UpdateFile())
            return 1;
        std::printf("round %d\n", round);
        // Output to a pipe is held back in a buffer. Without the flush the parent would not hear
        // of the first round until the buffer was full.
        std::fflush(stdout);
    }
}

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("test.ini"));
        // The folder outlives the single test, so a file from the test before would otherwise be
        // loaded. Removing a file that does not exist does no harm.
        QFile::remove(m_file);
    }

    void roundTripKeepsOrderAndValues() {
        {
            TIniFile ini(m_file);
            ini.WriteInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceCount"), 2);
            ini.WriteString(QStringLiteral("1"), QStringLiteral("Zeta"), QStringLiteral("z"));
            ini.WriteString(QStringLiteral("1"), QStringLiteral("Alpha"), QStringLiteral("a"));
            ini.WriteBool(QStringLiteral("1"), QStringLiteral("Flag"), true);
            ini.WriteBool(QStringLiteral("1"), QStringLiteral("Off"), false);
            // This key goes to a section begun earlier, after another section has been started. It
            // must join the existing section behind InstanceCount and not open a second one.
            ini.WriteInteger(QStringLiteral("All Instances"), QStringLiteral("Neg"), -2147483643);
            ini.WriteString(QStringLiteral("1-frmReport010"), QStringLiteral("rptTitle"),
                            QStringLiteral("Items by Category"));
            // Nothing reaches the disk before UpdateFile.
            QVERIFY(!QFile::exists(m_file));
            QVERIFY(ini.UpdateFile());
        }
        // Sections and keys stand in the order in which they first appeared, with one blank line
        // between sections and none at the end. Booleans are stored as 1 and 0.
        QCOMPARE(ReadBytes(m_file), QByteArray("[All Instances]\n"
                                               "InstanceCount=2\n"
                                               "Neg=-2147483643\n"
                                               "\n"
                                               "[1]\n"
                                               "Zeta=z\n"
                                               "Alpha=a\n"
                                               "Flag=1\n"
                                               "Off=0\n"
                                               "\n"
                                               "[1-frmReport010]\n"
                                               "rptTitle=Items by Category\n"));
        TIniFile again(m_file);
        QCOMPARE(again.ReadSections(), QStringList({"All Instances", "1", "1-frmReport010"}));
        QCOMPARE(again.ReadSection(QStringLiteral("1")),
                 QStringList({"Zeta", "Alpha", "Flag", "Off"}));
        QCOMPARE(again.ReadInteger(QStringLiteral("All Instances"), QStringLiteral("Neg"), 0),
                 -2147483643);
        // The defaults here and in the next line are the opposite of the stored values, so falling
        // back to the default would show.
        QVERIFY(again.ReadBool(QStringLiteral("1"), QStringLiteral("Flag"), false));
        QVERIFY(!again.ReadBool(QStringLiteral("1"), QStringLiteral("Off"), true));
        // Names match without regard to case, as they always did in INI files.
        QCOMPARE(again.ReadString(QStringLiteral("all instances"), QStringLiteral("instancecount"),
                                  QString()),
                 QStringLiteral("2"));
        QVERIFY(again.SectionExists(QStringLiteral("ALL INSTANCES")));
    }

    void valuesSurviveAsWritten_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");  // empty: written quoted, only the round trip counts
        QTest::newRow("plain") << "Qivara" << QByteArray("K=Qivara\n");
        // A backslash alone is no reason for quoting; the path stands in the file as it is.
        QTest::newRow("windows path")
            << R"(C:\Data\Home.db3)" << QByteArray("K=C:\\Data\\Home.db3\n");
        QTest::newRow("equals signs") << "a=b=c" << QByteArray("K=a=b=c\n");
        QTest::newRow("unicode") << QString::fromUtf8("Müller – 東京")
                                 << QString::fromUtf8("K=Müller – 東京\n").toUtf8();
        // An empty value is stored as a key with nothing after the equals sign and must come back
        // empty, not as the default.
        QTest::newRow("empty") << "" << QByteArray("K=\n");
        // Holds both a bare LF and a CRLF. Either would break the line if written raw, and both
        // must come back unchanged.
        QTest::newRow("line breaks") << "Qivara Software\nhttps://x/\r\nmail" << QByteArray();
        // Blanks around an unquoted value are dropped on loading, as the "blanks" row of
        // readInteger_data shows, so these need protection.
        QTest::newRow("surrounding blanks") << "  Items " << QByteArray();
        // The value brings its own quotes, which must not be taken for the quoting of the file and
        // stripped.
        QTest::newRow("quoted") << "\"quoted\"" << QByteArray();
        // Holds a backslash followed by the letter n and, at its end, a real line break. Reading
        // back must keep the two apart.
        QTest::newRow("backslash in quotes") << "\"C:\\n\\\"x\"\n" << QByteArray();
    }
    void valuesSurviveAsWritten() {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        {
            TIniFile ini(m_file);
            ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), value);
            QVERIFY(ini.UpdateFile());
        }
        const QByteArray text = ReadBytes(m_file);
        if (!line.isEmpty())
            QVERIFY2(text.contains(line), text.constData());
        // Every value stays on its own line, whatever it holds.
        QCOMPARE(text.count('\n'), 2);
        TIniFile again(m_file);
        // None of the values is "?", so a key that was lost shows as a wrong result.
        QCOMPARE(again.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("?")),
                 value);
    }

    // The value 99 is the default passed by readInteger(), so an expected 99 means that the stored
    // text was refused.
    void readInteger_data() {
        QTest::addColumn<QByteArray>("stored");  // empty: key absent
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("K=12") << 12;
        QTest::newRow("negative") << QByteArray("K=-5") << -5;
        QTest::newRow("blanks") << QByteArray("K =  7  ") << 7;
        QTest::newRow("max") << QByteArray("K=2147483647") << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so the smallest int
        // cannot be formed by negating a literal of that type.
        QTest::newRow("min") << QByteArray("K=-2147483648") << int(-2147483647 - 1);
        // One above the largest int: the default is returned, with no wrapping round and no
        // cutting down to the limit.
        QTest::newRow("too large") << QByteArray("K=2147483648") << 99;
        QTest::newRow("trailing text") << QByteArray("K=12abc") << 99;
        // The text is refused as a whole. Reading up to the first bad character would give 0 here
        // and 12 in the row above.
        QTest::newRow("hex") << QByteArray("K=0x10") << 99;
        QTest::newRow("fraction") << QByteArray("K=1.5") << 99;
        QTest::newRow("empty") << QByteArray("K=") << 99;
        QTest::newRow("missing") << QByteArray() << 99;
    }
    void readInteger() {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        // With nothing stored, the section holds just an empty line, which is the case of the
        // missing key.
        WriteBytes(m_file, "[S]\n" + stored + "\n");
        TIniFile ini(m_file);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 99), expected);
    }

    // The first character decides: 1 is true and other text is false, even against a default of
    // true. An absent or empty value keeps the default.
    void readBool_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("K=1") << false << true;
        QTest::newRow("0") << QByteArray("K=0") << true << false;
        QTest::newRow("first char 1") << QByteArray("K=10") << false << true;
        // The default is true, so the expected false proves that the text was judged and not
        // passed over.
        QTest::newRow("true is not 1") << QByteArray("K=true") << true << false;
        QTest::newRow("other text") << QByteArray("K=yes") << true << false;
        QTest::newRow("empty keeps default true") << QByteArray("K=") << true << true;
        QTest::newRow("empty keeps default false") << QByteArray("K=") << false << false;
        QTest::newRow("missing") << QByteArray() << true << true;
    }
    void readBool() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        WriteBytes(m_file, "[S]\n" + stored + "\n");
        TIniFile ini(m_file);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), def), expected);
    }

    void handWrittenFileIsRead() {
        // CRLF endings, a byte-order mark, comments, blanks around names, a repeated key and a
        // repeated section, as an editor or an older program may leave them.
        WriteBytes(m_file,
                   "\xEF\xBB\xBF; comment\r\n[ All Instances ]\r\n  InstanceCount = 3 \r\n"
                   "# another\r\nInstanceCount=9\r\nstray line\r\n\r\n[1]\r\nTop=10\r\n"
                   "[All Instances]\r\nUpdateCheckLast=45000\r\n");
        TIniFile ini(m_file);
        // The second [All Instances] adds to the first instead of making a third section, and the
        // mark and the comment before the first header leave no trace.
        QCOMPARE(ini.ReadSections(), QStringList({"All Instances", "1"}));
        // The first of two equal keys counts, so 3 is read and not 9, and the blanks around the
        // name and the value are dropped.
        QCOMPARE(
            ini.ReadInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceCount"), 0),
            3);
        // This key comes from the repeated section further down and is found beside the keys of
        // the first one.
        QCOMPARE(
            ini.ReadInteger(QStringLiteral("All Instances"), QStringLiteral("UpdateCheckLast"), 0),
            45000);
        QCOMPARE(ini.ReadInteger(QStringLiteral("1"), QStringLiteral("Top"), 0), 10);
    }

    void ansiFileIsRead() {
        // The byte FC followed by "l" is not valid UTF-8, so the text has to be read in a one-byte
        // encoding, where FC is ü. The letter after it is no hex digit, which is what ends the
        // escape in the literal.
        WriteBytes(m_file, "[1]\nLastDocDir=/home/m\xFCller\n");
        TIniFile ini(m_file);
        QCOMPARE(ini.ReadString(QStringLiteral("1"), QStringLiteral("LastDocDir"), QString()),
                 QString::fromUtf8("/home/müller"));
    }

    void badFileGivesEmptyStoreAndIsRewritten_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // The literal is split after \x7f because the E of ELF is a hex digit and would be drawn
        // into the escape. The [S] in it stands in the middle of a line, not at its start.
        static const char binary[] =
            "\x7f"
            "ELF\x02\x01\x00[S]\nK=1\n\x00\xff";
        // The length is given because the data holds zero bytes, at which a plain C string would
        // end. The 1 taken off is the literal's own terminator.
        QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1) << true;
        // A key before the first section belongs nowhere and is dropped; a lone "=" and an
        // unclosed "[" count for nothing either.
        QTest::newRow("text without sections") << QByteArray("just some words\nK=1\n=\n[") << true;
    }
    void badFileGivesEmptyStoreAndIsRewritten() {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        if (create)
            WriteBytes(m_file, content);
        TIniFile ini(m_file);
        QVERIFY(ini.ReadSections().isEmpty());
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
        QVERIFY(ini.UpdateFile());
        // The file holds the new key alone: merging on write must not bring back the old content
        // that could not be used.
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nK=1\n"));
    }

    void unreadableFileGivesEmptyStore() {
        WriteBytes(m_file, "[S]\nK=1\n");
        // An empty permission set takes away reading and writing even from the owner.
        QFile::setPermissions(m_file, QFileDevice::Permissions());
        QFile probe(m_file);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This user reads files without read permission (root).");
        TIniFile ini(m_file);
        QVERIFY(ini.ReadSections().isEmpty());
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 2);
        // Succeeds although the file itself may not be written, since replacing a file needs write
        // permission on its folder and not on the file.
        QVERIFY(ini.UpdateFile());
        // ReadBytes below has to be able to open the file, whatever permissions it has now.
        QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nK=2\n"));
    }

    void folderInsteadOfFile() {
        // Neither readable nor writable as a file: an empty store, and a failed write is reported.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.ini")));
        TIniFile ini(m_dir.filePath(QStringLiteral("folder.ini")));
        QVERIFY(ini.ReadSections().isEmpty());
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
        QVERIFY(!ini.UpdateFile());
        // The folder must still be there: a failed write may not remove or replace it.
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("folder.ini"))).isDir());
    }

    void failedWriteLeavesOldFileWhole() {
        WriteBytes(m_file, "[S]\nK=1\n");
        // Loaded while the folder is still writable, so the store holds K=1 from disk and the
        // change to 2 is pending.
        TIniFile ini(m_file);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 2);
        // The folder goes read-only: the new copy cannot be made, the old file stays whole.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(m_dir.filePath(QStringLiteral("probe")));
        // Permission bits do not stop root, so actually creating a file is the way to find out
        // whether the folder is closed.
        const bool folderWritable = probe.open(QIODevice::WriteOnly);
        if (folderWritable) {
            probe.remove();
            // QSKIP leaves the function, so the permissions must be back before it; later tests
            // write into the same folder.
            QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
            QSKIP("This user writes into read-only folders (root).");
        }
        QVERIFY(!ini.UpdateFile());
        // The folder is opened again for the second UpdateFile below and for the tests that
        // follow.
        QFile::setPermissions(
            m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nK=1\n"));
        // The change is still pending and goes out with the next successful write.
        QVERIFY(ini.UpdateFile());
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nK=2\n"));
    }

    void eraseSectionAndDeleteKey() {
        TIniFile ini(m_file);
        ini.WriteString(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("x"));
        ini.WriteString(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("y"));
        ini.WriteString(QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("z"));
        // Puts both sections on disk first. The next flush then has to take the erased ones out of
        // the file and not merge them back from it.
        QVERIFY(ini.UpdateFile());
        ini.EraseSection(QStringLiteral("1"));
        // The lower-case "b" must hit the key "B", since names match without regard to case when
        // deleting as well.
        ini.DeleteKey(QStringLiteral("2"), QStringLiteral("b"));
        QVERIFY(!ini.SectionExists(QStringLiteral("1")));
        QVERIFY(!ini.ValueExists(QStringLiteral("2"), QStringLiteral("B")));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(ReadBytes(m_file), QByteArray("[2]\nC=z\n"));
    }

    void writeThroughWhenNotCaching() {
        TIniFile ini(m_file);
        QVERIFY(ini.CacheUpdates());
        ini.SetCacheUpdates(false);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 5);
        // UpdateFile is not called here; the single write has already reached the disk.
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nK=5\n"));
    }

    void twoProcessesKeepEachOthersSections() {
        // Two running instances each hold their own copy; a flush keeps what the other wrote.
        TIniFile first(m_file);
        // Both objects load before the file exists, so neither knows of the other's keys until a
        // flush merges them.
        TIniFile second(m_file);
        first.WriteInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceNbrMax"), 1);
        QVERIFY(first.UpdateFile());
        second.WriteInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceNbrMax"), 2);
        second.WriteString(QStringLiteral("2"), QStringLiteral("Top"), QStringLiteral("20"));
        // The second has never seen the 1 that the first wrote. Its own pending change wins, and
        // the file now holds InstanceNbrMax=2.
        QVERIFY(second.UpdateFile());
        // The first erases and rewrites its own section and changes one shared key.
        first.WriteString(QStringLiteral("1"), QStringLiteral("Top"), QStringLiteral("10"));
        first.WriteInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceCount"), 0);
        // The first still remembers InstanceNbrMax as 1, but that value is no longer pending. A
        // flush writes changed keys, so the 2 on disk survives.
        QVERIFY(first.UpdateFile());

        TIniFile disk(m_file);
        // The order on disk leads and the new section is appended, hence "2" before "1".
        QCOMPARE(disk.ReadSections(), QStringList({"All Instances", "2", "1"}));
        QCOMPARE(
            disk.ReadInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceNbrMax"), 0),
            2);
        // The default is 9, so a stored 0 can be told from a missing key.
        QCOMPARE(
            disk.ReadInteger(QStringLiteral("All Instances"), QStringLiteral("InstanceCount"), 9),
            0);
        QCOMPARE(disk.ReadInteger(QStringLiteral("2"), QStringLiteral("Top"), 0), 20);
        QCOMPARE(disk.ReadInteger(QStringLiteral("1"), QStringLiteral("Top"), 0), 10);
        // The first's copy now holds the merged file.
        QCOMPARE(first.ReadInteger(QStringLiteral("2"), QStringLiteral("Top"), 0), 20);

        // An erased section replaces the other's copy of it whole.
        second.EraseSection(QStringLiteral("2"));
        second.WriteString(QStringLiteral("2"), QStringLiteral("Left"), QStringLiteral("5"));
        QVERIFY(second.UpdateFile());
        TIniFile after(m_file);
        // Top=20 was on disk and is gone. After an erase the merge takes nothing from the old
        // section, just the keys written since.
        QCOMPARE(after.ReadSection(QStringLiteral("2")), QStringList({"Left"}));
        // The second did not touch section 1, so its flush leaves it as it was.
        QCOMPARE(after.ReadInteger(QStringLiteral("1"), QStringLiteral("Top"), 0), 10);
    }

    // Killed at any moment of its writes, a program leaves the file of one round, whole: the new
    // text goes to a temporary file that replaces the old one only once it is complete.
    void aKillWhileWritingLeavesAWholeFile() {
        // A fixed seed gives the same row of delays on each run, though the moment a kill hits
        // still depends on the machine.
        QRandomGenerator rng(7);
        for (int kill = 0; kill < 30; ++kill) {
            QProcess writer;
            // The file is not removed between the 30 passes, so each writer after the first begins
            // with what a killed one left.
            writer.start(QCoreApplication::applicationFilePath(),
                         {QString::fromLatin1(kWriterFlag), m_file});
            // Without this wait the first kill could come before any file exists, and the check
            // below would fail for want of a round.
            QVERIFY(writer.waitForReadyRead(30000));  // its first round is on disk
            // Waits 0 to 29 ms while the writer goes on, so the kills fall at different points of
            // a write.
            QTest::qWait(int(rng.bounded(30)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            // The file is read only after the process is gone, so that no write can change it in
            // between.
            QVERIFY(writer.waitForFinished(30000));

            const TIniFile ini(m_file);
            // Rounds start at 1, so the default 0 stands for a missing file or key and fails the
            // next check.
            const int round = ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("Round"), 0);
            QVERIFY(round >= 1);
            // Number and text must belong together: round 3 needs two million times 'd'. Which
            // round is found does not matter.
            QVERIFY2(
                ini.ReadString(QStringLiteral("Data"), QStringLiteral("Filler"), QString()) ==
                    Filler(round),
                qPrintable(QStringLiteral("kill %1: round %2 not whole").arg(kill).arg(round)));
        }
    }
};

int main(int argc, char** argv) {
    // The writer needs no application object and never returns to the tests. The test runner's own
    // arguments do not match and pass on to qExec.
    if (argc == 3 && qstrcmp(argv[1], kWriterFlag) == 0)
        return WriteSettingsForever(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestIniFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_inifile.moc"
