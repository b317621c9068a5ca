// The module's one export.
#include "SoundProcess.h"

// Makes the manager object; any C++ exception becomes a null return here.
extern "C" __attribute__((visibility("default"))) ISoundModuleManager* CreateSoundModuleManagerObject() {
    try {
        return new sonmod::CSoundProcess();
    } catch (...) {
        return nullptr;
    }
}
