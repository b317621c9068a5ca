// Soft mixing: each processed frame handed to up to two call-backs of the
// host.
//
// Thread contract: the slots on the facade's thread; the two steps on the
// processing thread, each call-back under its own lock, so that the host
// may set or clear one at any time.
#pragma once

#include "platform/Sync.h"
#include "sonmod/PartSoftMixOutput.h"

namespace sonmod {

// A step that takes longer is logged.
constexpr int64_t kSoftMixStepLimitUs = 20000;

class CPartSoftMixOutput final : public IPartSoftMixOutput {
public:
    ~CPartSoftMixOutput();
    bool GetSoftMixFormat(int* sampleRate, short* channels, short* bitsPerSample, int* frameBytes,
                          int* value) override;
    bool SetSoftMixOutputCB(ISoftMixOutputCB* cb) override;
    void ClearSoftMixOutputCB() override;
    bool SetWriteSoftMixDataCB(IWriteSoftMixDataCB* cb) override;
    void ClearWriteSoftMixDataCB() override;

    void SoftMixOutput(const void* frame, int bytes, double positionS);
    void WriteSoftMixData(const void* frame, int bytes, int positionMs);

private:
    plat::CriticalSection lockA_, lockB_;
    ISoftMixOutputCB* outputCallback_ = nullptr;
    IWriteSoftMixDataCB* writeCallback_ = nullptr;
};

}  // namespace sonmod
