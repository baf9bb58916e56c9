// QIV: starts the application; everything else lives in the libraries.
#include "items/DlgFltrItms.h"
#include "items/qivItemPages.h"
#include "reftables/qivRefTablePages.h"
#include "shell/qivShellDialogs.h"
#include "shell/qivStartup.h"
#include "shell/qivmain.h"

int main(int argc, char* argv[]) {
    return RunQiv(argc, argv, [] {
        RegisterItemPages();
        RegisterItemsFilter();
        RegisterRefTablePages();
        RegisterShellDialogs();
        return new TqivMainForm;
    });
}
