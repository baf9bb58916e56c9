#pragma once
// Program identity, global paths, fonts and the instance state, fixed at start-up.
#include <QDate>
#include <QFont>
#include <QString>

namespace qiv {

inline const QString ProductName = QStringLiteral("QIV");
inline const QString ProductVersion = QStringLiteral("3");
inline const QString FileVersion = QStringLiteral("3.0.2.2561");
inline const QString AppTitle = QStringLiteral("Qivara");
// "KORS_" + product name + product version.
inline const QString MutexName = QStringLiteral("KORS_QIV3");

// Paths, computed once (InitAppPaths) from the running program.
QString ProgramFile();
QString ProgramFolder();  // with a trailing separator
QString SettingsFile();   // see InitAppPaths: beside the program, the config folder, or $QIV_INI
QString HelpFolder();     // with a trailing separator
void InitAppPaths();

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
