// QIV: starts the application; everything else lives in the libraries.
#include "items/qivItemPages.h"
#include "shell/qivStartup.h"
#include "shell/qivmain.h"

int main(int argc, char* argv[]) {
    return RunQiv(argc, argv, [] {
        RegisterItemPages();
        return new TqivMainForm;
    });
}
