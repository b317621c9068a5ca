// The module's parts as it makes them for itself.
#include "PartGrade.h"
#include "PartMixer.h"
#include "PartPlayer.h"
#include "PartVCSoundInput.h"
#include "PartVideoSetting.h"
#include "Parts.h"

#include <new>

namespace sonmod {

PartMakers defaultPartMakers() {
    PartMakers m;
    m.player = [] { return std::make_unique<CPartPlayer>(); };
    // Without memory for the object this yields a null pointer, as do the three makers below, so
    // whoever calls them must check the result. The player maker above throws std::bad_alloc
    // instead and never returns null.
    m.grade = [] { return std::unique_ptr<GradePart>(new (std::nothrow) CPartGrade); };
    m.videoSetting = [] { return std::unique_ptr<VideoSettingPart>(new (std::nothrow) CPartVideoSetting); };
    m.vcSoundInput = [] { return std::unique_ptr<VCSoundInputPart>(new (std::nothrow) CPartVCSoundInput); };
    m.mixer = [] { return std::unique_ptr<MixerPart>(new (std::nothrow) CPartMixer); };
    return m;
}

}  // namespace sonmod
