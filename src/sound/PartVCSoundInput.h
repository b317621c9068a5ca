// The virtual-camera sound part: libVcamlink.so's link, whose sound, taken
// while the song is stopped, becomes the music that is sent.
//
// Thread contract: the slots on the facade's thread; OnAudioSample on the
// link's thread, which only writes the song player's music ring (its one
// writer while the song is stopped) and posts message 8.
#pragma once

#include "Parts.h"
#include "PcmFunctions.h"
#include "platform/Library.h"
#include "sonmod/PartVCSoundInput.h"
#include "vcamlink/IVcamlinkComm.h"

namespace sonmod {

class CPartVCSoundInput final : public VCSoundInputPart, public IPartVCSoundInput, public IVCAudioSampleCB {
public:
    ~CPartVCSoundInput() override;
    IPartVCSoundInput* face() override { return this; }
    // Loads the library once and makes the link once: 0 when it is ready.
    int Init() override;

    int IsVcamlinkRunning() override;
    int RunVcamlink() override;
    int StartVCSoundInput() override;
    void StopVCSoundInput() override;

    void OnAudioSample(const void* data, int bytes, int, int) override;

private:
    plat::Library lib_;
    CreateVcamlinkCommObjectFn create_ = nullptr;
    IVcamlinkComm* link_ = nullptr;
    Resampler resampler_;  // the link's rate to the module's (the link's thread only)
};

}  // namespace sonmod
