// The song-container source filter: two output pins, one per audio stream
// of the song, each with its own reader, loaded together by Load.
#pragma once

#include "OutputPin.h"
#include "feedsrc/IFeedsrc.h"

#include <memory>

namespace feedsrc {

class CFeedsrc final : public mg::BaseFilter, public mg::IFileSourceFilter, public IFeedsrc {
public:
    explicit CFeedsrc(HRESULT* result);
    ~CFeedsrc() override;

    HRESULT QueryInterface(const mg::Guid& iid, void** out) override {
        return BaseFilter::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return BaseFilter::AddRef(); }
    uint32_t Release() override { return BaseFilter::Release(); }

    // IFileSourceFilter
    HRESULT Load(const char16_t* path, const mg::MediaType* type) override;
    HRESULT GetCurFile(std::u16string* path, mg::MediaType* type) override;

    // IFeedsrc
    HRESULT GetLanguageListLength(int* length) override;
    HRESULT GetLanguageList(char16_t* buffer) override;
    HRESULT IsMultiStream(uint8_t* flag) override;
    HRESULT SelectAudioStream(uint16_t streamNumber) override;
    HRESULT SetSampleInterval(int milliseconds) override;

    VskOutputPin* firstPin() { return pin1_.get(); }
    VskOutputPin* secondPin() { return pin2_.get(); }

protected:
    int pinCount() override { return (pin1_ ? 1 : 0) + (pin2_ ? 1 : 0); }
    mg::BasePin* pin(int index) override;
    HRESULT queryOther(const mg::Guid& iid, void** out) override;

private:
    std::unique_ptr<VskOutputPin> pin1_;
    std::unique_ptr<VskOutputPin> pin2_;
};

// The class factory "DllGetClassObject" hands out.
HRESULT getClassObject(const mg::Guid& clsid, const mg::Guid& iid, void** out);

}  // namespace feedsrc
