// The filter object behind IVocalTransform: a one-in one-out transform of
// the media graph over the pitch shifter, and the library's class factory.
#pragma once

#include "PitchShifter.h"
#include "mediagraph/Base.h"
#include "vocalshift/Vocalshift.h"

#include <atomic>
#include <memory>
#include <vector>

namespace vocalshift {

// Thread contract: the controls on any thread; connections and state changes
// on the graph's thread; samples on the streaming thread (mediagraph/Base.h).
class CVocalshift final : public mg::TransformFilter, public IVocalTransform {
public:
    CVocalshift();

    mg::HRESULT QueryInterface(const mg::Guid& iid, void** out) override {
        return TransformFilter::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return TransformFilter::AddRef(); }
    uint32_t Release() override { return TransformFilter::Release(); }

    mg::HRESULT Enable(int32_t on) override;
    mg::HRESULT IsEnabled(int32_t* on) override;
    mg::HRESULT SetValue(float semitones) override;
    mg::HRESULT SetFadeMs(int32_t milliseconds) override;
    mg::HRESULT SetReserveMs(int32_t milliseconds) override;
    mg::HRESULT SetLimit(int32_t semitones) override;

    // For the tests: the shifter of the connected input (null while none).
    const PitchShifter* shifter() const { return shifter_.get(); }

protected:
    mg::HRESULT queryOther(const mg::Guid& iid, void** out) override;
    mg::HRESULT checkInputType(const mg::MediaType& type) override;
    mg::HRESULT getOutputType(int position, mg::MediaType* type) override;
    mg::HRESULT checkOutputType(const mg::MediaType& in, const mg::MediaType& out) override;
    mg::HRESULT inputConnected() override;
    void inputDisconnected() override;
    mg::HRESULT transform(mg::IMediaSample* in) override;
    void flush() override;

private:
    ~CVocalshift() override = default;
    // The value clamped into its range; the slot's first clamp is logged.
    mg::HRESULT clampInto(int32_t value, int32_t low, int32_t high, int slot, const char* unit,
                          std::atomic<int32_t>* to);
    mg::HRESULT applyValue(float semitones, bool logClamp);

    ShiftControls controls_;
    std::atomic<int32_t> limit_{kDefaultLimit};
    std::atomic<float> asked_{kDefaultSemitones};  // the value as given, before the limit
    std::atomic<bool> clampLogged_[9] = {};        // by slot
    std::unique_ptr<PitchShifter> shifter_;        // while the input is connected
    std::vector<uint8_t> out_;                     // one buffer's output
};

// "DllGetClassObject" of the library.
mg::HRESULT getClassObject(const mg::Guid& clsid, const mg::Guid& iid, void** out);

}  // namespace vocalshift
