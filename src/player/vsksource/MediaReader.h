// The media reader the source pins decode through: it opens an ASF (or any
// file the demuxers know) by name or on the container's in-memory stream,
// decodes the selected audio stream to 16-bit PCM and hands the samples and
// its status changes to a callback on a delivery thread of its own.
//
// Outputs are the file's audio streams in order: output k is stream k + 1.
// Thread contract: the control calls come from one thread at a time (the
// pin's); the callback runs on the reader's thread.
#pragma once

#include "Stream.h"
#include "mediagraph/Filters.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace feedsrc {

using mg::RefTime;

enum class ReaderStatus { Opened, Started, Stopped, Closed, Eof, MissingCodec };

class ReaderCallback {
public:
    virtual void onStatus(ReaderStatus status, HRESULT result) = 0;
    // PCM of output `output`; an answer other than S_OK says the samples
    // were not all taken.
    virtual HRESULT onSample(uint32_t output, const uint8_t* data, size_t bytes, RefTime time) = 0;

protected:
    ~ReaderCallback() = default;
};

struct ReaderHeader {
    RefTime duration = 0;
    bool seekable = false;
    bool broadcast = false;
    bool hasAudio = false;
    bool hasImage = false;
    bool hasScript = false;
    bool hasVideo = false;
};

struct ReaderStream {
    bool audio = false;
    std::u16string language;
};

class MediaReader {
public:
    MediaReader();
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    // Opening ends with the status Opened (its result tells how it went).
    HRESULT open(const std::string& path, ReaderCallback* callback);
    HRESULT openStream(CStream* stream, ReaderCallback* callback);
    HRESULT close();               // then Closed
    HRESULT start(RefTime start);  // Started, the samples, then Eof
    HRESULT stop();                // Stopped
    // Makes a delivery that is under way end soon (before the stream is
    // closed under it); the next start() clears it.
    void interrupt();

    // Facts of the opened file (E_UNEXPECTED before it is open).
    HRESULT header(ReaderHeader* out);
    uint32_t outputCount();
    HRESULT outputMediaType(uint32_t output, mg::MediaType* type);
    std::vector<ReaderStream> profile();
    HRESULT setManualStreamSelection(bool manual);
    // Stream numbers from 1; false when there is no such stream.
    HRESULT setStreamSelected(uint16_t streamNumber, bool selected);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace feedsrc
