// Process entry of the main program.
#include "app/FrameApp.h"
#include "app/WinMain.h"
#include "av/IAv.h"
#include "machine/GameServiceFactory.h"
#include "platform/Process.h"

#include <unistd.h>

// Runs before any static object of the program is constructed: while the
// updater's copy is at work the program does not start.
__attribute__((constructor(101))) static void entryPoint() {
    if (StartupGuard())
        _exit(0);
}

int main(int argc, char** argv) {
    // A password given on the command line is hidden from it once read.
    plat::keepArguments(argc, argv);
    // The A/V facade the lobby makes, from the library the program links.
    gameServiceFactory().av = [](Av::IAvListener* listener) { return Av::createAv(listener); };
    gameServiceFactory().endAv = [](Av::IAv* av) { Av::destroyAv(av); };
    WinMain();
    // The application object's release steps run after the main body has
    // returned, while the libraries are still in place.
    CFrameApp::destroyInstance();
    return 0;
}
