// The settings groups of the settings file: keys, order, defaults, and the rules around them.
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/TestHelpers.h"
#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "shell/UpdateAddress.h"

namespace {

// Checks how settings travel between QivPrefs, the main font, the window bounds and the settings
// file, and the rules for update checks, instance counters and the instance lock. init gives each
// test run a temporary folder with its own QIV.ini and resets the globals, so no run sees
// another's state. Most tests write raw text or set globals, call one settings function, then look
// at the result. SectionLines reads the file's text without TIniFile, so key order and stored text
// are checked independently of the class that wrote them. CloseSharedIni comes before a read-back
// that must start from the file.
const QString kAll = QStringLiteral("All Instances");

// Keys of one section in file order, with their values, straight from the file's text.
QList<QPair<QString, QString>> SectionLines(const QString& file, const QString& section) {
    QList<QPair<QString, QString>> lines;
    QFile f(file);
    // An unreadable file gives an empty list, which then shows as a failed key comparison or as
    // "<absent>" from ValueOf.
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    bool inside = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1Char('['))) {
            // Each header line switches collecting on or off, so keys before the first header
            // belong to no section. The whole line must match: section "1" does not pick up
            // "[1-frmReport010]".
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // eq > 0 drops lines without "=" and lines with an empty key. The split is at the first
        // "=", so a value may contain more of them.
        if (inside && eq > 0)
            lines.append({line.left(eq), line.mid(eq + 1)});
    }
    return lines;
}

// Ends the test program with a message when the guarded block has not finished in time: a read
// that loops over every number up to MruMax would otherwise hold the suite until its time-out.
class TFinishesWithin {
public:
    // The watching thread starts in the constructor and sleeps until the destructor reports the
    // end or the limit passes. qFatal then ends the whole program, because a read stuck in a loop
    // could not be interrupted from outside.
    TFinishesWithin(std::chrono::seconds limit, const char* what)
        : m_thread([this, limit, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The predicate guards against spurious wake-ups, and against a block that finishes
              // before this thread starts to wait: m_done is already true then and no notification
              // is needed.
              if (!m_finished.wait_for(lock, limit, [this] { return m_done; }))
                  qFatal("%s did not finish within %lld s", what,
                         static_cast<long long>(limit.count()));
          }) {}
    // The flag is set under the mutex so the waiting thread cannot miss it between testing the
    // predicate and going to sleep. The join has to come before the members go away, as the thread
    // uses them, and destroying a thread that is still joinable would end the program.
    ~TFinishesWithin() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;  // last: starts once the members it uses exist
};

// Keeps file order and repeats, so comparing the result with a list also catches a key that is
// written twice or in another place.
QStringList Keys(const QList<QPair<QString, QString>>& lines) {
    QStringList keys;
    for (const auto& line : lines) keys << line.first;
    return keys;
}

// Takes the first line with the key. "<absent>" keeps a key that was not written apart from one
// stored with an empty value.
QString ValueOf(const QList<QPair<QString, QString>>& lines, const QString& key) {
    for (const auto& line : lines)
        if (line.first == key)
            return line.second;
    return QStringLiteral("<absent>");
}

// The exact order of an instance's section after a save with a window and two recent files, which
// is why MRU1 and MRU2 stand in it. A key added to the save, removed or moved must be changed here
// too.
const QStringList kInstanceKeys = {"Top",
                                   "Left",
                                   "Height",
                                   "Width",
                                   "AlternateRowClrs",
                                   "AlternateRowClr1",
                                   "AlternateRowClr2",
                                   "GridAtoZStartsEditing",
                                   "TabsMultiLine",
                                   "TabsAtTop",
                                   "TabImagesShow",
                                   "RtnAppendsRow",
                                   "RtnMovesToNextField",
                                   "GridLinesClr",
                                   "GridLinesHorizontalShow",
                                   "GridLinesVerticalShow",
                                   "SaveChangesOnClose",
                                   "SaveChangesOnTabChanging",
                                   "StatusLineVisible",
                                   "Font-CharSet",
                                   "Font-Color",
                                   "Font-Name",
                                   "Font-Orientation",
                                   "Font-Pitch",
                                   "Font-Quality",
                                   "Font-Size",
                                   "Font-Style",
                                   "MruFileOpenOnStart",
                                   "MruAsSubmenu",
                                   "MruDisplay",
                                   "MruSeparator",
                                   "MruSeparatorBelow",
                                   "MruMax",
                                   "MRU1",
                                   "MRU2",
                                   "Filter_b_All",
                                   "Filter_b_BarCode",
                                   "Filter_b_DateDisposed",
                                   "Filter_b_Documents",
                                   "Filter_b_FilterBy",
                                   "Filter_b_FilterByCategory",
                                   "Filter_b_FilterByCondition",
                                   "Filter_b_FilterByLocation",
                                   "Filter_b_FilterByOwner",
                                   "Filter_b_FilterBySubCat",
                                   "Filter_b_FilterByValEscType",
                                   "Filter_b_FilterByValType",
                                   "Filter_b_FilterByNot",
                                   "Filter_b_FilterByCategoryNot",
                                   "Filter_b_FilterByConditionNot",
                                   "Filter_b_FilterByLocationNot",
                                   "Filter_b_FilterByOwnerNot",
                                   "Filter_b_FilterBySubCatNot",
                                   "Filter_b_FilterByValEscTypeNot",
                                   "Filter_b_FilterByValTypeNot",
                                   "Filter_b_Images",
                                   "Filter_b_NoBarCode",
                                   "Filter_b_NoDateDisposed",
                                   "Filter_b_NoDocuments",
                                   "Filter_b_NoImages",
                                   "Filter_b_NoNotes",
                                   "Filter_b_Notes",
                                   "Filter_b_NoSerialNbr",
                                   "Filter_b_NoValues",
                                   "Filter_b_SerialNbr",
                                   "Filter_b_Values",
                                   "Filter_b_NoOwner",
                                   "Filter_b_Owner",
                                   "Filter_CatIndex",
                                   "Filter_ConditionIndex",
                                   "Filter_LocationIndex",
                                   "Filter_OwnerIndex",
                                   "Filter_SubCatIndex",
                                   "Filter_ValEscTypeIndex",
                                   "Filter_ValTypeIndex",
                                   "Filter_CatNotIndex",
                                   "Filter_ConditionNotIndex",
                                   "Filter_LocationNotIndex",
                                   "Filter_OwnerNotIndex",
                                   "Filter_SubCatNotIndex",
                                   "Filter_ValEscTypeNotIndex",
                                   "Filter_ValTypeNotIndex",
                                   "LastDocDir",
                                   "LastImageDir",
                                   "TabOpenOnStartDocs",
                                   "TabOpenOnStartImages",
                                   "TabOpenOnStartInfo",
                                   "TabOpenOnStartItems",
                                   "TabOpenOnStartRpts",
                                   "TabOpenOnStartValues"};

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;

    // Replaces the whole file; the text reaches the disk when f is destroyed at the end. Tests
    // call it before they use the shared settings file. A failed QVERIFY leaves only this helper,
    // not the calling test.
    void WriteIni(const QByteArray& text) {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // A window at a known place, not shown (nothing on screen moves it).
    static std::unique_ptr<QWidget> Window() {
        auto window = std::make_unique<QWidget>();
        // The tests rely on these numbers: Left 40, Top 30, Width 700 and Height 500.
        window->move(40, 30);
        window->resize(700, 500);
        return window;
    }

private Q_SLOTS:
    // Runs before each test function and each data row. The shared file is closed first, because
    // assigning m_dir deletes the previous temporary folder.
    void init() {
        CloseSharedIni();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ini = m_dir->filePath(QStringLiteral("QIV.ini"));
        // Both variables must be set before InitAppPaths, which works out the path compared below.
        // If that comparison failed, the tests would be working on some other settings file.
        qputenv("QIV_INI", m_ini.toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toUtf8());
        qiv::InitAppPaths();
        QCOMPARE(qiv::SettingsFile(), m_ini);
        // The globals outlive a test, so they go back to defaults here. Instance number 1 makes
        // "[1]" the section that the tests write and expect.
        QivPrefs = TQivPrefs();
        MainFontProps = TFontWinProps();
        qiv::IsFirstInstance = false;
        qiv::InstanceNbr = 1;
    }

    // Also runs after a failed test, so a lock still held by lastInstanceOutReleasesTheLock does
    // not reach the next one.
    void cleanup() {
        CloseSharedIni();
        platform::ReleaseInstanceLock();
        qunsetenv("QIV_INI");
    }

    void saveWritesEveryKeyInOrderAndReadsItBack() {
        // A first instance as start-up leaves it: counters 1 and 1.
        qiv::IsFirstInstance = true;
        // Brings both counters to 1, so that the save, which counts this instance out, leaves
        // InstanceCount at 0 and InstanceNbrMax at 1.
        InstanceCounting(+1);
        // The values set from here on are mostly not the defaults; a key that was left out of the
        // save or the read would otherwise come back right by chance.
        QivPrefs.AllowMultipleInstances = true;
        QivPrefs.DisplaySplashScreen = false;
        QivPrefs.UpdateCheckFrequency = 14;
        QivPrefs.UpdateCheckLast = 45000;
        QivPrefs.AppWebLinkForums = QStringLiteral("https://forum.example/");
        QivPrefs.AlternateRowClrs = true;
        QivPrefs.AlternateRowClr1 = 0x00FF00;
        QivPrefs.TabsAtTop = false;
        QivPrefs.StatusLineVisible = true;
        QivPrefs.MruMax = 7;
        QivPrefs.MruSeparator = true;
        QivPrefs.Filter_b_All = false;
        QivPrefs.Filter_b_Owner = true;
        QivPrefs.Filter_OwnerIndex = 4;
        QivPrefs.LastDocDir = QStringLiteral("/home/user/Docs");
        QivPrefs.TabOpenOnStartInfo = true;
        MainFontProps.CharSet = 2;
        MainFontProps.Color = 255;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(13);
        font.setBold(true);
        font.setUnderline(true);
        const QStringList mru = {"/data/Home.db3", "/data/Shop.db3"};
        auto window = Window();

        SettingsSaveMainForm(window.get(), font, mru);

        const auto all = SectionLines(m_ini, kAll);
        QCOMPARE(Keys(all),
                 QStringList({"InstanceCount", "InstanceNbrMax", "AllowMultipleInstances",
                              "UpdateCheckAuto", "UpdateCheckFrequency", "UpdateCheckLast",
                              "DisplaySplashScreen", "AppWebLink", "AppWebLinkForums",
                              "AppSupportEmail", "AppContactBlock"}));
        QCOMPARE(ValueOf(all, "InstanceCount"), QStringLiteral("0"));
        QCOMPARE(ValueOf(all, "InstanceNbrMax"), QStringLiteral("1"));
        QCOMPARE(ValueOf(all, "AllowMultipleInstances"), QStringLiteral("1"));
        QCOMPARE(ValueOf(all, "DisplaySplashScreen"), QStringLiteral("0"));
        QCOMPARE(ValueOf(all, "UpdateCheckFrequency"), QStringLiteral("14"));

        const auto section = SectionLines(m_ini, QStringLiteral("1"));
        // Compares names and order in one go; the values checked after it are a sample of set and
        // default ones.
        QCOMPARE(Keys(section), kInstanceKeys);
        QCOMPARE(ValueOf(section, "Top"), QStringLiteral("30"));
        QCOMPARE(ValueOf(section, "Width"), QStringLiteral("700"));
        QCOMPARE(ValueOf(section, "AlternateRowClrs"), QStringLiteral("1"));
        QCOMPARE(ValueOf(section, "AlternateRowClr2"), QString::number(kors::cl3DLight));
        QCOMPARE(ValueOf(section, "TabsAtTop"), QStringLiteral("0"));
        QCOMPARE(ValueOf(section, "GridLinesClr"), QStringLiteral("12632256"));
        QCOMPARE(ValueOf(section, "Font-Name"), QStringLiteral("DejaVu Serif"));
        QCOMPARE(ValueOf(section, "Font-Size"), QStringLiteral("13"));
        // The style is a sum of bits: bold 1 and underline 4 make 5. fontGroupRoundTrip covers
        // italic 2 and strike-out 8.
        QCOMPARE(ValueOf(section, "Font-Style"), QStringLiteral("5"));
        QCOMPARE(ValueOf(section, "Font-CharSet"), QStringLiteral("2"));
        QCOMPARE(ValueOf(section, "MRU1"), QStringLiteral("/data/Home.db3"));
        QCOMPARE(ValueOf(section, "Filter_OwnerIndex"), QStringLiteral("4"));
        QCOMPARE(ValueOf(section, "LastDocDir"), QStringLiteral("/home/user/Docs"));
        for (const auto& line : section)
            if (line.first.startsWith(QLatin1String("Filter_b_")) ||
                line.first.startsWith(QLatin1String("TabOpen")))
                QVERIFY2(line.second == "0" || line.second == "1", qPrintable(line.first));

        // Read back into fresh defaults: every value returns, and a second save writes the same.
        CloseSharedIni();
        // With the shared file closed and the globals back at their defaults, the values found
        // below can only have come from the file.
        QivPrefs = TQivPrefs();
        MainFontProps = TFontWinProps();
        QFont readFont;
        QStringList readMru;
        auto other = std::make_unique<QWidget>();
        SettingsReadMainForm(other.get(), readFont, readMru);
        QCOMPARE(other->size(), QSize(700, 500));
        QCOMPARE(readMru, mru);
        QCOMPARE(readFont.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(readFont.bold() && readFont.underline() && !readFont.italic());
        QCOMPARE(MainFontProps.Color, 255);
        QCOMPARE(QivPrefs.MruMax, 7);
        QCOMPARE(QivPrefs.Filter_OwnerIndex, 4);
        QVERIFY(!QivPrefs.TabsAtTop);
        // The flag lives in "[All Instances]" and is read here by its own function, apart from the
        // instance's section.
        ReadMultipleInstances();
        QVERIFY(QivPrefs.AllowMultipleInstances);

        // Another instance number sends the second save to "[2]", leaving "[1]" for comparison.
        // The font that was read back is saved again, so Font-Size has to come out as 13 once more
        // although reading sets the font in pixels.
        qiv::InstanceNbr = 2;
        SettingsSaveMainForm(window.get(), readFont, readMru);
        QCOMPARE(SectionLines(m_ini, QStringLiteral("2")), section);
    }

    void saveErasesTheOldSection() {
        // ObsoleteKey is unknown to the save, and MRU9 lies beyond the empty list passed in. Both
        // would survive if the save only overwrote keys instead of clearing the section first.
        WriteIni("[1]\nObsoleteKey=1\nMRU9=/old.db3\nTop=5\n");
        auto window = Window();
        SettingsSaveMainForm(window.get(), qiv::DefaultFont(), {});
        const auto section = SectionLines(m_ini, QStringLiteral("1"));
        QVERIFY(!Keys(section).contains("ObsoleteKey"));
        QVERIFY(!Keys(section).contains("MRU9"));
        QCOMPARE(ValueOf(section, "Top"), QStringLiteral("30"));
    }

    void recentFilesCappedByMruMax_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("MruMax 3 of 5")
            << QByteArray("MruMax=3\nMRU1=/a\nMRU2=/b\nMRU3=/c\nMRU4=/d\nMRU5=/e\n")
            << QStringList({"/a", "/b", "/c"});
        // MRU2 is blank and MRU3 is absent; reading must go on past both to MRU4 instead of
        // stopping at the first gap.
        QTest::newRow("gaps and blanks skipped")
            << QByteArray("MRU1=/a\nMRU2=\nMRU4=/d\n") << QStringList({"/a", "/d"});
        // The first place counts: /a stays ahead of /b and its repeat as MRU3 is dropped.
        QTest::newRow("repeated file once")
            << QByteArray("MRU1=/a\nMRU2=/b\nMRU3=/a\n") << QStringList({"/a", "/b"});
        QTest::newRow("MruMax 0") << QByteArray("MruMax=0\nMRU1=/a\n") << QStringList();
        // 2147483647 is the largest 32-bit int, so counting up to it is slow and a counter running
        // past it would overflow. The keys are stored in reverse to show that the number, not the
        // file position, gives the order.
        QTest::newRow("huge MruMax")
            << QByteArray("MruMax=2147483647\nMRU2=/b\nMRU1=/a\n") << QStringList({"/a", "/b"});
        // The order is by number again: 1, 500000000, 999999999 gives /a, /y, /z although the file
        // lists them the other way round.
        QTest::newRow("huge MruMax and key numbers")
            << QByteArray("MruMax=2147483647\nMRU999999999=/z\nMRU500000000=/y\nMRU1=/a\n")
            << QStringList({"/a", "/y", "/z"});
        QTest::newRow("keys past MruMax ignored")
            << QByteArray("MruMax=2\nMRU999999999=/z\nMRU2=/b\nMRU1=/a\n")
            << QStringList({"/a", "/b"});
    }
    void recentFilesCappedByMruMax() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, expected);
        WriteIni("[1]\n" + stored);
        QFont font;
        // Starts with an entry so that a read which appends to the list, or leaves it alone when
        // nothing is stored, is noticed.
        QStringList mru = {"/left/over"};
        {
            // The block limits the guard to the read itself; its destructor stops the clock before
            // the comparison. The null window means that only the font and the list are handed
            // back.
            const TFinishesWithin guard(std::chrono::seconds(60), "reading the recent files");
            SettingsReadMainForm(nullptr, font, mru);
        }
        QCOMPARE(mru, expected);
    }

    void filterIndexStoredNonNegative() {
        // Both -1 and -7 have to be stored as 0, while 3 passes unchanged, so the rule is a lower
        // limit and not a reset.
        QivPrefs.Filter_CatIndex = -1;
        QivPrefs.Filter_ValTypeNotIndex = -7;
        QivPrefs.Filter_LocationIndex = 3;
        SettingsSaveMainForm(nullptr, qiv::DefaultFont(), {});
        const auto section = SectionLines(m_ini, QStringLiteral("1"));
        QCOMPARE(ValueOf(section, "Filter_CatIndex"), QStringLiteral("0"));
        QCOMPARE(ValueOf(section, "Filter_ValTypeNotIndex"), QStringLiteral("0"));
        QCOMPARE(ValueOf(section, "Filter_LocationIndex"), QStringLiteral("3"));
        // Without a window there are no bounds to store.
        QVERIFY(!Keys(section).contains("Top"));
    }

    void windowBoundsIn96DpiUnits_data() {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<QRect>("bounds");
        // This order differs from QRect's left, top, width, height, so QRect(40, 30, 700, 500) is
        // stored as 30, 40, 500, 700.
        QTest::addColumn<QList<int>>("stored");  // Top, Left, Height, Width
        QTest::addColumn<QRect>("restored");
        QTest::newRow("96") << 96 << QRect(40, 30, 700, 500) << QList<int>{30, 40, 500, 700}
                            << QRect(40, 30, 700, 500);
        // Stored value = pixels * 96 / ppi: the top of 300 becomes 300 * 96 / 150 = 192, and 192 *
        // 150 / 96 gives 300 again.
        QTest::newRow("150") << 150 << QRect(150, 300, 1200, 900) << QList<int>{192, 96, 576, 768}
                             << QRect(150, 300, 1200, 900);
        // Integer division on the way out, so a pixel may be lost.
        QTest::newRow("150 odd") << 150 << QRect(151, 301, 1001, 751)
                                 << QList<int>{192, 96, 480, 640} << QRect(150, 300, 1000, 750);
        // A window may lie partly left of the screen's origin: -30 * 96 / 144 = -20, and the sign
        // has to survive both ways.
        QTest::newRow("144") << 144 << QRect(-30, 0, 900, 600) << QList<int>{0, -20, 400, 600}
                             << QRect(-30, 0, 900, 600);
    }
    void windowBoundsIn96DpiUnits() {
        QFETCH(int, ppi);
        QFETCH(QRect, bounds);
        QFETCH(QList<int>, stored);
        QFETCH(QRect, restored);
        TIniFile& ini = SharedIni();
        WriteWindowBounds(ini, QStringLiteral("1"), bounds, ppi);
        const QStringList keys = {"Top", "Left", "Height", "Width"};
        QCOMPARE(ini.ReadSection(QStringLiteral("1")), keys);
        // The odd default 12345 makes a key that is absent or not a number fail instead of passing
        // as a plausible bound.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ini.ReadInteger(QStringLiteral("1"), keys[i], 12345), stored[i]);
        // The fallback rectangle shares no value with the expected ones, so a bound taken from it
        // instead of the file would show.
        QCOMPARE(ReadWindowBounds(ini, QStringLiteral("1"), QRect(1, 2, 3, 4), ppi), restored);
        // The same place on a 96-dpi screen is the stored value itself.
        QCOMPARE(ReadWindowBounds(ini, QStringLiteral("1"), QRect(), 96),
                 QRect(stored[1], stored[0], stored[3], stored[2]));
    }

    void missingBoundsKeepTheWindow() {
        WriteIni("[1]\nWidth=800\n");
        const QRect current(11, 22, 333, 444);
        // Only the stored width is converted, 800 * 150 / 96 = 1250. The other three come from the
        // current rectangle, which is already in screen pixels and must not be scaled.
        QCOMPARE(ReadWindowBounds(SharedIni(), QStringLiteral("1"), current, 150),
                 QRect(11, 22, 800 * 150 / 96, 444));
    }

    void badSettingsFileGivesDefaults_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        // The bytes before "[1]" keep it from starting a line, so it is no header and TabsAtTop=0
        // belongs to no section. Passing the size keeps the leading zero byte, at which a plain C
        // string would end; the 1 taken off is the literal's own terminator.
        static const char binary[] = "\x00\x01\x02[1]\nTabsAtTop=0\n\xff\xfe";
        QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1) << true;
        QTest::newRow("text") << QByteArray("TabsAtTop=0\nMRU1=/a\nnothing here") << true;
        // Here the section is valid but none of the values is a whole number. "1e3" must not be
        // read as 1 or 1000, which would move the window from its top of 30.
        QTest::newRow("bad numbers")
            << QByteArray("[1]\nMruMax=ten\nGridLinesClr=silver\nTop=1e3\n") << true;
    }
    void badSettingsFileGivesDefaults() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        // The "missing" row leaves the folder without a settings file, which is a different case
        // from an empty one.
        if (exists)
            WriteIni(content);
        const TQivPrefs defaults;
        QFont font;
        QStringList mru;
        auto window = Window();
        SettingsReadMainForm(window.get(), font, mru);
        ReadMultipleInstances();
        ReadSplashSetting();
        QCOMPARE(window->pos(), QPoint(40, 30));
        QCOMPARE(QivPrefs.TabsAtTop, defaults.TabsAtTop);
        QCOMPARE(QivPrefs.MruMax, defaults.MruMax);
        QCOMPARE(QivPrefs.GridLinesClr, defaults.GridLinesClr);
        QCOMPARE(QivPrefs.AllowMultipleInstances, false);
        QCOMPARE(QivPrefs.DisplaySplashScreen, true);
        QCOMPARE(QivPrefs.AppSupportEmail, defaults.AppSupportEmail);
        QVERIFY(mru.isEmpty());
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        // The default font is 11 points, set in pixels: at 96 pixels per inch 11 * 96 / 72 =
        // 14.67, rounded to 15.
        QCOMPARE(font.pixelSize(), qRound(11.0 * qiv::ScreenPixelsPerInch() / 72.0));

        // Closing rewrites the file cleanly.
        SettingsSaveMainForm(window.get(), font, mru);
        // Closing makes sure that the text read next is what ended up on disk.
        CloseSharedIni();
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("["));
        // The two sections are "[All Instances]" and "[1]"; stray text from the old content must
        // not turn into a third.
        QCOMPARE(TIniFile(m_ini).ReadSections().size(), 2);
        QVERIFY(!text.contains('\0'));
        QVERIFY(!text.contains("nothing here"));
        QCOMPARE(Keys(SectionLines(m_ini, QStringLiteral("1"))).mid(0, 4),
                 QStringList({"Top", "Left", "Height", "Width"}));
        // In the "bad numbers" row this shows that "ten" has been replaced by the default 10 and
        // not carried over.
        QCOMPARE(ValueOf(SectionLines(m_ini, QStringLiteral("1")), "MruMax"), QStringLiteral("10"));
    }

    void updateCheckRule_data() {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("due");
        QTest::newRow("29 of 30 days") << true << 30 << 29 << false;
        QTest::newRow("30 of 30 days") << true << 30 << 30 << true;
        QTest::newRow("a year") << true << 30 << 365 << true;
        QTest::newRow("never checked") << true << 30 << -1 << true;
        QTest::newRow("switched off") << false << 30 << 400 << false;
        // A frequency of 0 makes the check due even when the last one was today, since 0 days
        // passed is not less than 0.
        QTest::newRow("every start") << true << 0 << 0 << true;
    }
    void updateCheckRule() {
        QFETCH(bool, automatic);
        QFETCH(int, frequency);
        QFETCH(int, daysAgo);
        QFETCH(bool, due);
        const int today = qiv::DayNumber(QDate(2024, 5, 17));
        // -1 in the table stands for a check that has not happened yet, stored as day 0. Otherwise
        // the day is counted back: today is 45429, so 29 days ago is 45400.
        const int last = daysAgo < 0 ? 0 : today - daysAgo;
        WriteIni(QStringLiteral("[All Instances]\nUpdateCheckAuto=%1\nUpdateCheckFrequency=%2\n"
                                "UpdateCheckLast=%3\n")
                     .arg(automatic ? 1 : 0)
                     .arg(frequency)
                     .arg(last)
                     .toUtf8());
        QCOMPARE(AutomaticUpdateCheckDue(today), due);
        // Asking also records: when a check is due, today is stored at once in QivPrefs and in the
        // settings file, so a second question on the same day finds it done (unless the frequency
        // is 0). When it is not due, the old day must remain.
        QCOMPARE(QivPrefs.UpdateCheckLast, due ? today : last);
        QCOMPARE(SharedIni().ReadInteger(kAll, QStringLiteral("UpdateCheckLast"), -1),
                 due ? today : last);
        QCOMPARE(QivPrefs.UpdateCheckFrequency, frequency);
    }

    // A due check starts only where the update checker's configuration gives an address, read
    // as the checker reads it; otherwise the day of the last check stays as it was.
    void updateCheckNeedsAnAddress_data() {
        QTest::addColumn<QByteArray>("config");  // "-" for no file
        QTest::addColumn<bool>("due");
        QTest::newRow("address set") << QByteArray(
                                            "UplatchInfoURLPath=https://u.example/qiv/\n"
                                            "UplatchInfoURLName=qivupdates.ini\n")
                                     << true;
        // Shows what the reader tolerates: a byte order mark glued to the first name, names in any
        // case, blanks or tabs around the values, and an "=" inside the address.
        QTest::newRow("names in any case, CRLF, blanks, byte order mark")
            << QByteArray(
                   "\xEF\xBB\xBFuplatchinfourlpath = https://u.example/?a=b\r\n"
                   "UPLATCHINFOURLNAME=\tqiv.ini  \r\n")
            << true;
        QTest::newRow("no file") << QByteArray("-") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("path empty")
            << QByteArray("UplatchInfoURLPath=\nUplatchInfoURLName=qivupdates.ini\n") << false;
        QTest::newRow("name empty")
            << QByteArray("UplatchInfoURLPath=https://u.example/\nUplatchInfoURLName=   \n")
            << false;
        QTest::newRow("name missing")
            << QByteArray("UplatchInfoURLPath=https://u.example/\n") << false;
        // The later line with an address does not make up for the earlier empty one, so the path
        // counts as empty.
        QTest::newRow("the first line of a name wins")
            << QByteArray(
                   "UplatchInfoURLPath=\nUplatchInfoURLName=q.ini\n"
                   "UplatchInfoURLPath=https://u.example/\n")
            << false;
        QTest::newRow("only in comments")
            << QByteArray(
                   "#   UplatchInfoURLPath=https://u.example/\n"
                   "#   UplatchInfoURLName=q.ini\nUplatchInfoURLPath=\n")
            << false;
        // QIV_BIN_DIR is a string literal set by the build and joined to the file name by the
        // compiler. The row ties the shipped file to the rule: putting a full address into it
        // makes this row fail.
        QFile shipped(QStringLiteral(QIV_BIN_DIR "/Uplatch.dat"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("the configuration shipped with the program") << shipped.readAll() << false;
    }
    void updateCheckNeedsAnAddress() {
        QFETCH(QByteArray, config);
        QFETCH(bool, due);
        const QString file = m_dir->filePath(QStringLiteral("Uplatch.dat"));
        // An empty byte array still writes an empty file, so "no file" needs the separate mark
        // "-".
        if (config != "-")
            WriteTextFile(file, config);
        const int today = qiv::DayNumber(QDate(2024, 5, 17));
        // 400 days ago, with no frequency in the file, so the default applies; the day count alone
        // would make a check due and only the address decides the result.
        const int last = today - 400;
        WriteIni(QStringLiteral("[All Instances]\nUpdateCheckAuto=1\nUpdateCheckLast=%1\n")
                     .arg(last)
                     .toUtf8());
        QCOMPARE(UpdateAddressSet(file), due);
        QCOMPARE(AutomaticUpdateCheckDue(today, file), due);
        // Without an address the old day has to stay, or a check that did not take place would
        // count as done.
        QCOMPARE(SharedIni().ReadInteger(kAll, QStringLiteral("UpdateCheckLast"), -1),
                 due ? today : last);
    }

    // The checker's configuration is looked for beside the checker the program starts.
    void updateCheckerConfigBesideTheChecker() {
        QCOMPARE(UpdateCheckerConfigFile(),
                 QFileInfo(qiv::UplatchProgram()).absolutePath() + QStringLiteral("/Uplatch.dat"));
    }

    void dayNumbers() {
        // Day 0 is 30 December 1899, so 1 January 1900 is day 2. The value for 2000 also proves
        // the leap years between: 100 * 365 + 24 + 2 = 36526.
        QCOMPARE(qiv::DayNumber(QDate(1899, 12, 30)), 0);
        QCOMPARE(qiv::DayNumber(QDate(1900, 1, 1)), 2);
        QCOMPARE(qiv::DayNumber(QDate(2000, 1, 1)), 36526);
        QCOMPARE(qiv::TodayDayNumber(), qiv::DayNumber(QDate::currentDate()));
    }

    void instanceCounting_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("max");
        // Counts left by a crash (5 and 7) are dropped when the first instance starts: both begin
        // again at 1.
        QTest::newRow("first start after a crash")
            << QByteArray("InstanceCount=5\nInstanceNbrMax=7\n") << true << 1 << 1 << 1;
        QTest::newRow("second start")
            << QByteArray("InstanceCount=1\nInstanceNbrMax=1\n") << false << 1 << 2 << 2;
        // The count goes from 1 to 2 but the maximum from 2 to 3, because a new instance gets a
        // number above the highest given out, not one that may still be in use.
        QTest::newRow("third start after one left")
            << QByteArray("InstanceCount=1\nInstanceNbrMax=2\n") << false << 1 << 2 << 3;
        QTest::newRow("exit keeps the maximum")
            << QByteArray("InstanceCount=2\nInstanceNbrMax=2\n") << false << -1 << 1 << 2;
        // Being the first instance resets the counters only on a start. On exit it is a plain step
        // down, 1 to 0, and the maximum stays 2.
        QTest::newRow("first exits")
            << QByteArray("InstanceCount=1\nInstanceNbrMax=2\n") << true << -1 << 0 << 2;
        QTest::newRow("empty file") << QByteArray() << false << 1 << 1 << 1;
    }
    void instanceCounting() {
        QFETCH(QByteArray, before);
        QFETCH(bool, first);
        QFETCH(int, delta);
        QFETCH(int, count);
        QFETCH(int, max);
        WriteIni("[All Instances]\n" + before);
        qiv::IsFirstInstance = first;
        InstanceCounting(delta);
        // Flushed at once: a fresh reader of the file sees the counters.
        TIniFile disk(m_ini);
        // The default -99 cannot be mistaken for a real counter, so a key that was not written
        // fails even where 0 is expected.
        QCOMPARE(disk.ReadInteger(kAll, QStringLiteral("InstanceCount"), -99), count);
        QCOMPARE(disk.ReadInteger(kAll, QStringLiteral("InstanceNbrMax"), -99), max);
    }

    void lastInstanceOutReleasesTheLock_data() {
        QTest::addColumn<int>("othersRunning");
        QTest::addColumn<bool>("stillHeld");
        QTest::newRow("alone") << 0 << false;
        QTest::newRow("another instance runs") << 1 << true;
    }
    void lastInstanceOutReleasesTheLock() {
        QFETCH(int, othersRunning);
        QFETCH(bool, stillHeld);
        QVERIFY(platform::AcquireInstanceLock(qiv::MutexName));
        qiv::IsFirstInstance = true;
        InstanceCounting(+1);
        // Pretends that others are running by raising the stored count. The save then counts this
        // instance out: 1 becomes 0 and the lock is released, 2 becomes 1 and the lock stays held.
        SharedIni().WriteInteger(kAll, QStringLiteral("InstanceCount"), 1 + othersRunning);
        SettingsSaveMainForm(nullptr, qiv::DefaultFont(), {});
        QCOMPARE(platform::HoldsInstanceLock(), stillHeld);
    }

    void firstInstanceHandleFlushed() {
        // Without a stored handle the answer is 0, so 0 means that no first instance is known.
        QCOMPARE(ReadFirstInstanceHandle(), 0);
        // The value needs more than 32 bits, so a handle written or read as a plain int would come
        // back cut off.
        WriteFirstInstanceHandle(0x7f0000001234LL);
        TIniFile disk(m_ini);
        QCOMPARE(disk.ReadInt64(kAll, QStringLiteral("AppFirstInstanceHandle"), 0),
                 0x7f0000001234LL);
    }

    void fontGroupRoundTrip() {
        TIniFile& ini = SharedIni();
        const QString section = QStringLiteral("1-frmReport010");
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(14);
        font.setBold(true);
        font.setItalic(true);
        font.setStrikeOut(true);
        TFontWinProps props;
        props.CharSet = 186;
        props.Color = 0x0000FF;
        props.Orientation = 900;
        props.Pitch = 2;
        props.Quality = 3;
        WriteFontSettings(ini, section, QStringLiteral("rptFont"), font, props, 96);
        // The prefix goes before each key, and neither a Height nor a PPI key is written. Both are
        // nevertheless honoured on reading, as the end of this test shows.
        QCOMPARE(
            ini.ReadSection(section),
            QStringList({"rptFont-CharSet", "rptFont-Color", "rptFont-Name", "rptFont-Orientation",
                         "rptFont-Pitch", "rptFont-Quality", "rptFont-Size", "rptFont-Style"}));
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("rptFont-Style"), 0), 1 | 2 | 8);

        QFont back;
        TFontWinProps backProps;
        ReadFontSettings(ini, section, QStringLiteral("rptFont"), back, backProps, 96);
        QCOMPARE(back.family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(back.bold() && back.italic() && back.strikeOut() && !back.underline());
        // 14 points at 96 pixels per inch are 18.67 pixels, rounded to 19.
        QCOMPARE(back.pixelSize(), qRound(14 * 96 / 72.0));
        QCOMPARE(backProps.CharSet, 186);
        QCOMPARE(backProps.Color, 0x0000FF);
        QCOMPARE(backProps.Orientation, 900);
        QCOMPARE(backProps.Pitch, 2);
        QCOMPARE(backProps.Quality, 3);
        // No PPI key is stored yet, so the value comes from the argument of the read.
        QCOMPARE(backProps.PixelsPerInch, 96);
        QCOMPARE(back.styleStrategy(), QFont::NoAntialias);

        // A stored height wins over the size, and PPI is read though never written.
        ini.WriteInteger(section, QStringLiteral("rptFont-Height"), -25);
        ini.WriteInteger(section, QStringLiteral("rptFont-PPI"), 120);
        ReadFontSettings(ini, section, QStringLiteral("rptFont"), back, backProps, 96);
        QCOMPARE(back.pixelSize(), 25);
        QCOMPARE(backProps.PixelsPerInch, 120);
    }

    void fontDefaultsComeFromTheDefaultFont() {
        // Font and properties start with values unlike the defaults, because an empty section must
        // replace them and not leave what the caller passed in.
        QFont font(QStringLiteral("Courier"));
        font.setPointSize(30);
        font.setItalic(true);
        TFontWinProps props;
        props.Color = 77;
        ReadFontSettings(SharedIni(), QStringLiteral("empty"), QStringLiteral("Font"), font, props,
                         120);
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        // 11 * 120 / 72 = 18.33, rounded to 18 pixels.
        QCOMPARE(font.pixelSize(), qRound(11 * 120 / 72.0));
        QVERIFY(!font.italic());
        QCOMPARE(props.Color, kors::clBlack);
        QCOMPARE(props.Pitch, 1);
        QCOMPARE(props.PixelsPerInch, 120);
        // Size in points on the way out, from whichever unit the font carries.
        WriteFontSettings(SharedIni(), QStringLiteral("empty"), QStringLiteral("Font"), font, props,
                          120);
        // The font now carries 18 pixels, which are 10.8 points at 120 pixels per inch. Rounding
        // gives 11 again; cutting off the fraction would shrink the font by a point with a save.
        QCOMPARE(SharedIni().ReadInteger(QStringLiteral("empty"), QStringLiteral("Font-Size"), 0),
                 11);
    }

    void contactBlockSurvivesLineBreaks() {
        // A settings file holds one value per line, so breaks written as they are would leave only
        // "Maker" as the value. The text has to be stored in a form that fits on one line and be
        // turned back on reading.
        QivPrefs.AppContactBlock = QStringLiteral("Maker\nStreet 1\nsupport@maker.example");
        QivPrefs.AppSupportEmail = QStringLiteral("help@maker.example");
        SettingsSaveMainForm(nullptr, qiv::DefaultFont(), {});
        CloseSharedIni();
        // Clears the block and the address in memory, so both must come from the file.
        QivPrefs = TQivPrefs();
        QFont font;
        QStringList mru;
        SettingsReadMainForm(nullptr, font, mru);
        QCOMPARE(QivPrefs.AppContactBlock,
                 QStringLiteral("Maker\nStreet 1\nsupport@maker.example"));
        QCOMPARE(QivPrefs.AppSupportEmail, QStringLiteral("help@maker.example"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
