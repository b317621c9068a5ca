// The A/V setup file's text, as a user or another program may have left it.
#include "gui/GameSetting.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GuiAudioSettings audio{};
    GuiVideoSettings video{};
    readAvSetupText(std::string(reinterpret_cast<const char*>(data), size), audio, video);
    // The texts stay terminated inside their fields.
    if (strnlen(audio.inputDevice, sizeof audio.inputDevice) == sizeof audio.inputDevice ||
        strnlen(audio.outputDevice, sizeof audio.outputDevice) == sizeof audio.outputDevice ||
        strnlen(video.devicePath, sizeof video.devicePath) == sizeof video.devicePath)
        __builtin_trap();
    return 0;
}
