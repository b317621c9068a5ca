/*
 * Carries 16-bit sound from the input pin to the output pin through a PitchShifter and hands it on
 * with the input's times. A connection has to come first: it checks the format, makes the shifter
 * for that rate and channel count and sets room aside in out_, which transform then fills for one
 * buffer at a time. The setters run on other threads and reach the sound only through the atomics
 * in controls_, which the shifter borrows. The shift is kept twice, as asked for and as clamped,
 * so that a later change of the limit can work it out anew.
 */
#include "VocalFilter.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vocalshift {

using mg::HRESULT;
using mg::S_FALSE;
using mg::S_OK;

namespace {

// The slots whose clamps are logged, by their place in IVocalTransform.
constexpr int kSlotValue = 5, kSlotFade = 6, kSlotReserve = 7, kSlotLimit = 8;

// Why the filter does not take a type; null when it does.
const char* refusal(const mg::MediaType& mt) {
    // The order matters: the format block is read only once the three type ids fit, and its fields
    // only once it is known not to be null.
    if (mt.majortype != mg::MEDIATYPE_Audio)
        return "not audio";
    if (mt.subtype != mg::MEDIASUBTYPE_PCM || mt.formattype != mg::FORMAT_WaveFormatEx)
        return "not PCM in a wave format";
    const auto* wf = mt.formatAs<mg::WaveFormatEx>();
    if (!wf || wf->formatTag != mg::kWaveFormatPcm)
        return "not PCM in a wave format";
    if (wf->bitsPerSample != kBitsPerSample)
        return "not 16-bit";
    if (wf->channels < 1 || wf->channels > kMaxChannels)
        return "not one or two channels";
    if (wf->samplesPerSec < kMinRate || wf->samplesPerSec > kMaxRate)
        return "a rate outside 8000 to 96000 Hz";
    // Mono gives 1 * 16 / 8 = 2 bytes a frame and stereo 4. transform divides by this field, so a
    // zero must not get past here.
    if (wf->blockAlign != wf->channels * kBitsPerSample / 8)
        return "a block size that does not fit";
    return nullptr;
}

}  // namespace

CVocalshift::CVocalshift() : TransformFilter(CLSID_Vocalshift, "In", "Out") {}

HRESULT CVocalshift::queryOther(const mg::Guid& iid, void** out) {
    if (iid != IID_IVocalTransform)
        return mg::E_NOINTERFACE;
    *out = static_cast<IVocalTransform*>(this);
    // The caller receives a reference of its own and releases it later, as COM asks. The cast
    // above is needed because IVocalTransform is the second base, whose address differs from the
    // first's.
    AddRef();
    return S_OK;
}

HRESULT CVocalshift::Enable(int32_t on) {
    controls_.on.store(on != 0);
    return S_OK;
}

HRESULT CVocalshift::IsEnabled(int32_t* on) {
    if (!on)
        return mg::E_POINTER;
    *on = controls_.on.load() ? 1 : 0;
    return S_OK;
}

HRESULT CVocalshift::applyValue(float semitones, bool logClamp) {
    // limit_ stays within 1 to 12, so -limit never exceeds limit, which std::clamp requires.
    const float limit = static_cast<float>(limit_.load());
    const float used = std::clamp(semitones, -limit, limit);
    controls_.semitones.store(used);
    if (used == semitones)
        return S_OK;
    // logClamp is tested first, so a quiet call leaves the flag unset and the first clamp through
    // SetValue still gets its line.
    if (logClamp && !clampLogged_[kSlotValue].exchange(true))
        plat::debugPrintf("Vocalshift: the shift %.2f is outside -%d to %d semitones; %.2f is used\n", semitones,
                          static_cast<int>(limit), static_cast<int>(limit), used);
    return S_FALSE;
}

HRESULT CVocalshift::SetValue(float semitones) {
    // Infinities are refused along with NaN, before asked_ or the value in use changes.
    if (!std::isfinite(semitones))
        return mg::E_INVALIDARG;
    // Stored before the clamp: with 12 asked and a limit of 8 the sound uses 8, and raising the
    // limit to 10 later gives 10.
    asked_.store(semitones);
    return applyValue(semitones, true);
}

HRESULT CVocalshift::clampInto(int32_t value, int32_t low, int32_t high, int slot, const char* unit,
                               std::atomic<int32_t>* to) {
    const int32_t used = std::clamp(value, low, high);
    to->store(used);
    if (used == value)
        return S_OK;
    // exchange sets the flag and returns its old state in one step, so of two threads clamping the
    // same slot at once just one writes the line.
    if (!clampLogged_[slot].exchange(true))
        plat::debugPrintf("Vocalshift: slot %d's %d %s is outside %d to %d; %d is used\n", slot,
                          static_cast<int>(value), unit, static_cast<int>(low), static_cast<int>(high),
                          static_cast<int>(used));
    return S_FALSE;
}

HRESULT CVocalshift::SetFadeMs(int32_t milliseconds) {
    return clampInto(milliseconds, kMinFadeMs, kMaxFadeMs, kSlotFade, "ms", &controls_.fadeMs);
}

HRESULT CVocalshift::SetReserveMs(int32_t milliseconds) {
    return clampInto(milliseconds, kMinReserveMs, kMaxReserveMs, kSlotReserve, "ms", &controls_.reserveMs);
}

HRESULT CVocalshift::SetLimit(int32_t semitones) {
    HRESULT hr = clampInto(semitones, kMinLimit, kMaxLimit, kSlotLimit, "semitones", &limit_);
    // The value asked for earlier holds within the new limit, clamped quietly.
    applyValue(asked_.load(), false);
    // The result speaks of the limit alone: S_OK even when the shift in use had to come down with
    // it.
    return hr;
}

HRESULT CVocalshift::checkInputType(const mg::MediaType& type) {
    if (const char* why = refusal(type)) {
        // A type refused for its ids may carry no wave format; the line then shows zeros.
        const auto* wf = type.formatAs<mg::WaveFormatEx>();
        plat::debugPrintf(
            "Vocalshift: refused an input type (%s; %u channels, %u Hz, %u bits): it takes 16-bit PCM, one or "
            "two channels, 8000 to 96000 Hz\n",
            why, wf ? wf->channels : 0u, wf ? wf->samplesPerSec : 0u, wf ? wf->bitsPerSample : 0u);
        return S_FALSE;
    }
    return S_OK;
}

HRESULT CVocalshift::getOutputType(int position, mg::MediaType* type) {
    if (position > 0)
        return mg::VFW_S_NO_MORE_ITEMS;
    *type = inputType();
    return S_OK;
}

HRESULT CVocalshift::checkOutputType(const mg::MediaType& in, const mg::MediaType& out) {
    if (refusal(out))
        return S_FALSE;
    const auto* a = in.formatAs<mg::WaveFormatEx>();
    const auto* b = out.formatAs<mg::WaveFormatEx>();
    // Bit depth and block size need no comparison, as refusal has already fixed them for a given
    // channel count.
    return a && b && a->channels == b->channels && a->samplesPerSec == b->samplesPerSec ? S_OK : S_FALSE;
}

HRESULT CVocalshift::inputConnected() {
    const auto* wf = inputType().formatAs<mg::WaveFormatEx>();
    if (!wf)
        return mg::VFW_E_TYPE_NOT_ACCEPTED;
    std::lock_guard<std::mutex> g(streamLock_);
    try {
        const int rate = static_cast<int>(wf->samplesPerSec), channels = wf->channels;
        // Rate and channels are captured by value: the shifter keeps this maker and calls it when
        // the shift first starts, long after this function's locals are gone.
        shifter_ = std::make_unique<PitchShifter>(rate, channels, PitchShifter::EngineMaker([rate, channels] {
                                                      return makeRubberBandEngine(rate, channels,
                                                                                  PitchShifter::kMaxChunk);
                                                  }),
                                                  controls_);
        // Room for a second of output before any buffer needs more; the
        // bytes are written by each buffer before they are read.
        out_.clear();
        // At 44100 Hz stereo this is 44100 * 4 = 176400 bytes, so ordinary buffers cause no
        // allocation on the streaming thread.
        out_.reserve(static_cast<size_t>(wf->samplesPerSec) * wf->blockAlign);
    } catch (...) {
        // The reserve can fail after the shifter was made; dropping it keeps a failed connection
        // from leaving one behind.
        shifter_.reset();
        return mg::E_OUTOFMEMORY;
    }
    return S_OK;
}

void CVocalshift::inputDisconnected() {
    std::lock_guard<std::mutex> g(streamLock_);
    shifter_.reset();
}

HRESULT CVocalshift::transform(mg::IMediaSample* in) {
    const auto* wf = inputType().formatAs<mg::WaveFormatEx>();
    uint8_t* data = nullptr;
    // Without a format, a shifter or readable data the sample is dropped: nothing goes downstream,
    // yet the stream goes on.
    if (!wf || !shifter_ || in->GetPointer(&data) != S_OK)
        return S_OK;
    const int32_t bytes = in->GetActualDataLength();
    // Rounds down: 4098 bytes of stereo are 1024 whole frames, and the 2 bytes left over are
    // copied further down.
    const int frames = bytes / wf->blockAlign;
    if (out_.size() < static_cast<size_t>(bytes))
        out_.resize(static_cast<size_t>(bytes));  // within the room, but for a buffer longer than a second
    shifter_->process(reinterpret_cast<const int16_t*>(data), reinterpret_cast<int16_t*>(out_.data()), frames);
    const int32_t whole = frames * wf->blockAlign;
    if (bytes > whole)  // a broken last frame passes as it came
        std::memcpy(out_.data() + whole, data + whole, static_cast<size_t>(bytes - whole));
    mg::RefTime begin = 0, end = 0;
    const bool timed = in->GetTime(&begin, &end) == S_OK;
    if (!timed)
        begin = end = 0;
    return deliverOutput(out_.data(), bytes, begin, end, in->IsSyncPoint() == S_OK);
}

void CVocalshift::flush() {
    // Only the sound held is forgotten; the switch, value, fade and reserve in controls_ stay as
    // set.
    if (shifter_)
        shifter_->restart();
}

HRESULT getClassObject(const mg::Guid& clsid, const mg::Guid& iid, void** out) {
    // With nothrow, running out of memory gives a null pointer here and not an exception crossing
    // the factory's interface.
    return mg::getFilterClassObject(
        CLSID_Vocalshift, [](HRESULT*) -> mg::IBaseFilter* { return new (std::nothrow) CVocalshift; }, clsid, iid,
        out);
}

}  // namespace vocalshift

// extern "C" keeps the name unmangled, so that a host can look it up as the plain string
// "DllGetClassObject".
extern "C" __attribute__((visibility("default"))) mg::HRESULT DllGetClassObject(const mg::Guid& clsid,
                                                                                const mg::Guid& iid, void** out) {
    return vocalshift::getClassObject(clsid, iid, out);
}
