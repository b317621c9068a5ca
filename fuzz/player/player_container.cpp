// A song container's bytes: recognised as the file would be, and a
// container's payload read by the media reader from the memory stream.
#include "AsfHeader.h"
#include "Container.h"
#include "MediaReader.h"
#include "Stream.h"
#include "platform/Sync.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Sink final : feedsrc::ReaderCallback {
    plat::Event opened{false, false};
    mg::HRESULT result = 0;
    void onStatus(feedsrc::ReaderStatus s, mg::HRESULT hr) override {
        if (s == feedsrc::ReaderStatus::Opened) {
            result = hr;
            opened.set();
        }
    }
    mg::HRESULT onSample(uint32_t, const uint8_t*, size_t, feedsrc::RefTime) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t head = size < feedsrc::kHeadBytes ? size : feedsrc::kHeadBytes;
    const uint8_t* trailer = size >= feedsrc::kTrailerBytes ? data + size - feedsrc::kTrailerBytes : data;
    feedsrc::ContainerInfo info = feedsrc::recognise(data, head, trailer, size);
    if (info.form != feedsrc::ContainerForm::None && !info.badLength) {
        if (info.payloadOffset > size || (info.complete && info.payloadOffset + info.payloadLength > size))
            std::abort();
    }
    // Whatever the container holds, its payload (or the bytes themselves)
    // goes through the stream and the reader, as a load would.
    const uint8_t* payload = data;
    size_t bytes = size;
    if (info.isContainer()) {
        payload = data + info.payloadOffset;
        bytes = static_cast<size_t>(std::min<uint64_t>(info.payloadLength, size - info.payloadOffset));
    }
    feedsrc::asfStreamLanguages(payload, bytes);
    feedsrc::AsfFileProperties props;
    feedsrc::asfFileProperties(payload, bytes, &props);
    auto* stream = new feedsrc::CStream(bytes, 4096);
    stream->AddRef();
    stream->append(payload, bytes, nullptr);
    stream->finish();
    {
        Sink sink;
        feedsrc::MediaReader reader;
        reader.openStream(stream, &sink);
        sink.opened.wait();
        feedsrc::ReaderHeader header;
        if (reader.header(&header) == 0) {
            for (uint32_t k = 0; k < reader.outputCount(); ++k) {
                mg::MediaType mt;
                reader.outputMediaType(k, &mt);
            }
            reader.profile();
        }
        reader.close();
    }
    stream->Release();
    return 0;
}
