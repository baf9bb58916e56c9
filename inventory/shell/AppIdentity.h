#pragma once
// Program identity, global paths, fonts and the instance state, fixed at start-up.
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QString>

#include "ProgramVersion.h"

namespace qiv {

inline const QString ProductName = QStringLiteral("QIV");
inline const QString ProductVersion = QStringLiteral(QIV_PRODUCT_VERSION);
inline const QString FileVersion = QStringLiteral(QIV_FILE_VERSION);
inline const QString AppTitle = QStringLiteral("Qivara");
// The desktop entry and AppStream id of the installed program (packaging/).
inline const QString DesktopId = QStringLiteral("example.qivara.qiv");
// "KORS_" + product name + product version.
inline const QString MutexName = QStringLiteral("KORS_QIV" QIV_PRODUCT_VERSION);

// Paths, computed once (InitAppPaths) from the running program. Two layouts are known:
// - portable (the build tree, a folder copied anywhere): Help/ and Uplatch beside the program;
// - installed (cmake --install): <prefix>/bin/QIV, <prefix>/share/qiv/Help/ and
//   <prefix>/lib/qiv/Uplatch.
QString ProgramFile();
QString ProgramFolder();  // with a trailing separator
// $QIV_INI when set; else QIV.ini beside the program in a writable portable folder; else the
// user's configuration folder (~/.config/QIV/QIV.ini).
QString SettingsFile();
QString HelpFolder();      // with a trailing separator
QString UplatchProgram();  // the update checker; beside the program when neither is found
void InitAppPaths();

// The program's icon (the packaged artwork in every rendered size).
QIcon AppIcon();

// The default font (Arial 11) and the current font, which the font actions switch between.
QFont& DefaultFont();
QFont& CurrentFont();
int ScreenPixelsPerInch();

// Instance state.
extern bool IsFirstInstance;
extern int InstanceNbr;  // 0 when never set

// Whole days since 30 December 1899 for today (the settings file's date unit).
int TodayDayNumber();
// The same count for any date (invalid dates give 0).
int DayNumber(const QDate& date);

// The inventory file named on the command line (`QIV FILE.db3`), as an absolute path; empty when
// none was given. The main window opens it instead of the most recent file.
QString CommandLineInventory();
void SetCommandLineInventory(const QString& file);

}  // namespace qiv
