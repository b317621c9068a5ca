/*
 * Presents one song file to the player as a filter with two output pins and hands the pins out to
 * the graph. Load gives the same path to both pins in turn and succeeds only when each answers
 * S_OK; the file name and the language calls are answered by the first pin. The factory at the end
 * makes the filter for the exported entry point.
 */
#include "Feedsrc.h"

#include <atomic>
#include <new>

namespace feedsrc {

using mg::E_POINTER;
using mg::S_OK;

CFeedsrc::CFeedsrc(HRESULT* result) : BaseFilter(CLSID_Feedsrc) {
    HRESULT hr = S_OK;
    pin1_.reset(new (std::nothrow) VskOutputPin(this, 1, &hr));
    pin2_.reset(new (std::nothrow) VskOutputPin(this, 2, &hr));
    if (!pin1_ && !pin2_)
        hr = mg::E_OUTOFMEMORY;
    *result = hr;
}

CFeedsrc::~CFeedsrc() {
    // Stopping comes first, while both pins still exist and pin() and pinCount() still resolve to
    // this class.
    Stop();
    pin2_.reset();
    pin1_.reset();
}

mg::BasePin* CFeedsrc::pin(int index) {
    // With only the second pin there, pinCount() is 1 and index 0 has to reach that pin.
    if (index == 0)
        return pin1_ ? static_cast<mg::BasePin*>(pin1_.get()) : pin2_.get();
    return pin2_.get();
}

HRESULT CFeedsrc::queryOther(const mg::Guid& iid, void** out) {
    if (iid == mg::IID_IFileSourceFilter) {
        *out = static_cast<mg::IFileSourceFilter*>(this);
    } else if (iid == IID_IFeedsrc) {
        *out = static_cast<IFeedsrc*>(this);
    } else {
        *out = nullptr;
        return mg::E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// A pin that could not load its stream makes the whole load fail: the
// player then goes on to render the file another way.
HRESULT CFeedsrc::Load(const char16_t* path, const mg::MediaType*) {
    if (!pin1_)
        return E_POINTER;
    HRESULT first = pin1_->Load(path);
    if (!pin2_)
        return E_POINTER;
    HRESULT second = pin2_->Load(path);
    // A pin's Load can also answer 1, when its first copy falls short. That is no failure code, so
    // it is turned into E_FAIL here; otherwise the caller would take it for success.
    if (first != S_OK)
        return mg::failed(first) ? first : mg::E_FAIL;
    if (second != S_OK)
        return mg::failed(second) ? second : mg::E_FAIL;
    return S_OK;
}

HRESULT CFeedsrc::GetCurFile(std::u16string* path, mg::MediaType*) {
    if (!pin1_)
        return E_POINTER;
    if (!path)
        return E_POINTER;
    *path = pin1_->fileName();
    return S_OK;
}

HRESULT CFeedsrc::GetLanguageListLength(int* length) {
    return pin1_ ? pin1_->GetLanguageListLength(length) : E_POINTER;
}
HRESULT CFeedsrc::GetLanguageList(char16_t* buffer) { return pin1_ ? pin1_->GetLanguageList(buffer) : E_POINTER; }
HRESULT CFeedsrc::IsMultiStream(uint8_t* flag) { return pin1_ ? pin1_->IsMultiStream(flag) : E_POINTER; }
HRESULT CFeedsrc::SelectAudioStream(uint16_t n) { return pin1_ ? pin1_->SelectAudioStream(n) : E_POINTER; }

HRESULT CFeedsrc::SetSampleInterval(int milliseconds) {
    if (!pin1_ || !pin2_)
        return E_POINTER;
    return pin1_->SetSampleInterval(milliseconds);
}

HRESULT getClassObject(const mg::Guid& clsid, const mg::Guid& iid, void** out) {
    return mg::getFilterClassObject(
        CLSID_Feedsrc, [](HRESULT* hr) -> mg::IBaseFilter* { return new (std::nothrow) CFeedsrc(hr); }, clsid, iid,
        out);
}

}  // namespace feedsrc

extern "C" __attribute__((visibility("default"))) mg::HRESULT DllGetClassObject(const mg::Guid& clsid,
                                                                                const mg::Guid& iid, void** out) {
    return feedsrc::getClassObject(clsid, iid, out);
}
