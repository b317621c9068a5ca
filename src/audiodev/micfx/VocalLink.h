// The vocal-transform filter in the effect graph: created from its library
// file by its class factory, between the buffer before the effects and the
// reverb, each captured buffer passed through it in place.
#pragma once

#include "mediagraph/Base.h"
#include "platform/Library.h"
#include "platform/audio/PcmFormat.h"
#include "vocalshift/Vocalshift.h"

#include <map>
#include <memory>
#include <string>

namespace micfx {

// Filter libraries loaded by path, each once, kept until the graph object
// goes (after every filter made from them).
using FilterLibraries = std::map<std::string, std::unique_ptr<plat::Library>>;

// Thread contract: load, connect, run, stop and release on the thread that
// builds the graph; process on the streaming thread between run and stop.
class VocalLink {
public:
    VocalLink();
    ~VocalLink();
    VocalLink(const VocalLink&) = delete;
    VocalLink& operator=(const VocalLink&) = delete;

    // Creates the filter from the library at `path` and sets its controls
    // (fade 40 ms, reserve 15 ms, limit 8 semitones); false when the file,
    // its entry, the class or the control interface is missing.
    bool load(const std::string& path, FilterLibraries& libraries);
    bool loaded() const { return static_cast<bool>(filter_); }
    vocalshift::IVocalTransform* control() const { return control_.get(); }
    // Links the buffer before the effects to the filter's input and its
    // output onward, in that format and for buffers of `bufferBytes`; each
    // failing link prints its line. False when the chain has to go around
    // the filter.
    bool connect(const plat::audio::PcmFormat& format, int32_t bufferBytes);
    bool connected() const { return connected_; }
    void run();
    void stop();
    // `bytes` bytes of the connected format through the filter, in place.
    void process(uint8_t* data, int32_t bytes);
    // Disconnects and lets the filter go (its library stays).
    void release();

private:
    mg::ComPtr<mg::ChainEnds> ends_;
    mg::ComPtr<mg::IBaseFilter> filter_;
    mg::ComPtr<vocalshift::IVocalTransform> control_;
    mg::ComPtr<mg::MediaSample> sample_;
    bool connected_ = false;
    mg::RefTime next_ = 0;
    int bytesPerSecond_ = 0;
    uint8_t* target_ = nullptr;  // where the filter's output goes, during process
    int32_t targetBytes_ = 0;
};

}  // namespace micfx
