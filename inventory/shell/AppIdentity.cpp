/*
 * Works out where the program, its settings, its help and its helper program are, and supplies the
 * shared icon, fonts and day numbers. The paths live in one static record that InitAppPaths fills;
 * the getters go through ReadyPaths, which fills it on first use, so no start-up call is required.
 * Running from a build folder and from an installed prefix are told apart by where the help folder
 * is found.
 */
#include "shell/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

// The icons are compiled into a static library, whose resource initialiser only runs when named.
static void InitAppResources() {
    // The macro cannot be used inside a namespace, which is why this function stands outside qiv.
    Q_INIT_RESOURCE(resources);
}

namespace qiv {

bool IsFirstInstance = false;
int InstanceNbr = 0;

namespace {

struct TAppPaths {
    bool Ready = false;
    QString ProgramFile;
    QString ProgramFolder;
    QString SettingsFile;
    QString HelpFolder;
    QString UplatchProgram;
};

TAppPaths& Paths() {
    static TAppPaths paths;
    return paths;
}

const TAppPaths& ReadyPaths() {
    if (!Paths().Ready)
        InitAppPaths();
    return Paths();
}

QString g_commandLineInventory;

QString RunningProgramFile() {
    // Qt knows the program's path only once an application object exists; before that the Linux
    // link to the running executable is resolved instead.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QFont MakeDefaultFont() {
    QFont font(QStringLiteral("Arial"));
    // Where Arial is not installed the closest sans-serif face stands in; the name stays Arial.
    font.setStyleHint(QFont::SansSerif);
    // Converts 11 points to pixels: at 96 dpi that is 14.67, rounded to 15.
    font.setPixelSize(qRound(11.0 * ScreenPixelsPerInch() / 72.0));
    return font;
}

}  // namespace

void InitAppPaths() {
    // Uses Paths and not ReadyPaths, which would call back here for as long as Ready is false.
    TAppPaths& p = Paths();
    p.ProgramFile = RunningProgramFile();
    const QFileInfo program(p.ProgramFile);
    p.ProgramFolder = program.absolutePath() + QLatin1Char('/');
    // For a program in /usr/bin, "share/qiv/Help" becomes /usr/share/qiv/Help. Cleaning the path
    // drops a closing slash, so folders get theirs added again.
    const auto fromPrefix = [&p](const char* path) {
        return QDir::cleanPath(p.ProgramFolder + QLatin1String("../") + QLatin1String(path));
    };

    // Installed: no help beside the program, the books under the prefix's share folder.
    p.HelpFolder = p.ProgramFolder + QStringLiteral("Help/");
    const QString installedHelp = fromPrefix("share/qiv/Help") + QLatin1Char('/');
    const bool installed = !QFileInfo(p.HelpFolder).isDir() && QFileInfo(installedHelp).isDir();
    if (installed)
        p.HelpFolder = installedHelp;

    p.UplatchProgram = p.ProgramFolder + QStringLiteral("Uplatch");
    const QString installedUplatch = fromPrefix("lib/qiv/Uplatch");
    // The path beside the program stays when neither file exists, so callers get a path but no
    // promise that the file is there.
    if (!QFileInfo(p.UplatchProgram).isFile() && QFileInfo(installedUplatch).isFile())
        p.UplatchProgram = installedUplatch;

    // QIV_INI outranks both other places; a relative value is resolved against the current folder
    // now.
    const QString fromEnvironment = qEnvironmentVariable("QIV_INI");
    if (!fromEnvironment.isEmpty()) {
        p.SettingsFile = QFileInfo(fromEnvironment).absoluteFilePath();
    } else if (!installed && QFileInfo(p.ProgramFolder).isWritable()) {
        p.SettingsFile = p.ProgramFolder + QStringLiteral("QIV.ini");
    } else {
        // An installed program keeps its settings with the user's, even where its prefix could
        // be written (a prefix in the home folder, or root).
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir().mkpath(folder);
        p.SettingsFile = folder + QStringLiteral("/QIV.ini");
    }
    p.Ready = true;
}

QString ProgramFile() {
    return ReadyPaths().ProgramFile;
}

QString ProgramFolder() {
    return ReadyPaths().ProgramFolder;
}

QString SettingsFile() {
    return ReadyPaths().SettingsFile;
}

QString HelpFolder() {
    return ReadyPaths().HelpFolder;
}

QString UplatchProgram() {
    return ReadyPaths().UplatchProgram;
}

QIcon AppIcon() {
    InitAppResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/qiv/icons/qiv-%1.png").arg(size), QSize(size, size));
    return icon;
}

int ScreenPixelsPerInch() {
    // A console application has no screen to ask, so it gets 96 like a process without an
    // application object.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 96;
}

QFont& DefaultFont() {
    // The size is fixed at the first call; made before the GUI application exists, the font would
    // be sized for 96 dpi.
    static QFont font = MakeDefaultFont();
    return font;
}

QFont& CurrentFont() {
    // Starts as a copy, so later changes to either font leave the other alone.
    static QFont font = DefaultFont();
    return font;
}

// Day 0 is 30 December 1899, so 1 January 1900 is day 2. An invalid date gives 0 as well.
int DayNumber(const QDate& date) {
    if (!date.isValid())
        return 0;
    return int(QDate(1899, 12, 30).daysTo(date));
}

int TodayDayNumber() {
    return DayNumber(QDate::currentDate());
}

QString CommandLineInventory() {
    return g_commandLineInventory;
}

void SetCommandLineInventory(const QString& file) {
    // Made absolute at once, so a later change of the current folder cannot redirect it.
    g_commandLineInventory = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

}  // namespace qiv
