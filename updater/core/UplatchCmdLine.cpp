/*
 * Answers the help and version options as plain text. IsUplatchInfoCommand looks only at the raw
 * arguments, so it can run before an application object exists. RunUplatchInfoCommand then creates
 * a QCoreApplication, which it needs to learn the program's own path, and both texts derive the
 * configuration path from that.
 */
#include "UplatchCmdLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "UplatchConfig.h"
#include "UplatchVersion.h"

namespace {

bool IsArgument(const char* arg, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::strcmp(arg, name) == 0)
            return true;
    return false;
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

bool IsUplatchInfoCommand(int argc, char** argv) {
    // Starts at 1 to skip the program name. The match is exact and case-sensitive, so "--Version"
    // does not count.
    for (int i = 1; i < argc; ++i)
        if (IsArgument(argv[i], {"--help", "-h", "--version"}))
            return true;
    return false;
}

QString UplatchUsageText(const QString& programFile) {
    return QStringLiteral(
               "Usage: Uplatch [--help | --version]\n"
               "\n"
               "Uplatch checks whether an update or upgrade of the program named in its\n"
               "configuration is published, offers it, downloads the installer, checks it\n"
               "against the signed update information and starts it. QIV starts it from\n"
               "Help > Check For Updates.\n"
               "\n"
               "  --help, -h   shows this text\n"
               "  --version    shows the version of Uplatch and of the program it checks\n"
               "\n"
               "Configuration: %1\n")
        .arg(Native(UplatchConfigFile(programFile)));
}

QString UplatchVersionText(const QString& programFile) {
    const QString configFile = UplatchConfigFile(programFile);
    TUplatchConfig config;
    // Without a readable configuration the target is unknown, so the text names the path that was
    // tried instead. The command still ends with 0.
    if (!QFileInfo(configFile).isFile() || !config.Load(configFile))
        return QStringLiteral("Uplatch\nNo configuration: %1\n").arg(Native(configFile));
    const QString target = UplatchTargetFile(programFile, config);
    const QString targetVersion = ReadFileVersion(target);
    // One arg() call with all four values fills the places in a single pass, so a "%1" inside a
    // path stays as it is. A target "QIV.exe" is shown as "QIV".
    return QStringLiteral("Uplatch %1\n%2 %3 (%4)\n")
        .arg(config.Value(uplkey::UplVersion), QFileInfo(target).completeBaseName(),
             targetVersion.isEmpty() ? QStringLiteral("not found") : targetVersion, Native(target));
}

int RunUplatchInfoCommand(int argc, char** argv) {
    bool help = false;
    // Every argument is looked at before choosing, so "--version --help" prints the help. This
    // runs before QCoreApplication receives argv, which it may alter.
    for (int i = 1; i < argc; ++i) help = help || IsArgument(argv[i], {"--help", "-h"});
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    const QByteArray text =
        (help ? UplatchUsageText(program) : UplatchVersionText(program)).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Output is buffered, so a failed write may show only at the flush; that gives exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
