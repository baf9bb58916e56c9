// Uplatch: starts the update checker's window; everything else lives in the libraries.
#include <QApplication>
#include <QIcon>

#include "UplatchCmdLine.h"
#include "UplatchMainForm.h"

int main(int argc, char* argv[]) {
    // --help and --version answer without a window.
    if (IsUplatchInfoCommand(argc, argv))
        return RunUplatchInfoCommand(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Uplatch"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/uplatch/icons/qiv-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    TUplatchOptions options;
    options.ProgramFile = QCoreApplication::applicationFilePath();
    TUplatchMainForm window(options);
    window.show();
    return QApplication::exec();
}
