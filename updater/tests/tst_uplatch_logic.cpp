// The update checker's decisions without window or network: configuration, information file,
// offer choice, local names, percentages, version reading and signature checks.
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestCrypto.h"
#include "UplatchCheckJob.h"
#include "UplatchConfig.h"
#include "UplatchFreshness.h"
#include "UplatchInfoFile.h"
#include "UplatchSignature.h"
#include "UplatchVersion.h"
#include "UplatchVersionOrder.h"

namespace {

// An unreadable file gives the same empty array as an empty one, so a caller cannot tell the two
// apart.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ends the whole test program when the file cannot be written in full, so callers use the path
// unchecked. The QFile is closed, and its buffer flushed, on return, so the bytes are on disk
// before a caller opens the path.
QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& contents) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// One text with several traps: a key before any section, a key in lower case with blanks around
// its value, a value that itself holds an equals sign, and section names in reverse alphabetical
// order, so that sorting them would be noticed.
const QString kTwoSections = QStringLiteral(
    "; comment\r\nAppliesToVersions=before any section\r\n"
    "[Zeta]\r\nappliestoversions = 3.0.2\r\nUpdateType=Update\r\n\r\n"
    "[Alpha]\r\nAppliesToVersions=3.0.1, 3.0.2\r\nDescription0=a=b\r\n");

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row of
// its table. A failing QVERIFY or QCOMPARE returns from the slot at once, so anything changed for
// the whole process, such as the umask or an environment variable, must be put back before the
// first check.
class TestUplatchLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row holds one rule of the configuration's syntax: a text, the name asked for and the
    // value that must come back.
    void configValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("any case") << "uplatchexename=QIV\r\n"
                                  << "UplatchExeName"
                                  << "QIV";
        QTest::newRow("after first =") << "UplatchInfoURLPath=http://h/?a=b\n"
                                       << "UplatchInfoURLPath"
                                       << "http://h/?a=b";
        // Both lines carry the same name once case is ignored. The value must be 1, so a later
        // duplicate does not replace an earlier line.
        QTest::newRow("first line wins") << "UplVersion=1\nUPLVERSION=2\n"
                                         << "UplVersion"
                                         << "1";
        QTest::newRow("blanks trimmed") << "  UplatchTitle =  My Title \r\n"
                                        << "UplatchTitle"
                                        << "My Title";
        // The second line has no equals sign and must do no harm. A name that is not in the text
        // gives an empty value, not an error.
        QTest::newRow("missing") << "UplatchTitle=x\nnot a pair\n"
                                 << "UplVersion"
                                 << "";
        // The mark stands directly before the first name. Were it kept as part of that name, the
        // lookup of UplatchTitle would find nothing.
        QTest::newRow("byte order mark")
            << QStringLiteral("\uFEFFUplatchTitle=T\n") << "UplatchTitle"
            << "T";
    }
    void configValues() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TUplatchConfig config;
        config.Parse(text);
        QCOMPARE(config.Value(name), expected);
    }

    // The files beside the checker, and the installed layout's target two folders up.
    void configPaths() {
        QTemporaryDir dir;
        // None of these folders or files is created, so both functions must work from the path's
        // text and may not depend on the files being there.
        const QString program = dir.filePath(QStringLiteral("lib/qiv/Uplatch"));
        QCOMPARE(UplatchConfigFile(program), dir.filePath(QStringLiteral("lib/qiv/Uplatch.dat")));
        TUplatchConfig config;
        // From lib/qiv the two steps up lead to the temporary folder itself, and then down to
        // bin/QIV. The comparison is on text, so the result must come back with its dot-dot parts
        // resolved.
        config.Parse(QStringLiteral("UplatchExeName=../../bin/QIV\n"));
        QCOMPARE(UplatchTargetFile(program, config), dir.filePath(QStringLiteral("bin/QIV")));
        // The same object is parsed a second time. As the first line of a name wins within one
        // text, this passes only if Parse drops the values of the earlier text.
        config.Parse(QStringLiteral("UplatchExeName=QIV\n"));
        QCOMPARE(UplatchTargetFile(program, config), dir.filePath(QStringLiteral("lib/qiv/QIV")));
    }

    // Downloads go beside a portable checker; where its folder cannot be written (here: the
    // "folder" is a file), into the user's cache folder. Either is made for this user alone,
    // whatever the umask says.
    void updatesFolder() {
        QTemporaryDir dir;
        // With a umask of 0 nothing is masked out, so a folder made with the usual default mode
        // would be open to everyone. The permission check below then passes only if the function
        // restricts the folder itself. The umask belongs to the whole process, so it is put back
        // straight after the call.
        const mode_t umaskBefore = ::umask(0);
        const QString beside = UplatchUpdatesFolder(dir.filePath(QStringLiteral("Uplatch")));
        ::umask(umaskBefore);
        QCOMPARE(beside, dir.filePath(QStringLiteral("Updates")));
        QVERIFY(QFileInfo(beside).isDir());
        // The six permission bits of group and others. Masking with them leaves out the owner's
        // bits, which may differ without failing the test.
        constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(beside).permissions() & others, QFile::Permissions());

        // A regular file in place of the folder makes creation fail for every user. Taking away
        // write permission would not do, since root may write regardless.
        const QString notAFolder = WriteTemp(dir, QStringLiteral("file"), "x");
        // The cache folder is moved into the temporary folder, so the test leaves nothing in the
        // user's real one. An unset and an empty variable both read as empty here, and both are
        // put back as unset.
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        const QString folder = UplatchUpdatesFolder(notAFolder + QStringLiteral("/Uplatch"));
        if (cacheBefore.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheBefore);
        // Only the start and the end of the path are checked; the folders between the cache root
        // and Updates are left open.
        QVERIFY2(folder.startsWith(dir.filePath(QStringLiteral("cache/"))), qPrintable(folder));
        QVERIFY(folder.endsWith(QLatin1String("/Updates")));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
    }

    void infoFileKeepsSectionOrder() {
        const QList<TInfoSection> sections = ParseInfoFile(kTwoSections).Sections;
        // Neither the comment line nor the key before the first section may produce a section of
        // its own.
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).Name, QStringLiteral("Zeta"));
        QCOMPARE(sections.at(1).Name, QStringLiteral("Alpha"));
        // The text has this key in lower case with blanks around the equals sign. The value must
        // also be Zeta's own, not the one that stands before any section.
        QCOMPARE(sections.at(0).Value(QStringLiteral("AppliesToVersions")),
                 QStringLiteral("3.0.2"));
        QCOMPARE(sections.at(1).Value(QStringLiteral("Description0")), QStringLiteral("a=b"));
        // Zeta has an UpdateType and Alpha has none. An empty value shows that a lookup does not
        // fall through to a neighbouring section.
        QCOMPARE(sections.at(1).Value(QStringLiteral("UpdateType")), QString());
        // A server may answer with an error page instead of the file. Such a text must parse to no
        // sections at all, which means no offer.
        QVERIFY(ParseInfoFile(QStringLiteral("<html>Not Found</html>")).Sections.isEmpty());
        // Keys before the first section are the file's own (its serial and expiry).
        const TInfoFile withHeader =
            ParseInfoFile(QStringLiteral("Serial=7\r\nexpires=2030-01-31\r\n[U]\r\nSize=5\r\n"));
        // The header is looked up without regard to case, like the sections: the text says expires
        // and the test asks for Expires.
        QCOMPARE(withHeader.HeaderValue(QStringLiteral("Serial")), QStringLiteral("7"));
        QCOMPARE(withHeader.HeaderValue(QStringLiteral("Expires")), QStringLiteral("2030-01-31"));
        QCOMPARE(withHeader.Sections.size(), 1);
        // A header key must not show up in a section, or a file-wide serial could be taken for a
        // property of one update.
        QCOMPARE(withHeader.Sections.at(0).Value(QStringLiteral("Serial")), QString());
    }

    // The section column is the index in the file of the section that must be chosen, and -1 goes
    // with None. An empty uplVersion means the checker's configuration names no version of its
    // own.
    void selectOffer_data() {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("uplVersion");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("section");
        // This section does not list 3.0.2. Put in front of another one, it pushes the matching
        // section to index 1, which shows that the index counts all sections and not just the
        // matching ones.
        const QString upd1 = QStringLiteral("[a]\nAppliesToVersions=3.0.1\nUpdateType=UPDATE\n");
        const QString upd2 =
            QStringLiteral("[b]\nAppliesToVersions=3.0.1, 3.0.2\nUpdateType=UPDATE\n");
        const QString upd2again =
            QStringLiteral("[c]\nAppliesToVersions=3.0.2\nUpdateType=UPDATE\n");
        const QString upg2 = QStringLiteral("[u]\nAppliesToVersions=3.0.2\nUpdateType=UPGRADE\n");
        QTest::newRow("nothing applies") << upd1 << "3.0.2"
                                         << "" << int(TOffer::None) << -1;
        QTest::newRow("update") << upd1 + upd2 << "3.0.2"
                                << "" << int(TOffer::Update) << 1;
        // Both sections list 3.0.2 and both are updates, so the order in the file decides and
        // index 0 wins.
        QTest::newRow("first of two") << upd2 + upd2again << "3.0.2"
                                      << "" << int(TOffer::Update) << 0;
        QTest::newRow("lower-case type") << "[x]\nAppliesToVersions=3.0.2\nUpdateType=update\n"
                                         << "3.0.2"
                                         << "" << int(TOffer::Update) << 0;
        // The upgrade stands first at index 0, yet the update at index 1 must win: the kind comes
        // before the position.
        QTest::newRow("update before earlier upgrade") << upg2 + upd2 << "3.0.2"
                                                       << "" << int(TOffer::Update) << 1;
        QTest::newRow("upgrade") << upd1 + upg2 << "3.0.2"
                                 << "" << int(TOffer::Upgrade) << 1;
        // The version matches, but without an UpdateType the section is neither an update nor an
        // upgrade and is passed over.
        QTest::newRow("no type") << "[x]\nAppliesToVersions=3.0.2\n"
                                 << "3.0.2"
                                 << "" << int(TOffer::None) << -1;
        // Versions are compared token by token, never as text.
        QTest::newRow("13.0.20 is not 3.0.2")
            << "[x]\nAppliesToVersions=13.0.20, 3.0.21\nUpdateType=Update"
            << "3.0.2"
            << "" << int(TOffer::None) << -1;
        // The text 14.2.10 contains 4.2.1 from its second character on, so a plain text search
        // would wrongly match here.
        QTest::newRow("14.2.10 is not 4.2.1") << "[x]\nAppliesToVersions=14.2.10\nUpdateType=Update"
                                              << "4.2.1"
                                              << "" << int(TOffer::None) << -1;
        // Commas, semicolons and blanks all separate versions. The list splits into 3.0.0, 3.0.1
        // and 3.0.2, and the last one matches.
        QTest::newRow("listed among blanks and semicolons")
            << "[x]\nAppliesToVersions=3.0.0;3.0.1 3.0.2\nUpdateType=Update"
            << "3.0.2"
            << "" << int(TOffer::Update) << 0;
        // When the installed version could not be read it arrives here empty. A text search would
        // find the empty string in every list, so this case must give no offer.
        QTest::newRow("empty installed version never applies")
            << "[x]\nAppliesToVersions=3.0.2\nUpdateType=Update"
            << ""
            << "" << int(TOffer::None) << -1;
        // Applies to checker versions 2.0 and 2.1b. The four rows that follow vary only the
        // checker's own version against this list.
        const QString forUpl2 = QStringLiteral(
            "[x]\nAppliesToVersions=3.0.2\nAppliesToUplVersions=2.0, 2.1b\nUpdateType=Update\n");
        QTest::newRow("other checker version") << forUpl2 << "3.0.2"
                                               << "1.0" << int(TOffer::None) << -1;
        QTest::newRow("checker version listed") << forUpl2 << "3.0.2"
                                                << "2.1B" << int(TOffer::Update) << 0;
        QTest::newRow("checker version, any case") << forUpl2 << "3.0.2"
                                                   << "2.1b" << int(TOffer::Update) << 0;
        // Without a version of its own the checker cannot be compared with the list, so the list
        // is left out of account and the update is offered.
        QTest::newRow("no UplVersion: ignored") << forUpl2 << "3.0.2"
                                                << "" << int(TOffer::Update) << 0;
        // The list asks for checker version 9 and this one is 1.0. That would rule out an update,
        // but an upgrade is still offered.
        QTest::newRow("upgrades ignore checker version")
            << "[x]\nAppliesToVersions=3.0.2\nAppliesToUplVersions=9\nUpdateType=Upgrade\n"
            << "3.0.2"
            << "1.0" << int(TOffer::Upgrade) << 0;
    }
    // Parses the text first, so the choice is tested together with the real parser and its section
    // order. The kind is compared as int because the table holds it that way.
    void selectOffer() {
        QFETCH(QString, info);
        QFETCH(QString, installed);
        QFETCH(QString, uplVersion);
        QFETCH(int, kind);
        QFETCH(int, section);
        const TOffer offer = SelectOffer(ParseInfoFile(info).Sections, installed, uplVersion);
        QCOMPARE(int(offer.kind), kind);
        QCOMPARE(offer.section, section);
    }

    // The last part of a file version is dropped, so 3.0.2.2561 becomes 3.0.2, the form that the
    // AppliesToVersions lists use. A version without a dot has nothing to drop and stays whole.
    void installedVersion_data() {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four parts") << "4.2.1.0"
                                    << "4.2.1";
        QTest::newRow("QIV") << "3.0.2.2561"
                             << "3.0.2";
        QTest::newRow("no dot: whole") << "42"
                                       << "42";
        QTest::newRow("none") << ""
                              << "";
    }
    void installedVersion() {
        QFETCH(QString, fileVersion);
        QFETCH(QString, expected);
        QCOMPARE(InstalledVersionFrom(fileVersion), expected);
    }

    // An empty result means the name is refused. Folders before the last slash are cut off, while
    // a name with a backslash or a control character is refused outright and not repaired.
    void localFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "qiv-3.0.3.AppImage"
                               << "qiv-3.0.3.AppImage";
        QTest::newRow("folders dropped") << "v3/linux/setup.sh"
                                         << "setup.sh";
        QTest::newRow("climbing dropped") << "../../evil.sh"
                                          << "evil.sh";
        // Dot and dot-dot name folders, so as a local file name they would point at the download
        // folder itself or its parent. The next row shows that this is judged after the folders
        // are cut off.
        QTest::newRow("dot-dot") << ".."
                                 << "";
        QTest::newRow("ends in dot-dot") << "files/.."
                                         << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("folder only") << "files/"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        // A backslash is an ordinary character in a Linux file name, so cutting at slashes leaves
        // this name whole. It has to be refused as a separate case.
        QTest::newRow("backslash") << "..\\..\\evil.sh"
                                   << "";
        // The hex escape ends at the letter u, which is not a hex digit, so the name holds one
        // character with code 1 followed by up.sh.
        QTest::newRow("control character") << QStringLiteral("set\x01up.sh") << "";
        QTest::newRow("line break") << "setup\n.sh"
                                    << "";
    }
    void localFileName() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(SafeLocalFileName(name), expected);
    }

    // The result must stay within 0 to 100 whatever the server announces, and the arithmetic must
    // hold for sizes beyond 32 bits.
    void percentDone_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("percent");
        // An announced size of 0 stands for unknown and must give 0, not a division by zero.
        QTest::newRow("size unknown") << qint64(5000) << qint64(0) << 0;
        QTest::newRow("start") << qint64(0) << qint64(1000) << 0;
        QTest::newRow("a third") << qint64(1) << qint64(3) << 33;
        QTest::newRow("over 2 GB") << qint64(3000000000LL) << qint64(4000000000LL) << 75;
        // The sizes are 2 to the power 32 and 33. Cut down to 32 bits both would become 0, so this
        // row fails if any step uses a narrower type.
        QTest::newRow("over 4 GB") << qint64(4294967296LL) << qint64(8589934592LL) << 50;
        // 5000 of 4000 bytes would come to 125 percent; the result is held at 100.
        QTest::newRow("more than announced") << qint64(5000) << qint64(4000) << 100;
    }
    void percentDone() {
        QFETCH(qint64, received);
        QFETCH(qint64, expected);
        QFETCH(int, percent);
        QCOMPARE(PercentDone(received, expected), percent);
    }

    // An address counts as a web address when its scheme is http or https in any case and it names
    // a host. Everything else is turned down, including an address that would need a scheme added.
    void webAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://www.qivara.example/notes.html" << true;
        QTest::newRow("http, capitals") << "HTTP://www.qivara.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no scheme") << "www.qivara.example" << false;
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddress() {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QCOMPARE(IsWebAddress(address), web);
    }

    void fileVersionFromFile() {
        QTemporaryDir dir;
        // The literal is split because E is a hex digit: written in one piece, the escape would
        // take it in as well.
        QByteArray program(
            "\x7f"
            "ELF");
        // The first marker has an empty FileVersion and must be passed over for the next one. The
        // zero bytes around it show that the file is searched as raw bytes, since text handling
        // that stops at a zero would never reach the marker.
        program += QByteArray(64, '\0') + "QIV-VERSION-INFO:FileVersion=;" + QByteArray(1, '\0');
        // FileVersion stands between two other entries, so it has to be found by its name and end
        // at the semicolon.
        program += "QIV-VERSION-INFO:CompanyName=Q;FileVersion=4.2.1.0;ProductVersion=4;";
        program += QByteArray(8, '\0');
        QCOMPARE(ReadFileVersion(WriteTemp(dir, QStringLiteral("withMarker"), program)),
                 QStringLiteral("4.2.1.0"));
        // A program without the marker and a file that does not exist give the same empty version;
        // neither is reported as an error.
        QCOMPARE(ReadFileVersion(WriteTemp(dir, QStringLiteral("plain"),
                                           "\x7f"
                                           "ELF nothing here")),
                 QString());
        QCOMPARE(ReadFileVersion(dir.filePath(QStringLiteral("missing"))), QString());
    }

    void fileVersionOfTheBuiltProgram() {
        // The inventory program as built beside the checker.
        if (!QFileInfo::exists(QStringLiteral(QIV_PROGRAM)))
            QSKIP("QIV is not built");
        const QString version = ReadFileVersion(QStringLiteral(QIV_PROGRAM));
        // The form alone is checked, four numbers with dots between them, so the test need not
        // change with each new version of the program.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                     .match(version)
                     .hasMatch(),
                 qPrintable(version));
    }

    // signature() writes the same installer text to disk for every row. The signedContents column
    // is what gets signed, so a row with other contents pairs a genuine signature with the wrong
    // file.
    void signature_data() {
        QTest::addColumn<QString>("keyForm");  // der, raw, other, none, two
        QTest::addColumn<QByteArray>("signedContents");
        QTest::addColumn<QString>("signatureForm");  // raw, base64, empty, garbage
        QTest::addColumn<int>("expected");
        // Must stay equal to the text that signature() writes to setup.sh, or the rows expecting
        // Valid fail.
        const QByteArray installer("#!/bin/sh\necho installing\n");
        QTest::newRow("valid") << "der" << installer << "raw" << int(TSignatureResult::Valid);
        QTest::newRow("raw key") << "raw" << installer << "raw" << int(TSignatureResult::Valid);
        // The fitting key comes last, after another key and a word that is no key at all. Neither
        // may end the search.
        QTest::newRow("second of two keys")
            << "two" << installer << "raw" << int(TSignatureResult::Valid);
        QTest::newRow("base64 signature")
            << "der" << installer << "base64" << int(TSignatureResult::Valid);
        QTest::newRow("other contents") << "der" << QByteArray("#!/bin/sh\necho evil\n") << "raw"
                                        << int(TSignatureResult::BadSignature);
        QTest::newRow("other key")
            << "other" << installer << "raw" << int(TSignatureResult::BadSignature);
        // The signature itself is good here. With nothing to check it against, the result must
        // still be a refusal, and one that names the missing key as the reason.
        QTest::newRow("no key") << "none" << installer << "raw"
                                << int(TSignatureResult::NoTrustedKey);
        QTest::newRow("no signature")
            << "der" << installer << "empty" << int(TSignatureResult::NoSignature);
        QTest::newRow("garbage signature")
            << "der" << installer << "garbage" << int(TSignatureResult::BadSignature);
    }
    void signature() {
        QFETCH(QString, keyForm);
        QFETCH(QByteArray, signedContents);
        QFETCH(QString, signatureForm);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString file =
            WriteTemp(dir, QStringLiteral("setup.sh"), "#!/bin/sh\necho installing\n");
        // Signing is done with key in every row; other is never used to sign. Trusting other alone
        // therefore gives BadSignature, and the form none leaves the list of keys empty.
        TTestSigningKey key;
        TTestSigningKey other;
        QString keys;
        if (keyForm == QLatin1String("der"))
            keys = key.PublicKeyBase64();
        else if (keyForm == QLatin1String("raw"))
            keys = key.RawPublicKeyBase64();
        else if (keyForm == QLatin1String("other"))
            keys = other.PublicKeyBase64();
        else if (keyForm == QLatin1String("two"))
            keys = other.PublicKeyBase64() + QStringLiteral(", not-a-key ") + key.PublicKeyBase64();
        QByteArray sig = key.Sign(signedContents);
        // The line break at the end stands for what command line tools usually append; it must not
        // spoil the decoding.
        if (signatureForm == QLatin1String("base64"))
            sig = sig.toBase64() + "\n";
        else if (signatureForm == QLatin1String("empty"))
            sig.clear();
        else if (signatureForm == QLatin1String("garbage"))
            sig = "this is not a signature";
        QCOMPARE(int(VerifySignedBytes(ReadFile(file), sig, ParseTrustedKeys(keys))), expected);
    }

    // Empty data can carry a valid signature, so an empty input must not be mistaken for a missing
    // one. The same signature over the single byte x must fail.
    void signatureOfEmptyData() {
        TTestSigningKey key;
        const QList<QByteArray> keys = ParseTrustedKeys(key.PublicKeyBase64());
        QCOMPARE(keys.size(), 1);
        QCOMPARE(VerifySignedBytes({}, key.Sign({}), keys), TSignatureResult::Valid);
        QCOMPARE(VerifySignedBytes("x", key.Sign({}), keys), TSignatureResult::BadSignature);
    }

    // The order column is the sign of comparing a with b: -1 when a is older, 0 when they are
    // equal, 1 when a is newer.
    void compareVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "3.0.2"
                               << "3.0.2" << 0;
        QTest::newRow("missing tokens are 0") << "3.0"
                                              << "3.0.0.0" << 0;
        QTest::newRow("numbers, not text") << "3.0.10"
                                           << "3.0.9" << 1;
        QTest::newRow("13 is above 3") << "13.0.20"
                                       << "3.0.2" << 1;
        // The missing fourth token counts as 0, and 0 is below 2561, so the short form is the
        // older one.
        QTest::newRow("build number counts") << "3.0.2"
                                             << "3.0.2.2561" << -1;
        // The third token decides, 3 against 2, before the build number is looked at.
        QTest::newRow("newer patch") << "3.0.3"
                                     << "3.0.2.2561" << 1;
        QTest::newRow("letters without case") << "2.1b"
                                              << "2.1B" << 0;
    }
    void compareVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int got = CompareVersions(a, b);
        // CompareVersions may return any negative or positive number, so the result is reduced to
        // its sign. The call with the arguments swapped must give the opposite sign, which every
        // row gets checked for free.
        QCOMPARE(got < 0 ? -1 : (got > 0 ? 1 : 0), order);
        const int back = CompareVersions(b, a);
        QCOMPARE(back < 0 ? -1 : (back > 0 ? 1 : 0), -order);
    }

    // The rows are judged against a fixed today of 2027-01-01, set in freshness(), so they do not
    // age with the calendar.
    void freshness_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("highestSeen");
        QTest::addColumn<int>("verdict");
        QTest::newRow("current") << "Serial=5\nExpires=2027-01-10\n" << 4 << int(TFreshness::Fresh);
        // Fetching the same file again is the normal case between two publications, so a serial
        // equal to the highest seen is still fresh; only a lower one is a replay.
        QTest::newRow("same serial again") << "Serial=5\nExpires=2027-01-10\n"
                                           << 5 << int(TFreshness::Fresh);
        QTest::newRow("last day still valid") << "Serial=5\nExpires=2027-01-01\n"
                                              << 0 << int(TFreshness::Fresh);
        QTest::newRow("expired yesterday") << "Serial=5\nExpires=2026-12-31\n"
                                           << 0 << int(TFreshness::Expired);
        // The date is still good, so the verdict rests on 4 being below 5 alone.
        QTest::newRow("older serial") << "Serial=4\nExpires=2027-01-10\n"
                                      << 5 << int(TFreshness::Replayed);
        QTest::newRow("no serial") << "Expires=2027-01-10\n" << 0 << int(TFreshness::Incomplete);
        QTest::newRow("no expiry") << "Serial=5\n" << 0 << int(TFreshness::Incomplete);
        QTest::newRow("unreadable date") << "Serial=5\nExpires=next year\n"
                                         << 0 << int(TFreshness::Incomplete);
        // A serial that cannot be read counts as absent. It must not pass as 0, which would be
        // fresh against a highest serial of 0.
        QTest::newRow("serial not a number") << "Serial=five\nExpires=2027-01-10\n"
                                             << 0 << int(TFreshness::Incomplete);
    }
    void freshness() {
        QFETCH(QString, header);
        QFETCH(int, highestSeen);
        QFETCH(int, verdict);
        // The header has to come before the section line, since keys after it would belong to the
        // section U.
        const TInfoFile info = ParseInfoFile(header + QStringLiteral("[U]\nSize=1\n"));
        QCOMPARE(
            int(JudgeFreshness(FreshnessFactsOf(info), QDate(2027, 1, 1), quint64(highestSeen))),
            verdict);
    }

    // The highest serial is kept per address and never goes down.
    void serialStore() {
        QTemporaryDir dir;
        // The folders above the file do not exist yet, so the first Record has to create them.
        const TSerialStore store(dir.filePath(QStringLiteral("config/Uplatch/serials")));
        const QString a = QStringLiteral("https://a.example/u.ini");
        const QString b = QStringLiteral("https://b.example/u.ini");
        // An address that was never recorded, with no file there yet, has the highest serial 0.
        QCOMPARE(store.Highest(a), quint64(0));
        QVERIFY(store.Record(a, 7));
        QVERIFY(store.Record(b, 3));
        // Recording a lower serial succeeds but changes nothing: 7 stays the highest for this
        // address.
        QVERIFY(store.Record(a, 5));
        // A second store on the same file stands for a later run of the checker. It can know the
        // serials only from disk.
        const TSerialStore again(dir.filePath(QStringLiteral("config/Uplatch/serials")));
        QCOMPARE(again.Highest(a), quint64(7));
        QCOMPARE(again.Highest(b), quint64(3));
        QVERIFY(again.Record(a, 9));
        // The first store must see the 9 written through the second, so it may not hold on to
        // values it read earlier.
        QCOMPARE(store.Highest(a), quint64(9));
    }

    // Complete needs all of a version, a positive size and a full SHA-256. Each failing row takes
    // away or spoils one of them.
    void installerFacts_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("complete");
        // SHA-256 has 32 bytes, which makes 64 hex digits. The value abcd further down is valid
        // hex but far too short.
        const QString hash = QString(64, QLatin1Char('a'));
        QTest::newRow("all three") << "Version=3.0.3\nSize=10\nSHA256=" + hash << true;
        QTest::newRow("no hash") << "Version=3.0.3\nSize=10" << false;
        QTest::newRow("short hash") << "Version=3.0.3\nSize=10\nSHA256=abcd" << false;
        QTest::newRow("no size") << "Version=3.0.3\nSHA256=" + hash << false;
        QTest::newRow("negative size") << "Version=3.0.3\nSize=-1\nSHA256=" + hash << false;
        QTest::newRow("no version") << "Size=10\nSHA256=" + hash << false;
    }
    void installerFacts() {
        QFETCH(QString, lines);
        QFETCH(bool, complete);
        const TInfoFile info = ParseInfoFile(QStringLiteral("[U]\n") + lines);
        QCOMPARE(InstallerFactsOf(info.Sections.at(0)).Complete(), complete);
    }

    void paragraphCap() {
        QCOMPARE(CappedParagraph(QStringLiteral("short")), QStringLiteral("short"));
        const QString huge(2 * 1024 * 1024, QLatin1Char('x'));
        // The result may exceed the limit by up to three characters, and no more.
        QVERIFY(CappedParagraph(huge).size() <= kMaxParagraphChars + 3);
    }

    // A public key file's text pasted onto one line is named as unreadable, not dropped quietly.
    void trustedKeyProblemsAreListed() {
        TTestSigningKey key;
        QStringList rejected;
        // The text is split at its blanks, so the words of the BEGIN and END lines become
        // candidates of their own. The key between them is still found, while -----BEGIN is the
        // first word to be rejected.
        const QString pem = QStringLiteral("-----BEGIN PUBLIC KEY----- %1 -----END PUBLIC KEY-----")
                                .arg(key.PublicKeyBase64());
        QCOMPARE(ParseTrustedKeys(pem, &rejected).size(), 1);
        QCOMPARE(rejected.first(), QStringLiteral("-----BEGIN"));
        // Emptied so that the last check speaks for the second call alone.
        rejected.clear();
        QCOMPARE(ParseTrustedKeys(key.PublicKeyBase64(), &rejected).size(), 1);
        QVERIFY(rejected.isEmpty());
    }

    // The job is always told the size and hash of the published text, while contents is what
    // really lies on disk. With 3.0.1 in place of 3.0.3 the size stays the same, so only the hash
    // can show the difference.
    void checkJob_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("privateCopy");
        QTest::addColumn<int>("result");
        QTest::newRow("matches") << QByteArray("#!/bin/sh\necho 3.0.3\n") << false
                                 << int(TCheckJob::TResult::Matches);
        QTest::newRow("matches, private copy")
            << QByteArray("#!/bin/sh\necho 3.0.3\n") << true << int(TCheckJob::TResult::Matches);
        QTest::newRow("other contents, same size")
            << QByteArray("#!/bin/sh\necho 3.0.1\n") << true << int(TCheckJob::TResult::Differs);
        QTest::newRow("other size")
            << QByteArray("#!/bin/sh\n") << false << int(TCheckJob::TResult::Differs);
    }
    void checkJob() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, privateCopy);
        QFETCH(int, result);
        const QByteArray published("#!/bin/sh\necho 3.0.3\n");
        QTemporaryDir dir;
        const QString file = WriteTemp(dir, QStringLiteral("setup.sh"), contents);
        // The last argument is the folder for a private copy of the checked file; an empty string
        // asks for none.
        TCheckJob job(file, published.size(),
                      QCryptographicHash::hash(published, QCryptographicHash::Sha256), nullptr,
                      privateCopy ? dir.path() : QString());
        // The spy must be attached before Start, or a quick job could send Done unseen and the
        // wait would run out.
        QSignalSpy done(&job, &TCheckJob::Done);
        job.Start();
        QVERIFY(done.wait(30000));
        QCOMPARE(int(job.Result()), result);
        const QString copy = job.TakeCopy();
        // A copy is handed out only if one was asked for and the contents matched. After a
        // mismatch nothing may be left for a caller to start.
        QCOMPARE(!copy.isEmpty(), privateCopy && result == int(TCheckJob::TResult::Matches));
        if (!copy.isEmpty()) {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The copy is compared with the published bytes, not with the source file, as it is
            // the copy that would be run.
            QCOMPARE(f.readAll(), published);
            uplfiles::RemovePrivateCopy(copy);
        }
    }

    // A check of a large file stops between two blocks when asked, instead of reading it all.
    void checkJobCanBeInterrupted() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.AppImage"));
        constexpr qint64 size = 8LL * 1024 * 1024 * 1024;  // sparse: no disk is used
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
        }
        // The expected hash is 32 bytes of x, which a file of zeros will not have. A job that
        // ignored the request and read to the end would report Differs, not Cancelled.
        TCheckJob job(file, size, QByteArray(32, 'x'), nullptr);
        QSignalSpy done(&job, &TCheckJob::Done);
        job.Start();
        // Waits until some bytes are read, so that Cancel arrives in the middle of the reading and
        // not before it has begun.
        QTRY_VERIFY(job.BytesDone() > 0);
        job.Cancel();
        QVERIFY(done.wait(30000));
        QCOMPARE(job.Result(), TCheckJob::TResult::Cancelled);
        // Fewer bytes than the full size prove that the job stopped early and did not just change
        // its result at the end.
        QVERIFY2(job.BytesDone() < size, qPrintable(QString::number(job.BytesDone())));
    }
};

// Runs on a core application without a display, yet with the event loop that the signals of the
// check job need.
QTEST_GUILESS_MAIN(TestUplatchLogic)
#include "tst_uplatch_logic.moc"
