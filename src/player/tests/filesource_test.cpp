// The file source's streaming thread against the real decoder, sample
// grabber and audio renderer of the graph, on the null device held by a
// clock that stands still.
#include "PlayerTesting.h"
#include "engine/FfmpegFilters.h"
#include "engine/FilterGraph.h"
#include "engine/Interfaces.h"

#include <gtest/gtest.h>

#include <mutex>

namespace player {
namespace {

using mg::ComPtr;
using testing::TempDir;

// Counts the buffers the grabber hands over.
class CountingCallback final : public ISampleGrabberCB {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (iid != IID_ISampleGrabberCB && iid != mg::IID_IUnknown)
            return mg::E_NOINTERFACE;
        *out = static_cast<ISampleGrabberCB*>(this);
        return mg::S_OK;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT SampleCB(double, mg::IMediaSample*) override { return mg::S_OK; }
    HRESULT BufferCB(double, uint8_t*, long) override {
        std::lock_guard<std::mutex> g(m_);
        ++buffers_;
        cv_.notify_all();
        return mg::S_OK;
    }
    int buffers() {
        std::lock_guard<std::mutex> g(m_);
        return buffers_;
    }
    bool awaitBuffers(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lk(m_);
        return cv_.wait_for(lk, limit, [&] { return buffers_ >= count; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int buffers_ = 0;
};

ComPtr<mg::IPin> pinOf(mg::IBaseFilter* f, int index) {
    ComPtr<mg::IPin> pin;
    EXPECT_EQ(f->GetPin(index, pin.put()), mg::S_OK);
    return pin;
}

// A renderer that stops while the rest of the chain runs (as it does first
// when a graph stops) turns the next buffer away; the source then ends its
// run instead of reading and decoding the song on for nothing.
TEST(FileSource, ItsRunEndsWhenEveryChainTurnsSamplesAway) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 20.0);
    auto pace = std::make_shared<plat::audio::ManualPace>();
    setAudioSystem(plat::audio::makeNullSystem(pace));
    {
        FilterGraph graph;
        ComPtr<mg::IBaseFilter> source, decoder, grabber, renderer;
        ASSERT_EQ(createFileSource(source.put()), mg::S_OK);
        ASSERT_EQ(createAudioDecoder(decoder.put()), mg::S_OK);
        ASSERT_EQ(createSampleGrabber(grabber.put()), mg::S_OK);
        ASSERT_EQ(createDefaultAudioRenderer(renderer.put()), mg::S_OK);
        const std::u16string path(song.begin(), song.end());
        ASSERT_EQ(source.as<mg::IFileSourceFilter>(mg::IID_IFileSourceFilter)->Load(path.c_str(), nullptr),
                  mg::S_OK);
        CountingCallback callback;
        ASSERT_EQ(grabber.as<ISampleGrabber>(IID_ISampleGrabber)->SetCallback(&callback, 1), mg::S_OK);
        ASSERT_EQ(graph.AddFilter(source.get(), "source"), mg::S_OK);
        ASSERT_EQ(graph.AddFilter(decoder.get(), "decoder"), mg::S_OK);
        ASSERT_EQ(graph.AddFilter(grabber.get(), "grabber"), mg::S_OK);
        ASSERT_EQ(graph.AddFilter(renderer.get(), "renderer"), mg::S_OK);
        ASSERT_EQ(graph.ConnectDirect(pinOf(source.get(), 0).get(), pinOf(decoder.get(), 0).get(), nullptr),
                  mg::S_OK);
        ASSERT_EQ(graph.ConnectDirect(pinOf(decoder.get(), 1).get(), pinOf(grabber.get(), 0).get(), nullptr),
                  mg::S_OK);
        ASSERT_EQ(graph.ConnectDirect(pinOf(grabber.get(), 1).get(), pinOf(renderer.get(), 0).get(), nullptr),
                  mg::S_OK);

        ASSERT_TRUE(mg::succeeded(graph.Run()));
        // The device has taken its buffer's worth and the streaming thread
        // waits in the renderer's write.
        ASSERT_TRUE(pace->awaitWaits(1));
        const int before = callback.buffers();
        ASSERT_GT(before, 0);
        EXPECT_EQ(renderer->Stop(), mg::S_OK);
        // The buffer the stopped device let go is followed by the one the
        // stopped renderer turns away, then no more: the song holds hundreds.
        ASSERT_TRUE(callback.awaitBuffers(before + 1));
        // A run that went on would decode the song into the grabber at full
        // speed, hundreds of buffers in this time.
        EXPECT_FALSE(callback.awaitBuffers(before + 3, std::chrono::milliseconds(200)));
        // Stopping the source waits for its run to end; had the run gone on,
        // it would have decoded into the grabber until then.
        EXPECT_EQ(source->Stop(), mg::S_OK);
        EXPECT_LE(callback.buffers(), before + 2);
        EXPECT_EQ(graph.Stop(), mg::S_OK);
    }
    setAudioSystem(nullptr);
}

// A song of two streams from the file source through the audio switch,
// each stream decoded: once the renderer and then the switch have stopped
// (a stopping graph stops them before the decoders and the source), both
// streams are turned away, the one not heard as well, and the source's run
// ends.
TEST(FileSource, ItsRunEndsWhenTheAudioSwitchStops) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "two.wma", mkvsk::Form::Asf, 20.0, {440, 660});
    auto pace = std::make_shared<plat::audio::ManualPace>();
    setAudioSystem(plat::audio::makeNullSystem(pace));
    {
        FilterGraph graph;
        ComPtr<mg::IBaseFilter> source, sw, renderer;
        ASSERT_EQ(createFileSource(source.put()), mg::S_OK);
        ASSERT_EQ(createAudioSwitch(sw.put()), mg::S_OK);
        ASSERT_EQ(createDefaultAudioRenderer(renderer.put()), mg::S_OK);
        const std::u16string path(song.begin(), song.end());
        ASSERT_EQ(source.as<mg::IFileSourceFilter>(mg::IID_IFileSourceFilter)->Load(path.c_str(), nullptr),
                  mg::S_OK);
        ASSERT_EQ(graph.AddFilter(source.get(), "source"), mg::S_OK);
        ASSERT_EQ(graph.AddFilter(sw.get(), "switch"), mg::S_OK);
        ASSERT_EQ(graph.AddFilter(renderer.get(), "renderer"), mg::S_OK);
        // Each stream: its decoder, then a grabber that counts its buffers.
        ComPtr<mg::IBaseFilter> decoders[2], grabbers[2];
        CountingCallback counts[2];
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(createAudioDecoder(decoders[k].put()), mg::S_OK);
            ASSERT_EQ(createSampleGrabber(grabbers[k].put()), mg::S_OK);
            ASSERT_EQ(grabbers[k].as<ISampleGrabber>(IID_ISampleGrabber)->SetCallback(&counts[k], 1), mg::S_OK);
            ASSERT_EQ(graph.AddFilter(decoders[k].get(), k ? "decoder 2" : "decoder 1"), mg::S_OK);
            ASSERT_EQ(graph.AddFilter(grabbers[k].get(), k ? "grabber 2" : "grabber 1"), mg::S_OK);
            ASSERT_EQ(
                graph.ConnectDirect(pinOf(source.get(), k).get(), pinOf(decoders[k].get(), 0).get(), nullptr),
                mg::S_OK);
            ASSERT_EQ(
                graph.ConnectDirect(pinOf(decoders[k].get(), 1).get(), pinOf(grabbers[k].get(), 0).get(), nullptr),
                mg::S_OK);
            ASSERT_EQ(graph.ConnectDirect(pinOf(grabbers[k].get(), 1).get(), pinOf(sw.get(), k).get(), nullptr),
                      mg::S_OK);
        }
        ASSERT_EQ(graph.ConnectDirect(pinOf(sw.get(), 2).get(), pinOf(renderer.get(), 0).get(), nullptr),
                  mg::S_OK);

        ASSERT_TRUE(mg::succeeded(graph.Run()));
        // The device takes a tenth of a second a turn until the stream not
        // heard has been decoded too (its packets follow the first one's).
        int64_t waits = 1;
        ASSERT_TRUE(pace->awaitWaits(waits));
        for (; counts[1].buffers() == 0 && waits < 50; ++waits) {
            pace->advanceUs(100000);
            ASSERT_TRUE(pace->awaitWaits(waits + 1));
        }
        ASSERT_GT(counts[0].buffers(), 0);
        ASSERT_GT(counts[1].buffers(), 0);
        EXPECT_EQ(renderer->Stop(), mg::S_OK);
        EXPECT_EQ(sw->Stop(), mg::S_OK);
        const int after[2] = {counts[0].buffers(), counts[1].buffers()};
        // A run that went on would decode both streams at full speed,
        // hundreds of buffers in this time; one may have been on its way.
        EXPECT_FALSE(counts[0].awaitBuffers(after[0] + 2, std::chrono::milliseconds(200)));
        EXPECT_LE(counts[1].buffers(), after[1] + 1);
        EXPECT_EQ(source->Stop(), mg::S_OK);
        EXPECT_EQ(graph.Stop(), mg::S_OK);
    }
    setAudioSystem(nullptr);
}

}  // namespace
}  // namespace player
