#pragma once
// Program-wide preference values and the settings groups that load and store them.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "controls/StoredColors.h"

class QWidget;
class QFont;
class QRect;
class TIniFile;

inline const QString AllInstancesSection = QStringLiteral("All Instances");

// Values loaded at main window creation and stored at close; pages and dialogs read and change
// them while the program runs. Member names are the settings keys.
struct TQivPrefs {
    // "All Instances"
    bool AllowMultipleInstances = false;
    bool DisplaySplashScreen = true;
    bool UpdateCheckAuto = true;
    int UpdateCheckFrequency = 30;
    int UpdateCheckLast = 0;
    QString AppWebLink = QStringLiteral("https://www.qivara.example/");
    QString AppWebLinkForums;
    QString AppSupportEmail = QStringLiteral("support@qivara.example");
    QString AppContactBlock =
        QStringLiteral("Qivara Software\nhttps://www.qivara.example/\nsupport@qivara.example");

    // Instance section: grid and tab preferences
    bool AlternateRowClrs = false;
    int32_t AlternateRowClr1 = kors::clWindow;
    int32_t AlternateRowClr2 = kors::cl3DLight;
    bool GridAtoZStartsEditing = true;
    bool TabsMultiLine = false;
    bool TabsAtTop = true;
    bool TabImagesShow = true;
    bool RtnAppendsRow = true;
    bool RtnMovesToNextField = true;
    int32_t GridLinesClr = 12632256;
    bool GridLinesHorizontalShow = true;
    bool GridLinesVerticalShow = true;
    bool SaveChangesOnClose = true;
    bool SaveChangesOnTabChanging = true;
    bool StatusLineVisible = false;

    // Recent files
    bool MruFileOpenOnStart = true;
    bool MruAsSubmenu = true;
    bool MruDisplay = true;
    bool MruSeparator = false;
    bool MruSeparatorBelow = false;
    int MruMax = 10;

    // Items filter switches and list positions
    bool Filter_b_All = true;
    bool Filter_b_BarCode = false;
    bool Filter_b_DateDisposed = false;
    bool Filter_b_Documents = false;
    bool Filter_b_FilterBy = false;
    bool Filter_b_FilterByCategory = true;
    bool Filter_b_FilterByCondition = false;
    bool Filter_b_FilterByLocation = false;
    bool Filter_b_FilterByOwner = false;
    bool Filter_b_FilterBySubCat = false;
    bool Filter_b_FilterByValEscType = false;
    bool Filter_b_FilterByValType = false;
    bool Filter_b_FilterByNot = false;
    bool Filter_b_FilterByCategoryNot = true;
    bool Filter_b_FilterByConditionNot = false;
    bool Filter_b_FilterByLocationNot = false;
    bool Filter_b_FilterByOwnerNot = false;
    bool Filter_b_FilterBySubCatNot = false;
    bool Filter_b_FilterByValEscTypeNot = false;
    bool Filter_b_FilterByValTypeNot = false;
    bool Filter_b_Images = false;
    bool Filter_b_NoBarCode = false;
    bool Filter_b_NoDateDisposed = false;
    bool Filter_b_NoDocuments = false;
    bool Filter_b_NoImages = false;
    bool Filter_b_NoNotes = false;
    bool Filter_b_Notes = false;
    bool Filter_b_NoSerialNbr = false;
    bool Filter_b_NoValues = false;
    bool Filter_b_SerialNbr = false;
    bool Filter_b_Values = false;
    bool Filter_b_NoOwner = false;
    bool Filter_b_Owner = false;
    int Filter_CatIndex = 0;
    int Filter_ConditionIndex = 0;
    int Filter_LocationIndex = 0;
    int Filter_OwnerIndex = 0;
    int Filter_SubCatIndex = 0;
    int Filter_ValEscTypeIndex = 0;
    int Filter_ValTypeIndex = 0;
    int Filter_CatNotIndex = 0;
    int Filter_ConditionNotIndex = 0;
    int Filter_LocationNotIndex = 0;
    int Filter_OwnerNotIndex = 0;
    int Filter_SubCatNotIndex = 0;
    int Filter_ValEscTypeNotIndex = 0;
    int Filter_ValTypeNotIndex = 0;

    // Folders and start tabs
    QString LastDocDir;
    QString LastImageDir;
    bool TabOpenOnStartDocs = true;
    bool TabOpenOnStartImages = true;
    bool TabOpenOnStartInfo = false;
    bool TabOpenOnStartItems = true;
    bool TabOpenOnStartRpts = true;
    bool TabOpenOnStartValues = true;
};

extern TQivPrefs QivPrefs;

// The shared settings object, created on first use on the given file.
bool OpenIniFile(TIniFile*& ini, const QString& fileName);
// The shared object on qiv::SettingsFile() (created on first use).
TIniFile& SharedIni();
// Writes the shared object back and frees it (program end).
void CloseSharedIni();

// Instance counting with delta +1 (start) or -1 (exit), flushed at once.
void InstanceCounting(int delta);
void WriteFirstInstanceHandle(qint64 handle);
qint64 ReadFirstInstanceHandle();
void ReadMultipleInstances();
void WriteMultipleInstances();
void ReadSplashSetting();
void ReadUpdateCheck();
void WriteUpdateCheck();

// Main window settings: read at creation (bounds, grid and tab preferences, font, recent files,
// filter/folders/tabs), written at close in the closing order, instance counting -1 included.
// mruFiles: most recent first, at most MruMax.
void SettingsReadMainForm(QWidget* window, QFont& font, QStringList& mruFiles);
void SettingsSaveMainForm(QWidget* window, const QFont& font, const QStringList& mruFiles);

// Automatic update check: true when a check is due and the update checker's configuration
// (UpdateCheckerConfigFile, or the file given) sets an update address; UpdateCheckLast is then
// today and stored.
bool AutomaticUpdateCheckDue(int todayDayNumber);
bool AutomaticUpdateCheckDue(int todayDayNumber, const QString& updateCheckerConfig);

// The instance section's name: the instance number's decimal text.
QString InstanceSection();
void WriteSplashSetting();
// AppWebLink, AppWebLinkForums, AppSupportEmail, AppContactBlock (not flushed).
void WriteWebAddresses();
// AppSupportEmail and AppContactBlock (the Help actions use them).
void ReadContactSettings();

// Font properties that only Windows fonts carry; kept so that they survive a round trip.
struct TFontWinProps {
    int CharSet = 0;  // ANSI
    int32_t Color = kors::clBlack;
    int Orientation = 0;
    int Pitch = 1;  // 0 default, 1 variable, 2 fixed
    int Quality = 0;
    int PixelsPerInch = 96;  // Font-PPI: read, never written
};
// Those of the main window's font (read and written with it).
extern TFontWinProps MainFontProps;

// The font group on any font and key prefix ("<prefix>-Name", ...). The read takes its defaults
// from the default font; screenPpi converts between points and pixels.
void ReadFontSettings(TIniFile& ini, const QString& section, const QString& prefix, QFont& font,
                      TFontWinProps& props, int screenPpi);
void WriteFontSettings(TIniFile& ini, const QString& section, const QString& prefix,
                       const QFont& font, const TFontWinProps& props, int screenPpi);

// Window bounds stored in 96-dpi units: written as value * 96 / ppi, read back as value * ppi / 96;
// a missing key keeps the current value. `bounds` and `current` are in device-independent
// pixels of a window at `ppi`.
QRect ReadWindowBounds(TIniFile& ini, const QString& section, const QRect& current, int ppi);
void WriteWindowBounds(TIniFile& ini, const QString& section, const QRect& bounds, int ppi);
