#include "VocalLink.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>

namespace micfx {

using mg::HRESULT;
using mg::S_FALSE;
using mg::S_OK;

// The chain's two ends around the filter: the pin that hands it the buffer
// before the effects, and the pin that takes its output back for the reverb.
class VocalLink::Ends final : public mg::BaseFilter {
public:
    explicit Ends(mg::MediaType type) : BaseFilter(mg::GUID_NULL), type_(std::move(type)), out_(this), in_(this) {}

    class Out final : public mg::BasePin {
    public:
        explicit Out(Ends* e) : BasePin(e, "Original", mg::PinDirection::Output), ends_(e) {}

    protected:
        HRESULT checkMediaType(const mg::MediaType& t) override {
            return t.majortype == ends_->type_.majortype && t.subtype == ends_->type_.subtype ? S_OK : S_FALSE;
        }
        HRESULT getMediaType(int position, mg::MediaType* t) override {
            if (position > 0)
                return mg::VFW_S_NO_MORE_ITEMS;
            *t = ends_->type_;
            return S_OK;
        }

    private:
        Ends* ends_;
    };

    class In final : public mg::BaseInputPin {
    public:
        explicit In(Ends* e) : BaseInputPin(e, "Effect"), ends_(e) {}
        // The filter's output, on the streaming thread inside process.
        HRESULT Receive(mg::IMediaSample* s) override {
            uint8_t* p = nullptr;
            if (!ends_->target_ || s->GetPointer(&p) != S_OK)
                return S_OK;
            const int32_t n = std::min(s->GetActualDataLength(), ends_->targetBytes_);
            std::memcpy(ends_->target_, p, static_cast<size_t>(n));
            return S_OK;
        }

    protected:
        HRESULT checkMediaType(const mg::MediaType& t) override {
            return t.majortype == ends_->type_.majortype && t.subtype == ends_->type_.subtype ? S_OK : S_FALSE;
        }

    private:
        Ends* ends_;
    };

    const mg::MediaType type_;
    Out out_;
    In in_;
    uint8_t* target_ = nullptr;  // where the filter's output goes, during process
    int32_t targetBytes_ = 0;

protected:
    int pinCount() override { return 2; }
    mg::BasePin* pin(int index) override {
        return index == 0 ? static_cast<mg::BasePin*>(&out_) : static_cast<mg::BasePin*>(&in_);
    }
};

namespace {

mg::ComPtr<mg::IPin> pinOf(mg::IBaseFilter* f, int index) {
    mg::ComPtr<mg::IPin> p;
    if (f)
        f->GetPin(index, p.put());
    return p;
}

}  // namespace

VocalLink::VocalLink() = default;
VocalLink::~VocalLink() { release(); }

bool VocalLink::load(const std::string& path, FilterLibraries& libraries) {
    release();
    auto& lib = libraries[path];
    if (!lib) {
        auto l = std::make_unique<plat::Library>();
        if (!l->open(path)) {
            libraries.erase(path);
            return false;
        }
        lib = std::move(l);
    }
    auto getClass = lib->function<mg::GetClassObjectFn>("DllGetClassObject");
    mg::ComPtr<mg::IClassFactory> factory;
    if (!getClass ||
        mg::failed(getClass(vocalshift::CLSID_Vocalshift, mg::IID_IClassFactory, factory.putVoid())) || !factory ||
        mg::failed(factory->CreateInstance(nullptr, mg::IID_IBaseFilter, filter_.putVoid())) || !filter_) {
        filter_.reset();
        return false;
    }
    control_ = filter_.as<vocalshift::IVocalTransform>(vocalshift::IID_IVocalTransform);
    if (!control_) {
        filter_.reset();
        return false;
    }
    constexpr int32_t kFadeMs = 40, kReserveMs = 15, kLimitSemitones = 8;
    control_->SetFadeMs(kFadeMs);
    control_->SetReserveMs(kReserveMs);
    control_->SetLimit(kLimitSemitones);
    return true;
}

bool VocalLink::connect(const plat::audio::PcmFormat& format, int32_t bufferBytes) {
    const mg::MediaType type =
        mg::pcmMediaType(mg::pcmFormat(static_cast<uint32_t>(format.rate), static_cast<uint16_t>(format.channels),
                                       static_cast<uint16_t>(format.bits)));
    ends_ = mg::ComPtr<Ends>(new Ends(type));
    bytesPerSecond_ = format.bytesPerSecond();
    const bool in = filter_ && ends_->out_.Connect(pinOf(filter_.get(), 0).get(), &type) == S_OK;
    if (!in)
        plat::debugOutput("ConnectFilters m_pGrabberOriginal, m_pVocalTransBaseFilter FAILED! \n");
    const bool out = in && pinOf(filter_.get(), 1)->Connect(&ends_->in_, nullptr) == S_OK;
    if (!out)
        plat::debugOutput("ConnectFilters m_pVocalTransBaseFilter, m_pDMOWrapper FAILED! \n");
    connected_ = in && out;
    if (!connected_ && in) {
        ends_->out_.Disconnect();
        pinOf(filter_.get(), 0)->Disconnect();
    }
    if (connected_)
        sample_ = mg::MediaSample::create(bufferBytes);
    return connected_;
}

void VocalLink::run() {
    if (!connected_)
        return;
    next_ = 0;
    filter_->Run(0);
}

void VocalLink::stop() {
    if (filter_)
        filter_->Stop();
}

void VocalLink::process(uint8_t* data, int32_t bytes) {
    if (!connected_ || bytes <= 0)
        return;
    sample_->resize(bytes);
    std::memcpy(sample_->data(), data, static_cast<size_t>(bytes));
    const mg::RefTime end = next_ + static_cast<mg::RefTime>(bytes) * mg::kUnitsPerSecond / bytesPerSecond_;
    sample_->SetTime(&next_, &end);
    next_ = end;
    ends_->target_ = data;
    ends_->targetBytes_ = bytes;
    ends_->out_.peer()->Receive(sample_.get());
    ends_->target_ = nullptr;
}

void VocalLink::release() {
    if (filter_) {
        filter_->Stop();
        if (connected_) {
            pinOf(filter_.get(), 1)->Disconnect();
            ends_->in_.Disconnect();
            pinOf(filter_.get(), 0)->Disconnect();
            ends_->out_.Disconnect();
        }
    }
    connected_ = false;
    sample_.reset();
    control_.reset();
    filter_.reset();
    ends_.reset();
}

}  // namespace micfx
