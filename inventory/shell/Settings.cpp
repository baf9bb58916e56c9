/*
 * Loads and stores preferences, window bounds, fonts and recent files through one shared ini
 * object. Ini() opens it on first use with cached writes, and CloseSharedIni flushes and deletes
 * it. Values common to all instances go into AllInstancesSection, the rest into a section named
 * after the instance number. Key tables tie ini keys to TQivPrefs members, so one pair of
 * templates moves them in both directions. SettingsReadMainForm and SettingsSaveMainForm run these
 * groups for the main window, and the save ends with the instance count and the instance lock.
 */
#include "shell/Settings.h"

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <variant>

#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/IniFile.h"
#include "shell/UpdateAddress.h"

// The values found here before a read are the defaults for keys the file lacks, so a read leaves a
// member alone when its key is absent.
TQivPrefs QivPrefs;
// Holds the font properties read from the file that go beyond what is taken from the QFont when
// saving, so that a save can write them back.
TFontWinProps MainFontProps;

namespace {

// Owned here: created by the first Ini() call and deleted by CloseSharedIni.
TIniFile* g_sharedIni = nullptr;

// One preference value: its key and the TQivPrefs member it lives in.
struct TPrefKey {
    const char* Key;
    // The alternative held decides at run time which ini type is read or written. Another member
    // type needs its own branch in both ReadPrefKeys and WritePrefKeys, since a type neither tests
    // for would be skipped silently.
    std::variant<bool TQivPrefs::*, int TQivPrefs::*, QString TQivPrefs::*> Member;
};

// The strings are the file format. Renaming one makes the value already stored under the old key
// unreachable, and the default takes its place.
const TPrefKey kGridAndTabKeys[] = {
    {"AlternateRowClrs", &TQivPrefs::AlternateRowClrs},
    {"AlternateRowClr1", &TQivPrefs::AlternateRowClr1},
    {"AlternateRowClr2", &TQivPrefs::AlternateRowClr2},
    {"GridAtoZStartsEditing", &TQivPrefs::GridAtoZStartsEditing},
    {"TabsMultiLine", &TQivPrefs::TabsMultiLine},
    {"TabsAtTop", &TQivPrefs::TabsAtTop},
    {"TabImagesShow", &TQivPrefs::TabImagesShow},
    {"RtnAppendsRow", &TQivPrefs::RtnAppendsRow},
    {"RtnMovesToNextField", &TQivPrefs::RtnMovesToNextField},
    {"GridLinesClr", &TQivPrefs::GridLinesClr},
    {"GridLinesHorizontalShow", &TQivPrefs::GridLinesHorizontalShow},
    {"GridLinesVerticalShow", &TQivPrefs::GridLinesVerticalShow},
    {"SaveChangesOnClose", &TQivPrefs::SaveChangesOnClose},
    {"SaveChangesOnTabChanging", &TQivPrefs::SaveChangesOnTabChanging},
    {"StatusLineVisible", &TQivPrefs::StatusLineVisible},
};

// Holds the switches of the recent files list; the file names themselves are stored under MRU1,
// MRU2 and so on in the same section.
const TPrefKey kMruSwitchKeys[] = {
    {"MruFileOpenOnStart", &TQivPrefs::MruFileOpenOnStart},
    {"MruAsSubmenu", &TQivPrefs::MruAsSubmenu},
    {"MruDisplay", &TQivPrefs::MruDisplay},
    {"MruSeparator", &TQivPrefs::MruSeparator},
    {"MruSeparatorBelow", &TQivPrefs::MruSeparatorBelow},
    {"MruMax", &TQivPrefs::MruMax},
};

// Every integer here is a list position, stored as max(value, 0).
const TPrefKey kFilterFolderTabKeys[] = {
    {"Filter_b_All", &TQivPrefs::Filter_b_All},
    {"Filter_b_BarCode", &TQivPrefs::Filter_b_BarCode},
    {"Filter_b_DateDisposed", &TQivPrefs::Filter_b_DateDisposed},
    {"Filter_b_Documents", &TQivPrefs::Filter_b_Documents},
    {"Filter_b_FilterBy", &TQivPrefs::Filter_b_FilterBy},
    {"Filter_b_FilterByCategory", &TQivPrefs::Filter_b_FilterByCategory},
    {"Filter_b_FilterByCondition", &TQivPrefs::Filter_b_FilterByCondition},
    {"Filter_b_FilterByLocation", &TQivPrefs::Filter_b_FilterByLocation},
    {"Filter_b_FilterByOwner", &TQivPrefs::Filter_b_FilterByOwner},
    {"Filter_b_FilterBySubCat", &TQivPrefs::Filter_b_FilterBySubCat},
    {"Filter_b_FilterByValEscType", &TQivPrefs::Filter_b_FilterByValEscType},
    {"Filter_b_FilterByValType", &TQivPrefs::Filter_b_FilterByValType},
    {"Filter_b_FilterByNot", &TQivPrefs::Filter_b_FilterByNot},
    {"Filter_b_FilterByCategoryNot", &TQivPrefs::Filter_b_FilterByCategoryNot},
    {"Filter_b_FilterByConditionNot", &TQivPrefs::Filter_b_FilterByConditionNot},
    {"Filter_b_FilterByLocationNot", &TQivPrefs::Filter_b_FilterByLocationNot},
    {"Filter_b_FilterByOwnerNot", &TQivPrefs::Filter_b_FilterByOwnerNot},
    {"Filter_b_FilterBySubCatNot", &TQivPrefs::Filter_b_FilterBySubCatNot},
    {"Filter_b_FilterByValEscTypeNot", &TQivPrefs::Filter_b_FilterByValEscTypeNot},
    {"Filter_b_FilterByValTypeNot", &TQivPrefs::Filter_b_FilterByValTypeNot},
    {"Filter_b_Images", &TQivPrefs::Filter_b_Images},
    {"Filter_b_NoBarCode", &TQivPrefs::Filter_b_NoBarCode},
    {"Filter_b_NoDateDisposed", &TQivPrefs::Filter_b_NoDateDisposed},
    {"Filter_b_NoDocuments", &TQivPrefs::Filter_b_NoDocuments},
    {"Filter_b_NoImages", &TQivPrefs::Filter_b_NoImages},
    {"Filter_b_NoNotes", &TQivPrefs::Filter_b_NoNotes},
    {"Filter_b_Notes", &TQivPrefs::Filter_b_Notes},
    {"Filter_b_NoSerialNbr", &TQivPrefs::Filter_b_NoSerialNbr},
    {"Filter_b_NoValues", &TQivPrefs::Filter_b_NoValues},
    {"Filter_b_SerialNbr", &TQivPrefs::Filter_b_SerialNbr},
    {"Filter_b_Values", &TQivPrefs::Filter_b_Values},
    {"Filter_b_NoOwner", &TQivPrefs::Filter_b_NoOwner},
    {"Filter_b_Owner", &TQivPrefs::Filter_b_Owner},
    {"Filter_CatIndex", &TQivPrefs::Filter_CatIndex},
    {"Filter_ConditionIndex", &TQivPrefs::Filter_ConditionIndex},
    {"Filter_LocationIndex", &TQivPrefs::Filter_LocationIndex},
    {"Filter_OwnerIndex", &TQivPrefs::Filter_OwnerIndex},
    {"Filter_SubCatIndex", &TQivPrefs::Filter_SubCatIndex},
    {"Filter_ValEscTypeIndex", &TQivPrefs::Filter_ValEscTypeIndex},
    {"Filter_ValTypeIndex", &TQivPrefs::Filter_ValTypeIndex},
    {"Filter_CatNotIndex", &TQivPrefs::Filter_CatNotIndex},
    {"Filter_ConditionNotIndex", &TQivPrefs::Filter_ConditionNotIndex},
    {"Filter_LocationNotIndex", &TQivPrefs::Filter_LocationNotIndex},
    {"Filter_OwnerNotIndex", &TQivPrefs::Filter_OwnerNotIndex},
    {"Filter_SubCatNotIndex", &TQivPrefs::Filter_SubCatNotIndex},
    {"Filter_ValEscTypeNotIndex", &TQivPrefs::Filter_ValEscTypeNotIndex},
    {"Filter_ValTypeNotIndex", &TQivPrefs::Filter_ValTypeNotIndex},
    {"LastDocDir", &TQivPrefs::LastDocDir},
    {"LastImageDir", &TQivPrefs::LastImageDir},
    {"TabOpenOnStartDocs", &TQivPrefs::TabOpenOnStartDocs},
    {"TabOpenOnStartImages", &TQivPrefs::TabOpenOnStartImages},
    {"TabOpenOnStartInfo", &TQivPrefs::TabOpenOnStartInfo},
    {"TabOpenOnStartItems", &TQivPrefs::TabOpenOnStartItems},
    {"TabOpenOnStartRpts", &TQivPrefs::TabOpenOnStartRpts},
    {"TabOpenOnStartValues", &TQivPrefs::TabOpenOnStartValues},
};

// Reads each key with the variable's current value as the default.
template <size_t N>
void ReadPrefKeys(TIniFile& ini, const QString& section, const TPrefKey (&keys)[N]) {
    for (const TPrefKey& k : keys) {
        const QString key = QLatin1String(k.Key);
        // get_if returns null unless the variant holds exactly that member type, so one branch
        // runs per key. The double star first takes the member pointer out of the variant and then
        // applies it to QivPrefs.
        if (auto b = std::get_if<bool TQivPrefs::*>(&k.Member))
            QivPrefs.*(*b) = ini.ReadBool(section, key, QivPrefs.*(*b));
        else if (auto i = std::get_if<int TQivPrefs::*>(&k.Member))
            QivPrefs.*(*i) = ini.ReadInteger(section, key, QivPrefs.*(*i));
        else if (auto s = std::get_if<QString TQivPrefs::*>(&k.Member))
            QivPrefs.*(*s) = ini.ReadString(section, key, QivPrefs.*(*s));
    }
}

// Mirrors ReadPrefKeys. With integersNonNegative set, an integer of -1 is written as 0 while the
// member in QivPrefs keeps its -1; bools and strings are not affected.
template <size_t N>
void WritePrefKeys(TIniFile& ini, const QString& section, const TPrefKey (&keys)[N],
                   bool integersNonNegative) {
    for (const TPrefKey& k : keys) {
        const QString key = QLatin1String(k.Key);
        if (auto b = std::get_if<bool TQivPrefs::*>(&k.Member))
            ini.WriteBool(section, key, QivPrefs.*(*b));
        else if (auto i = std::get_if<int TQivPrefs::*>(&k.Member))
            ini.WriteInteger(section, key,
                             integersNonNegative ? std::max(QivPrefs.*(*i), 0) : QivPrefs.*(*i));
        else if (auto s = std::get_if<QString TQivPrefs::*>(&k.Member))
            ini.WriteString(section, key, QivPrefs.*(*s));
    }
}

// Opens the settings file on the first call and returns the same object afterwards. A call after
// CloseSharedIni opens a new one, so references must not be kept across that close.
TIniFile& Ini() {
    OpenIniFile(g_sharedIni, qiv::SettingsFile());
    return *g_sharedIni;
}

// Joins prefix and property with a hyphen: "Font" and "Size" give "Font-Size". Different prefixes
// let several fonts share a section.
QString FontKey(const QString& prefix, const char* property) {
    return QStringLiteral("%1-%2").arg(prefix, QLatin1String(property));
}

// Packs the style into one integer, bold 1, italic 2, underline 4 and strikeout 8, so bold with
// underline gives 5. ReadFontSettings tests the same bits and has to change along with this.
int FontStyleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

// A QFont sized in pixels reports -1 as its point size, so the size is worked out from the pixels
// then: 16 pixels at 96 pixels per inch give 16 * 72 / 96 = 12 points. If neither size is usable,
// or the resolution is not positive, 11 is returned.
int FontPointSize(const QFont& font, int screenPpi) {
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0 && screenPpi > 0)
        return qRound(font.pixelSize() * 72.0 / screenPpi);
    return 11;
}

// Falls back to the screen's value when there is no window or it reports nothing positive.
int WindowPpi(const QWidget* window) {
    const int ppi = window != nullptr ? window->logicalDpiY() : 0;
    return ppi > 0 ? ppi : qiv::ScreenPixelsPerInch();
}

// The window's restorable bounds, as its client area: before the window is shown the frame is
// not known yet, so a frame position would come back one title bar higher at every start.
QRect WindowBounds(const QWidget* window) {
    // In these states geometry() describes the maximized, minimized or full screen window;
    // normalGeometry() gives the bounds it returns to.
    if (window->isMaximized() || window->isMinimized() || window->isFullScreen())
        return window->normalGeometry();
    return window->geometry();
}

void ReadGridAndTabPrefs(TIniFile& ini, const QString& section) {
    ReadPrefKeys(ini, section, kGridAndTabKeys);
}

// Passing false writes the integers as they are, negative ones included.
void WriteGridAndTabPrefs(TIniFile& ini, const QString& section) {
    WritePrefKeys(ini, section, kGridAndTabKeys, false);
}

// The numbers n of the MRU<n> keys present, highest first: reading the list costs what the file
// holds, however large MruMax is.
QList<int> MruKeyNumbers(const TIniFile& ini, const QString& section) {
    // Nine digits at most keep toInt within range, as 999999999 fits in a 32-bit int. The anchors
    // and the digits keep MruMax and the other MRU switches in the same section from matching.
    static const QRegularExpression pattern(QStringLiteral("^MRU([0-9]{1,9})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<int> numbers;
    for (const QString& key : ini.ReadSection(section)) {
        const QRegularExpressionMatch m = pattern.match(key);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    // unique drops only neighbouring equals, so the sort has to come first. Equal numbers can
    // arise from leading zeros: MRU1 and MRU01 both give 1.
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void ReadRecentFiles(TIniFile& ini, const QString& section, QStringList& mruFiles) {
    // Must come before the loop, which compares each number with the MruMax loaded here.
    ReadPrefKeys(ini, section, kMruSwitchKeys);
    mruFiles.clear();
    // Each file read goes to the top, so reading from the last down leaves MRU1 first.
    for (const int i : MruKeyNumbers(ini, section)) {
        // MRU0 and numbers above MruMax are passed over: with MruMax 5, MRU6 is not loaded. A
        // MruMax of 0 leaves the list empty.
        if (i < 1 || i > QivPrefs.MruMax)
            continue;
        // The key is built anew from the number, so it is looked up without leading zeros.
        const QString file = ini.ReadString(section, QStringLiteral("MRU%1").arg(i), QString());
        if (file.isEmpty())
            continue;
        // Removing the earlier entry first keeps a file listed once, at its lowest number. With
        // MRU1=a, MRU2=b and MRU3=a, the list grows from a to b, a and ends as a, b.
        mruFiles.removeAll(file);
        mruFiles.prepend(file);
    }
}

void WriteRecentFiles(TIniFile& ini, const QString& section, const QStringList& mruFiles) {
    WritePrefKeys(ini, section, kMruSwitchKeys, false);
    // Numbers start at 1, so the first file becomes MRU1. Higher numbers left from a longer list
    // are not removed here; SettingsSaveMainForm erases the section beforehand.
    for (int i = 0; i < mruFiles.size(); ++i)
        ini.WriteString(section, QStringLiteral("MRU%1").arg(i + 1), mruFiles.at(i));
}

void ReadFilterFoldersTabs(TIniFile& ini, const QString& section) {
    ReadPrefKeys(ini, section, kFilterFolderTabKeys);
}

// Passing true stores a list position of -1 as 0, so the next read brings back 0 and not -1.
void WriteFilterFoldersTabs(TIniFile& ini, const QString& section) {
    WritePrefKeys(ini, section, kFilterFolderTabKeys, true);
}

}  // namespace

// ---- The shared settings object ---------------------------------------------------------

bool OpenIniFile(TIniFile*& ini, const QString& fileName) {
    // An object that is already open is kept, and fileName is ignored in that case. The caller's
    // pointer receives the new object, and the caller has to delete it.
    if (ini == nullptr) {
        ini = new TIniFile(fileName);
        // Writes are gathered in memory and go to disk with UpdateFile, so a function whose values
        // must be on disk at once calls that itself.
        ini->SetCacheUpdates(true);
    }
    return ini != nullptr;
}

TIniFile& SharedIni() {
    return Ini();
}

void CloseSharedIni() {
    if (g_sharedIni == nullptr)
        return;
    // The cached writes have to be flushed before the object is deleted.
    g_sharedIni->UpdateFile();
    delete g_sharedIni;
    // Null makes a second close return early and lets Ini() open the file again.
    g_sharedIni = nullptr;
}

// Instance 2 keeps its settings in the section named "2", apart from those of instance 1.
QString InstanceSection() {
    return QString::number(qiv::InstanceNbr);
}

// ---- "All Instances" groups ---------------------------------------------------------------

void InstanceCounting(int delta) {
    // Adds delta to the number of running instances, and a positive delta to the highest number as
    // well. Starting from a first instance, +1 gives count 1 and maximum 1, a second instance's +1
    // gives 2 and 2, and a later -1 gives count 1 while the maximum stays 2.
    TIniFile& ini = Ini();
    const QString countKey = QStringLiteral("InstanceCount");
    const QString maxKey = QStringLiteral("InstanceNbrMax");
    int count = 0;
    if (qiv::IsFirstInstance && delta >= 1) {
        // No other instance runs: whatever a crashed run left behind starts over.
        ini.WriteInteger(AllInstancesSection, countKey, 0);
        ini.WriteInteger(AllInstancesSection, maxKey, 0);
    } else {
        count = ini.ReadInteger(AllInstancesSection, countKey, 0);
    }
    // Read after the reset above, so a first instance begins from 0 here too.
    const int max = ini.ReadInteger(AllInstancesSection, maxKey, 0);
    ini.WriteInteger(AllInstancesSection, countKey, count + delta);
    if (delta >= 1)
        ini.WriteInteger(AllInstancesSection, maxKey, max + delta);
    // This flushes the whole shared object, not just the two counters; SettingsSaveMainForm relies
    // on that.
    ini.UpdateFile();
}

void WriteFirstInstanceHandle(qint64 handle) {
    TIniFile& ini = Ini();
    ini.WriteInt64(AllInstancesSection, QStringLiteral("AppFirstInstanceHandle"), handle);
    // Flushed at once so that the handle is in the file and not only in this process's cache.
    ini.UpdateFile();
}

qint64 ReadFirstInstanceHandle() {
    // 0 means that no handle is stored.
    return Ini().ReadInt64(AllInstancesSection, QStringLiteral("AppFirstInstanceHandle"), 0);
}

void ReadMultipleInstances() {
    // The present value is the default, so a missing key changes nothing.
    QivPrefs.AllowMultipleInstances =
        Ini().ReadBool(AllInstancesSection, QStringLiteral("AllowMultipleInstances"),
                       QivPrefs.AllowMultipleInstances);
}

void WriteMultipleInstances() {
    Ini().WriteBool(AllInstancesSection, QStringLiteral("AllowMultipleInstances"),
                    QivPrefs.AllowMultipleInstances);
}

// Loads just this one value, so it can be called on its own without SettingsReadMainForm.
void ReadSplashSetting() {
    QivPrefs.DisplaySplashScreen = Ini().ReadBool(
        AllInstancesSection, QStringLiteral("DisplaySplashScreen"), QivPrefs.DisplaySplashScreen);
}

void WriteSplashSetting() {
    Ini().WriteBool(AllInstancesSection, QStringLiteral("DisplaySplashScreen"),
                    QivPrefs.DisplaySplashScreen);
}

// Refreshes all three update values together; AutomaticUpdateCheckDue calls it before deciding.
void ReadUpdateCheck() {
    TIniFile& ini = Ini();
    QivPrefs.UpdateCheckAuto = ini.ReadBool(AllInstancesSection, QStringLiteral("UpdateCheckAuto"),
                                            QivPrefs.UpdateCheckAuto);
    QivPrefs.UpdateCheckFrequency = ini.ReadInteger(
        AllInstancesSection, QStringLiteral("UpdateCheckFrequency"), QivPrefs.UpdateCheckFrequency);
    QivPrefs.UpdateCheckLast = ini.ReadInteger(
        AllInstancesSection, QStringLiteral("UpdateCheckLast"), QivPrefs.UpdateCheckLast);
}

// Changes only the cached ini. The values reach the disk with the next UpdateFile, at the latest
// in CloseSharedIni.
void WriteUpdateCheck() {
    TIniFile& ini = Ini();
    ini.WriteBool(AllInstancesSection, QStringLiteral("UpdateCheckAuto"), QivPrefs.UpdateCheckAuto);
    ini.WriteInteger(AllInstancesSection, QStringLiteral("UpdateCheckFrequency"),
                     QivPrefs.UpdateCheckFrequency);
    ini.WriteInteger(AllInstancesSection, QStringLiteral("UpdateCheckLast"),
                     QivPrefs.UpdateCheckLast);
}

void WriteWebAddresses() {
    TIniFile& ini = Ini();
    ini.WriteString(AllInstancesSection, QStringLiteral("AppWebLink"), QivPrefs.AppWebLink);
    ini.WriteString(AllInstancesSection, QStringLiteral("AppWebLinkForums"),
                    QivPrefs.AppWebLinkForums);
    ini.WriteString(AllInstancesSection, QStringLiteral("AppSupportEmail"),
                    QivPrefs.AppSupportEmail);
    ini.WriteString(AllInstancesSection, QStringLiteral("AppContactBlock"),
                    QivPrefs.AppContactBlock);
}

// Loads two of the four values that WriteWebAddresses stores; the two web links are not taken from
// the file here.
void ReadContactSettings() {
    TIniFile& ini = Ini();
    QivPrefs.AppSupportEmail = ini.ReadString(
        AllInstancesSection, QStringLiteral("AppSupportEmail"), QivPrefs.AppSupportEmail);
    QivPrefs.AppContactBlock = ini.ReadString(
        AllInstancesSection, QStringLiteral("AppContactBlock"), QivPrefs.AppContactBlock);
}

bool AutomaticUpdateCheckDue(int todayDayNumber) {
    // Runs the overload below with the regular configuration file; the overload lets a caller name
    // another one.
    return AutomaticUpdateCheckDue(todayDayNumber, UpdateCheckerConfigFile());
}

bool AutomaticUpdateCheckDue(int todayDayNumber, const QString& updateCheckerConfig) {
    ReadUpdateCheck();
    // The subtraction is done in 64 bits because a stored day can be any integer and could
    // overflow an int. With a last check on day 100 and a frequency of 7, day 106 gives 6 and is
    // not due, while day 107 gives 7 and is.
    const qint64 elapsed = qint64(todayDayNumber) - QivPrefs.UpdateCheckLast;
    if (!QivPrefs.UpdateCheckAuto || elapsed < QivPrefs.UpdateCheckFrequency)
        return false;
    // A check with nowhere to look would only greet every start with an error; the day of the
    // last check stays, so a check follows once an address is set.
    if (!UpdateAddressSet(updateCheckerConfig))
        return false;
    // The day is recorded before the caller has checked anything, so a true result uses up the
    // turn: with a frequency of 1 or more, a second call on the same day returns false, even if
    // the check itself fails.
    QivPrefs.UpdateCheckLast = todayDayNumber;
    WriteUpdateCheck();
    return true;
}

// ---- Instance section groups --------------------------------------------------------------

QRect ReadWindowBounds(TIniFile& ini, const QString& section, const QRect& current, int ppi) {
    // ppi is a divisor below, so zero must not get through; 96 makes the scaling neutral.
    if (ppi <= 0)
        ppi = 96;
    // Bounds are stored in units of 96 per inch, so a window keeps its apparent size when the
    // resolution changes.
    const auto read = [&](const char* key, int value) {
        const QString name = QLatin1String(key);
        // A missing key returns the current value untouched, since scaling there and back can lose
        // a pixel: at 144 pixels per inch, 301 becomes 200 and then 300.
        if (!ini.ValueExists(section, name))
            return value;
        // A stored 800 at 144 pixels per inch gives 800 * 144 / 96 = 1200. The product is formed
        // in 64 bits so that a large stored number does not overflow before the division.
        return int(qint64(ini.ReadInteger(section, name, value * 96 / ppi)) * ppi / 96);
    };
    const int top = read("Top", current.top());
    const int left = read("Left", current.left());
    const int height = read("Height", current.height());
    const int width = read("Width", current.width());
    return QRect(left, top, width, height);
}

void WriteWindowBounds(TIniFile& ini, const QString& section, const QRect& bounds, int ppi) {
    if (ppi <= 0)
        ppi = 96;
    // The reverse of ReadWindowBounds: 1200 pixels at 144 per inch are stored as 800. Integer
    // division drops the remainder.
    ini.WriteInteger(section, QStringLiteral("Top"), bounds.top() * 96 / ppi);
    ini.WriteInteger(section, QStringLiteral("Left"), bounds.left() * 96 / ppi);
    ini.WriteInteger(section, QStringLiteral("Height"), bounds.height() * 96 / ppi);
    ini.WriteInteger(section, QStringLiteral("Width"), bounds.width() * 96 / ppi);
}

void ReadFontSettings(TIniFile& ini, const QString& section, const QString& prefix, QFont& font,
                      TFontWinProps& props, int screenPpi) {
    // Keeps the default for Height below from coming out as zero or with the wrong sign.
    if (screenPpi <= 0)
        screenPpi = 96;
    const QFont& def = qiv::DefaultFont();
    // Missing keys take these fresh defaults, not what props held on entry, unlike the preferences
    // read by ReadPrefKeys.
    const TFontWinProps defProps;
    props.CharSet = ini.ReadInteger(section, FontKey(prefix, "CharSet"), defProps.CharSet);
    props.Color = ini.ReadInteger(section, FontKey(prefix, "Color"), defProps.Color);
    const QString name = ini.ReadString(section, FontKey(prefix, "Name"), def.family());
    props.Orientation =
        ini.ReadInteger(section, FontKey(prefix, "Orientation"), defProps.Orientation);
    props.Pitch = ini.ReadInteger(section, FontKey(prefix, "Pitch"), defProps.Pitch);
    props.PixelsPerInch = ini.ReadInteger(section, FontKey(prefix, "PPI"), screenPpi);
    props.Quality = ini.ReadInteger(section, FontKey(prefix, "Quality"), defProps.Quality);
    // The default font was sized for the real screen, whatever screenPpi says.
    const int defSize = FontPointSize(def, qiv::ScreenPixelsPerInch());
    const int size = ini.ReadInteger(section, FontKey(prefix, "Size"), defSize);
    // The default height follows from the size: 11 points at 96 pixels per inch are 14.67 pixels,
    // stored as -15. WriteFontSettings writes no Height, so a font it saved comes back through
    // this default.
    const int height = ini.ReadInteger(section, FontKey(prefix, "Height"),
                                       -qRound(size * double(screenPpi) / 72.0));
    const int style = ini.ReadInteger(section, FontKey(prefix, "Style"), FontStyleBits(def));

    // Starting from the default font keeps its size when neither the height nor the size below is
    // usable.
    QFont result = def;
    if (!name.trimmed().isEmpty())
        result.setFamily(name);
    // A negative height is the character height in pixels, the usual form; a positive one the
    // cell height, close enough for a window font. Nonsense sizes fall back to the default.
    const int pixels = std::abs(height);
    // A usable height wins over the point size. A height of -5000 with a size of 10 fails this
    // test and gives 10 points.
    if (pixels > 0 && pixels <= 1000)
        result.setPixelSize(pixels);
    else if (size > 0 && size <= 1000)
        result.setPointSize(size);
    // The bits are those of FontStyleBits: a style of 5 sets bold and underline and clears the
    // other two.
    result.setBold(style & 1);
    result.setItalic(style & 2);
    result.setUnderline(style & 4);
    result.setStrikeOut(style & 8);
    // The hint only matters when the named family is not available and Qt has to pick a
    // substitute.
    result.setStyleHint(props.Pitch == 2 ? QFont::TypeWriter : QFont::SansSerif);
    switch (props.Quality) {
        case 3:  // non-antialiased
            result.setStyleStrategy(QFont::NoAntialias);
            break;
        case 4:  // antialiased, and the two ClearType qualities
        case 5:
        case 6:
            result.setStyleStrategy(QFont::PreferAntialias);
            break;
        default:
            result.setStyleStrategy(QFont::PreferDefault);
    }
    // font is assigned only here, once the result is complete.
    font = result;
}

void WriteFontSettings(TIniFile& ini, const QString& section, const QString& prefix,
                       const QFont& font, const TFontWinProps& props, int screenPpi) {
    // Height and PPI are left out on purpose of the format: the next read works out the pixel
    // height from Size at the resolution of that time.
    ini.WriteInteger(section, FontKey(prefix, "CharSet"), props.CharSet);
    ini.WriteInteger(section, FontKey(prefix, "Color"), props.Color);
    ini.WriteString(section, FontKey(prefix, "Name"), font.family());
    ini.WriteInteger(section, FontKey(prefix, "Orientation"), props.Orientation);
    ini.WriteInteger(section, FontKey(prefix, "Pitch"), props.Pitch);
    ini.WriteInteger(section, FontKey(prefix, "Quality"), props.Quality);
    // A font that ReadFontSettings sized in pixels is turned back into points here: 15 pixels at
    // 96 per inch are 11.25, stored as 11, which reads back as 15 pixels.
    ini.WriteInteger(section, FontKey(prefix, "Size"), FontPointSize(font, screenPpi));
    ini.WriteInteger(section, FontKey(prefix, "Style"), FontStyleBits(font));
}

// ---- The main window ----------------------------------------------------------------------

void SettingsReadMainForm(QWidget* window, QFont& font, QStringList& mruFiles) {
    TIniFile& ini = Ini();
    const QString section = InstanceSection();
    // Without a window, the bounds are skipped and everything else is still loaded.
    if (window != nullptr) {
        // The window's present bounds fill in for missing keys, so a first start leaves it where
        // it is. The centre decides whether the place is still on a screen, so a window partly
        // outside is restored as stored.
        const QRect bounds =
            ReadWindowBounds(ini, section, WindowBounds(window), WindowPpi(window));
        // A window stored on a screen that is gone keeps its current place; its size still counts.
        if (QGuiApplication::screenAt(bounds.center()) != nullptr)
            window->setGeometry(bounds);
        else
            window->resize(bounds.size());
    }
    ReadGridAndTabPrefs(ini, section);
    ReadFontSettings(ini, section, QStringLiteral("Font"), font, MainFontProps,
                     qiv::ScreenPixelsPerInch());
    // Replaces the caller's list, which is emptied first even if the file holds no recent files.
    ReadRecentFiles(ini, section, mruFiles);
    ReadFilterFoldersTabs(ini, section);
    // Comes from the section shared by all instances, unlike the groups above.
    ReadContactSettings();
}

void SettingsSaveMainForm(QWidget* window, const QFont& font, const QStringList& mruFiles) {
    // The shared values are written from QivPrefs, and SettingsReadMainForm loads only the contact
    // settings among them. ReadMultipleInstances, ReadSplashSetting and ReadUpdateCheck therefore
    // have to run before a save, or the defaults in QivPrefs replace what the file held.
    TIniFile& ini = Ini();
    // 1. "All Instances"
    WriteMultipleInstances();
    WriteUpdateCheck();
    WriteSplashSetting();
    WriteUpdateCheck();
    WriteWebAddresses();
    // 2. The instance section is written whole.
    const QString section = InstanceSection();
    // Erasing drops keys that nothing below writes again. After a list shrinks from eight files to
    // five, MRU6 to MRU8 would otherwise remain, and an old Height key would overrule the font
    // size just saved.
    if (ini.SectionExists(section))
        ini.EraseSection(section);
    // 3.
    if (window != nullptr)
        WriteWindowBounds(ini, section, WindowBounds(window), WindowPpi(window));
    // Every group of the instance section has to be written again after the erase; one left out
    // here would be lost from the file.
    WriteGridAndTabPrefs(ini, section);
    WriteFontSettings(ini, section, QStringLiteral("Font"), font, MainFontProps,
                      qiv::ScreenPixelsPerInch());
    WriteRecentFiles(ini, section, mruFiles);
    // Has to stay above the InstanceCounting call, whose UpdateFile puts this section on disk.
    // With an instance number of 0 or less that call is skipped, and the data stays cached until
    // another flush or CloseSharedIni.
    WriteFilterFoldersTabs(ini, section);
    // 4. This flush also carries everything written above to the disk.
    if (qiv::InstanceNbr > 0)
        InstanceCounting(-1);
    // 5. The last instance out lets the next start be a first instance again.
    if (platform::HoldsInstanceLock() &&
        ini.ReadInteger(AllInstancesSection, QStringLiteral("InstanceCount"), 0) <= 0)
        platform::ReleaseInstanceLock();
}
