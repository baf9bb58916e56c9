#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "platform/Platform.h"
#include "shell/AppIdentity.h"

namespace {

bool IsArgument(const char* arg, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::strcmp(arg, name) == 0)
            return true;
    return false;
}

}  // namespace

bool IsInfoCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (IsArgument(argv[i], {"--help", "-h", "--version"}))
            return true;
    return false;
}

QString QivUsageText() {
    QString text = QStringLiteral(
        "Usage: QIV [INVENTORY.db3]\n"
        "       QIV --export-report NAME --output FILE [--format pdf|csv] INVENTORY.db3\n"
        "       QIV --help | --version\n"
        "\n"
        "QIV keeps an inventory of possessions, collections and equipment. Given an\n"
        "inventory file it opens that file; otherwise it reopens the most recent one when\n"
        "the preferences ask for it.\n"
        "\n"
        "  --export-report NAME  writes one report without a window and ends: NAME is a\n"
        "                        report's component name (frmReport030A) or its exact title,\n"
        "                        --output the PDF or CSV file, --format csv for CSV\n"
        "  --help, -h            shows this text\n"
        "  --version             shows the version\n"
        "\n"
        "Environment:\n"
        "  QIV_INI               the settings file to use instead of the usual one\n"
        "\n"
        "Files of this copy:\n");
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
    for (int i = 1; i < argc; ++i) help = help || IsArgument(argv[i], {"--help", "-h"});
    // A core application only: the paths need the program's name and file, no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(qiv::ProductName);
    qiv::InitAppPaths();
    const QByteArray text = (help ? QivUsageText() : QivVersionText()).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
