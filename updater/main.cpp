// Uplatch: starts the update checker's window; everything else lives in the library.
#include <QApplication>

#include "UplatchMain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Uplatch"));
    TUplatchOptions options;
    options.ProgramFile = QCoreApplication::applicationFilePath();
    TUplatchMainForm window(options);
    window.show();
    return QApplication::exec();
}
