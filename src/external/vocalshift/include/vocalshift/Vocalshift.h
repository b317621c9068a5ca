// The vocal-transform filter (libVocalshift.so): a real-time pitch shifter
// for a singer's voice or a song's vocal track that keeps the voice's
// formants, so that a shifted voice still sounds like a voice and not like a
// faster or slower tape. It is one filter of the media graph, with one input
// pin and one output pin.
//
// Loading it: open the file by path (the hosts look for kVocalshiftFile in
// their program or codec folder), call its "DllGetClassObject"
// (mg::GetClassObjectFn) with CLSID_Vocalshift and mg::IID_IClassFactory,
// create the filter with CreateInstance(null, mg::IID_IBaseFilter), and
// query the filter for IID_IVocalTransform to reach its controls.
//
// What it takes: PCM of 16 bits, one or two channels, 8000 to 96000 samples
// per second (the wave format record, no extra data needed). The output has
// the input's format. Any other type is refused when a pin offers it, with a
// line on the debugger output, so that the host's chain can connect around
// the filter.
//
// What it does:
// - Off (as created): every buffer passes bit for bit.
// - On: the sound is shifted by the value (in semitones) with its formants
//   kept, and comes out later by the filter's latency: the pitch engine's own
//   start delay (about 20 ms at 44100 Hz) and the reserve set in slot 7.
//   Every sample in gives one sample out, so a stream keeps its length (its
//   last latency's worth of shifted sound stays in the filter at its end).
// - Switching on or off cross-fades between the plain and the shifted sound
//   over the fade time of slot 6, so that nothing clicks. While the engine
//   fills up after switching on, the plain sound goes on. Once faded out,
//   the output is the input bit for bit again and the engine rests.
// - A value changed while on moves the pitch at the next buffer.
// - A flush (a seek) starts the engine afresh.
//
// Values outside a slot's range are clamped into it and used; the first time
// for each slot a line on the debugger output says so, and the slot answers
// mg::S_FALSE instead of mg::S_OK. A value that is not a number is refused
// (mg::E_INVALIDARG) and changes nothing.
//
// Thread contract: the controls may be called from any thread while the
// graph's streaming thread processes buffers; each takes effect at the next
// buffer. The filter's own state changes and connections follow the graph's
// rules (mediagraph/Base.h).
#pragma once

#include "mediagraph/Com.h"

#include <cstdint>

namespace vocalshift {

constexpr char kVocalshiftFile[] = "libVocalshift.so";
constexpr mg::Guid CLSID_Vocalshift = mg::guid("{42D96541-CCA9-4A93-967E-42A2F68E028D}");

// The shift, in semitones: -limit to +limit (limit from slot 8); 0 at creation.
constexpr float kDefaultSemitones = 0.0f;
// Slot 6, the cross-fade at a switch, in milliseconds.
constexpr int32_t kMinFadeMs = 5, kMaxFadeMs = 200, kDefaultFadeMs = 40;
// Slot 7, the reserve, in milliseconds: how much more than the engine's own
// start delay the shifted sound is held back, so that the engine's uneven
// output never leaves a buffer short. A buffer that would still come out
// short is completed with silence and the sound is held back by that much
// more from then on.
constexpr int32_t kMinReserveMs = 0, kMaxReserveMs = 100, kDefaultReserveMs = 15;
// Slot 8, the limit of the shift, in semitones either way.
constexpr int32_t kMinLimit = 1, kMaxLimit = 12, kDefaultLimit = 12;
// The input formats taken.
constexpr uint32_t kMinRate = 8000, kMaxRate = 96000;
constexpr uint16_t kMaxChannels = 2, kBitsPerSample = 16;

// The filter's controls. Results: mg::S_OK; mg::S_FALSE when the value was
// clamped into its range (and is used so); mg::E_INVALIDARG for a value that
// is not a number; mg::E_POINTER for a null out pointer.
struct IVocalTransform : mg::IUnknown {
    virtual mg::HRESULT Enable(int32_t on) = 0;                  // slot 3: non-zero switches on
    virtual mg::HRESULT IsEnabled(int32_t* on) = 0;              // slot 4: 1 on, 0 off
    virtual mg::HRESULT SetValue(float semitones) = 0;           // slot 5: the shift
    virtual mg::HRESULT SetFadeMs(int32_t milliseconds) = 0;     // slot 6: the cross-fade
    virtual mg::HRESULT SetReserveMs(int32_t milliseconds) = 0;  // slot 7: the reserve
    virtual mg::HRESULT SetLimit(int32_t semitones) = 0;         // slot 8: the limit; the value is clamped anew

protected:
    ~IVocalTransform() = default;
};
constexpr mg::Guid IID_IVocalTransform = mg::guid("{7A03E327-8035-4E38-918A-E1BA254D7594}");

}  // namespace vocalshift
