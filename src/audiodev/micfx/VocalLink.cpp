/*
 * Hosts the vocal-transform filter between two chain ends and runs captured buffers through it.
 * Loading makes the filter and its control interface, connecting joins its two pins to the ends
 * and allocates one reusable sample, and process pushes that sample in while a callback copies the
 * filter's output back over the caller's buffer. The target pointer ties the two together and is
 * set only for the length of a push. A failed load or connect leaves the link unconnected, and
 * process then leaves the sound untouched.
 */
#include "VocalLink.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>

namespace micfx {

using mg::HRESULT;
using mg::S_FALSE;
using mg::S_OK;

namespace {

// Gives an empty pointer when there is no filter, so connect can be called after a failed load.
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
    // The lookup inserts an empty entry for a new path. It is erased again if the file does not
    // open, so that a later load starts afresh.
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
    // A filter without its control interface is dropped as a whole, so loaded() never reports one
    // that cannot be steered.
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
    // The chain's two ends: the buffer before the effects goes in, the
    // filter's output comes back over it for the reverb.
    ends_ = mg::ComPtr<mg::ChainEnds>(new mg::ChainEnds(type, [this](const uint8_t* data, int32_t bytes) {
        // Output that arrives outside process has no target and is dropped. The smaller of the two
        // sizes is copied, so a longer output cannot run past the caller's buffer.
        if (target_)
            std::memcpy(target_, data, static_cast<size_t>(std::min(bytes, targetBytes_)));
    }));
    bytesPerSecond_ = format.bytesPerSecond();
    // Without a filter this link fails and so does the next, which prints both lines.
    const bool in = filter_ && ends_->source()->Connect(pinOf(filter_.get(), 0).get(), &type) == S_OK;
    if (!in)
        plat::debugOutput("ConnectFilters m_pGrabberOriginal, m_pVocalTransBaseFilter FAILED! \n");
    const bool out = in && pinOf(filter_.get(), 1)->Connect(ends_->sink(), nullptr) == S_OK;
    if (!out)
        plat::debugOutput("ConnectFilters m_pVocalTransBaseFilter, m_pDMOWrapper FAILED! \n");
    connected_ = in && out;
    // The input was linked but the output was not: both sides of the input link are undone, since
    // release disconnects pins only when the whole chain was connected.
    if (!connected_ && in) {
        ends_->source()->Disconnect();
        pinOf(filter_.get(), 0)->Disconnect();
    }
    if (connected_)
        sample_ = mg::MediaSample::create(bufferBytes);
    return connected_;
}

void VocalLink::run() {
    if (!connected_)
        return;
    // Each run counts its sample times from zero again.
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
    // The duration follows from the byte count: 3528 bytes at 176400 bytes per second are a
    // fiftieth of a second. The end becomes the next buffer's start, which leaves no gaps between
    // samples.
    const mg::RefTime end = next_ + static_cast<mg::RefTime>(bytes) * mg::kUnitsPerSecond / bytesPerSecond_;
    sample_->SetTime(&next_, &end);
    next_ = end;
    target_ = data;
    targetBytes_ = bytes;
    ends_->push(sample_.get());
    target_ = nullptr;
}

void VocalLink::release() {
    if (filter_) {
        // The filter is stopped before its pins are taken apart, and each link is undone from both
        // sides while filter and ends still exist.
        filter_->Stop();
        if (connected_) {
            pinOf(filter_.get(), 1)->Disconnect();
            ends_->sink()->Disconnect();
            pinOf(filter_.get(), 0)->Disconnect();
            ends_->source()->Disconnect();
        }
    }
    connected_ = false;
    sample_.reset();
    control_.reset();
    filter_.reset();
    ends_.reset();
}

}  // namespace micfx
