#include "PartSoftMixOutput.h"

#include "Config.h"
#include "ModuleLog.h"
#include "SoundClock.h"

#include <mutex>

namespace sonmod {

namespace {
constexpr int kSoftMixFormatValue = 255;
}

CPartSoftMixOutput::~CPartSoftMixOutput() {
    ClearSoftMixOutputCB();
    ClearWriteSoftMixDataCB();
}

bool CPartSoftMixOutput::GetSoftMixFormat(int* sampleRate, short* channels, short* bitsPerSample, int* frameBytes,
                                          int* value) {
    const SoundConfig& c = soundConfig();
    if (sampleRate)
        *sampleRate = c.sampleRate();
    if (channels)
        *channels = kChannels;
    if (bitsPerSample)
        *bitsPerSample = kBitsPerSample;
    if (frameBytes)
        *frameBytes = c.getPcmDataFrameSize();
    if (value)
        *value = kSoftMixFormatValue;
    return true;
}

bool CPartSoftMixOutput::SetSoftMixOutputCB(ISoftMixOutputCB* cb) {
    if (!cb)
        return false;
    std::lock_guard<plat::CriticalSection> g(lockA_);
    outputCallback_ = cb;
    return true;
}

void CPartSoftMixOutput::ClearSoftMixOutputCB() {
    std::lock_guard<plat::CriticalSection> g(lockA_);
    outputCallback_ = nullptr;
}

bool CPartSoftMixOutput::SetWriteSoftMixDataCB(IWriteSoftMixDataCB* cb) {
    if (!cb)
        return false;
    std::lock_guard<plat::CriticalSection> g(lockB_);
    writeCallback_ = cb;
    return true;
}

void CPartSoftMixOutput::ClearWriteSoftMixDataCB() {
    std::lock_guard<plat::CriticalSection> g(lockB_);
    writeCallback_ = nullptr;
}

void CPartSoftMixOutput::SoftMixOutput(const void* frame, int bytes, double positionS) {
    std::lock_guard<plat::CriticalSection> g(lockA_);
    if (!outputCallback_)
        return;
    const int64_t start = soundClock().counterUs();
    outputCallback_->OnSoftMixOutput(positionS, frame, bytes);
    const int64_t took = soundClock().counterUs() - start;
    if (took > kSoftMixStepLimitUs)
        SONLOG(LOG_ERROR, "Sonmod.dll CPartSoftMixOutput::SoftMixOutput GetAudioSample timeout ms=[%d].",
               static_cast<int>(took / 1000));
}

void CPartSoftMixOutput::WriteSoftMixData(const void* frame, int bytes, int positionMs) {
    std::lock_guard<plat::CriticalSection> g(lockB_);
    if (writeCallback_)
        writeCallback_->OnWriteSoftMixData(frame, bytes, 0, 0, positionMs);
}

}  // namespace sonmod
