/*
 * Answers the command lines that end without a window. Plain scans of the arguments detect --help,
 * --version and unknown options without needing an application object, so they can run first. The
 * two Run functions then create a core application, set its name and compute the paths, in that
 * order, because the usage text lists those paths. The text goes to standard output or standard
 * error, and the returned number is the exit code.
 */
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "platform/Platform.h"
#include "shell/AppIdentity.h"

namespace {

// Compares whole arguments, case included: "--HELP" or "--help=x" does not match.
bool IsArgument(const char* arg, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::strcmp(arg, name) == 0)
            return true;
    return false;
}

// Qt's options, which Qt takes off the command line before the program reads it: those of
// QGuiApplication and its X11 platform, and QApplication's, with a value and without.
const char* const QtValueOptions[] = {"platform",
                                      "platformpluginpath",
                                      "platformtheme",
                                      "plugin",
                                      "qwindowgeometry",
                                      "geometry",
                                      "qwindowicon",
                                      "icon",
                                      "qwindowtitle",
                                      "title",
                                      "session",
                                      "display",
                                      "name",
                                      "visual",
                                      "style",
                                      "stylesheet"};
const char* const QtFlagOptions[] = {"reverse", "testability", "nograb", "dograb", "widgetcount"};

// N is deduced from the array, so an option added to a table is searched without a count to keep
// in step.
template <size_t N>
bool Lists(const char* const (&names)[N], const QString& name) {
    for (const char* listed : names)
        if (name == QLatin1String(listed))
            return true;
    return false;
}

// Starts at 1 to leave out the program name.
QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

QString UnknownOption(const QStringList& arguments) {
    // Looked up over the whole list before the scan, so that --output is known even when it stands
    // before --export-report.
    const bool exporting = arguments.contains(QStringLiteral("--export-report"));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (!arg.startsWith(QLatin1Char('-')))
            continue;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h") ||
            arg == QLatin1String("--version") || arg == QLatin1String("--list-reports"))
            continue;
        if (exporting && (arg == QLatin1String("--export-report") ||
                          arg == QLatin1String("--output") || arg == QLatin1String("--format"))) {
            ++i;  // the value, whatever it looks like (the export reads it so)
            continue;
        }
        if (exporting && arg == QLatin1String("--force"))
            continue;
        // Qt reads its options with one dash or two, a value joined by "=" or following.
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        // "-style=fusion" gives equals 5 and the name "style"; "--style fusion" gives -1, and the
        // value is the next argument.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0)
            name.truncate(equals);
        if (Lists(QtValueOptions, name)) {
            // Without "=" the value is the next argument. It is stepped over, or a value that
            // starts with "-" would be reported as an option.
            if (equals < 0)
                ++i;
            continue;
        }
        // A flag takes no value: "-reverse" is accepted, while "-reverse=1" falls through and is
        // returned.
        if (equals < 0 && Lists(QtFlagOptions, name))
            continue;
        // Qt reads this one only with its value joined.
        if (equals >= 0 && name == QLatin1String("qmljsdebugger"))
            continue;
        // Returned as typed, with dashes and value, since the message prints it. A lone "-" or
        // "--" leaves an empty name, matches nothing and ends here too.
        return arg;
    }
    return {};
}

bool HasUnknownOption(int argc, char** argv) {
    // An unknown option holds at least its dash, so an empty text can only mean that none was
    // found.
    return !UnknownOption(Arguments(argc, argv)).isEmpty();
}

bool IsInfoCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (IsArgument(argv[i], {"--help", "-h", "--version"}))
            return true;
    return false;
}

QString QivUsageText() {
    QString text = QStringLiteral(
        "Usage: QIV [INVENTORY.db3]\n"
        "       QIV --export-report NAME --output FILE [--format pdf|csv] [--force]\n"
        "           INVENTORY.db3\n"
        "       QIV --list-reports\n"
        "       QIV --help | --version\n"
        "\n"
        "QIV keeps an inventory of possessions, collections and equipment. Given an\n"
        "inventory file it opens that file; otherwise it reopens the most recent one when\n"
        "the preferences ask for it.\n"
        "\n"
        "  --export-report NAME  writes one report without a window and ends: NAME is a\n"
        "                        report's component name (frmReport030A) or its exact title,\n"
        "                        --output the PDF or CSV file, --format csv for CSV;\n"
        "                        it never replaces a QIV inventory, and another\n"
        "                        SQLite database only with --force\n"
        "  --list-reports        lists every report, one per line: its component name,\n"
        "                        a tab and its title\n"
        "  --help, -h            shows this text\n"
        "  --version             shows the version\n"
        "\n"
        "Environment:\n"
        "  QIV_INI               the settings file to use instead of the usual one\n"
        "\n"
        "Files of this copy:\n");
    // The width -22 pads the name on the right: "settings" has 8 letters and gets 14 spaces. The
    // path is put in last, so a "%1" inside it stays as it is.
    const auto line = [&text](const char* name, const QString& path) {
        text += QStringLiteral("  %1%2\n")
                    .arg(QLatin1String(name), -22)
                    .arg(QDir::toNativeSeparators(path));
    };
    line("settings", qiv::SettingsFile());
    line("help", qiv::HelpFolder());
    line("update checker", qiv::UplatchProgram());
    return text;
}

QString QivVersionText() {
    const QMap<QString, QString> info = platform::ReadVersionInfo(QString());
    return qiv::ProductName + QLatin1Char(' ') + info.value(QStringLiteral("FileVersion")) +
           QLatin1Char('\n') + info.value(QStringLiteral("LegalCopyright")) + QLatin1Char('\n');
}

int RunInfoCommand(int argc, char** argv) {
    bool help = false;
    // Read before the application object exists, because its constructor takes argc by reference
    // and may remove arguments Qt knows. One --help at any place outweighs --version.
    for (int i = 1; i < argc; ++i) help = help || IsArgument(argv[i], {"--help", "-h"});
    // A core application only: the paths need the program's name and file, no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(qiv::ProductName);
    qiv::InitAppPaths();
    const QByteArray text = (help ? QivUsageText() : QivVersionText()).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Buffered output can fail as late as the flush, for instance on a full disk; the exit code is
    // then 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunUnknownOption(int argc, char** argv) {
    // Taken before the application object is made, for it may change argc and argv.
    const QString option = UnknownOption(Arguments(argc, argv));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(qiv::ProductName);
    qiv::InitAppPaths();
    const QByteArray text =
        (QStringLiteral("Unknown option: ") + option + QStringLiteral("\n\n") + QivUsageText())
            .toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    return 2;
}
