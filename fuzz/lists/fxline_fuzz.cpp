// FxlineEx.ini of any content: the line effect's settings as the A/V setup
// reads them from the program folder (texts of at most 127 characters).
#include "FuzzFolder.h"

#include "gui/GameSetting.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_fxline");
    static CGameSetting* setting = [] {
        auto* s = new CGameSetting(nullptr, nullptr, nullptr);
        GameSettingContext context;
        context.programFolder = folder.path();
        s->setContext(context);
        return s;
    }();
    folder.write("FxlineEx.ini", data, size);
    const LineEffectSettings s = setting->loadLineEffectIni();
    if (s.presetName.size() > 127)
        __builtin_trap();
    return 0;
}
