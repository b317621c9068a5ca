// The song-container source filter's own interface, and the ids the player
// needs to create the filter from its library (loaded by path; the library's
// "DllGetClassObject" hands out the class factory).
#pragma once

#include "mediagraph/Com.h"

#include <cstdint>

namespace feedsrc {

constexpr mg::Guid CLSID_Feedsrc = mg::guid("{538AD679-1E72-4DB7-B046-422055281698}");
constexpr mg::Guid IID_IFeedsrc = mg::guid("{E5F6502F-280A-4083-BE57-883E33F0DEF1}");
constexpr const char* kFeedsrcFilterName = "Feedsrc Filter 3.0";

// Thread contract: called from the graph's thread; each forwards to the
// filter's first pin (E_POINTER without it).
struct IFeedsrc : mg::IUnknown {
    // The language list's length in units, without its terminator.
    virtual mg::HRESULT GetLanguageListLength(int* length) = 0;
    // Copies the list ("code;" per audio stream) with its terminator.
    virtual mg::HRESULT GetLanguageList(char16_t* buffer) = 0;
    virtual mg::HRESULT IsMultiStream(uint8_t* flag) = 0;
    virtual mg::HRESULT SelectAudioStream(uint16_t streamNumber) = 0;
    // Needs both pins; sets the first pin's sample interval.
    virtual mg::HRESULT SetSampleInterval(int milliseconds) = 0;

protected:
    ~IFeedsrc() = default;
};

}  // namespace feedsrc
