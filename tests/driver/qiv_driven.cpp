// QIV as it starts from its own main, with a driver reading commands on stdin (see QivDriver.h):
// the real start-up, instances, settings, pages and saves, for tests and campaigns that need a
// QIV process they can race, refresh against or kill.
#include "driver/QivDriver.h"
#include "PageFolders.h"
#include "shell/Startup.h"
#include "shell/MainWindow.h"

int main(int argc, char* argv[]) {
    return RunQiv(argc, argv, [] {
        RegisterQivParts();
        auto* main = new TMainWindow;
        new TQivDriver(main);
        return main;
    });
}
