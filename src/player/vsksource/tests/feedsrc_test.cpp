// The source filter as the player meets it: songs made by the test-song
// writer, loaded from files, their PCM collected by a sink filter and
// compared with what FFmpeg's own command decodes from the same payload.
#include "Feedsrc.h"
#include "PlayerTesting.h"
#include "VskWriter.h"
#include "mediagraph/Base.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace feedsrc {
namespace {

using player::testing::referencePcm;
using player::testing::TempDir;

// Turns each char into one UTF-16 unit without decoding, which is right for ASCII paths only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Collects what reaches it: sample sizes, times and the bytes.
class Sink final : public mg::BaseRenderer {
public:
    static constexpr mg::Guid kClsid = mg::guid("{5E7F0A10-0000-4000-8000-000000000001}");
    Sink() : BaseRenderer(kClsid, false) {}
    // Filled by render without a lock, so play copies these vectors only after both filters have
    // stopped. The sizes and times run in parallel, one entry per sample.
    std::vector<uint8_t> pcm;
    std::vector<int32_t> sizes;
    std::vector<mg::RefTime> starts, ends;
    plat::Event ended{true, false};

protected:
    HRESULT checkType(const mg::MediaType& type) override {
        // S_FALSE turns a type down, so a pin offering anything but audio does not connect.
        return type.majortype == mg::MEDIATYPE_Audio ? mg::S_OK : mg::S_FALSE;
    }
    HRESULT render(mg::IMediaSample* s) override {
        uint8_t* p = nullptr;
        s->GetPointer(&p);
        int32_t n = s->GetActualDataLength();
        pcm.insert(pcm.end(), p, p + n);
        sizes.push_back(n);
        // Starts at -1, which no sample here should carry, so that a time GetTime did not fill in
        // stands out in the lists.
        mg::RefTime a = -1, b = -1;
        s->GetTime(&a, &b);
        starts.push_back(a);
        ends.push_back(b);
        return mg::S_OK;
    }
};

// The graph's side of a filter's events, enough for the end of stream.
struct EventLog : mg::IFilterGraph {
    // Borrowed: play keeps the sink alive for as long as the filters can report here.
    Sink* sink = nullptr;
    // Atomic because an event may be reported from a streaming thread while the test's own thread
    // waits.
    std::atomic<int> aborts{0};
    void NotifyEvent(int32_t code, intptr_t, mg::IBaseFilter*) override {
        if (code == mg::EC_ERRORABORT)
            ++aborts;
        if (code == mg::EC_COMPLETE && sink)
            sink->ended.set();
    }
};

// Joins byte pairs in the machine's own order. An odd last byte is dropped, and memcpy avoids any
// demand on the bytes' alignment.
std::vector<int16_t> asSamples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

struct Played {
    int aborts = 0;  // the source's reports that the stream broke off
    std::vector<uint8_t> pcm;
    std::vector<int32_t> sizes;
    std::vector<mg::RefTime> starts, ends;
};

// Loads `path`, connects pin `pinIndex` to a sink, runs until the end.
// A `startAt` past 0 seeks the pin there before it runs.
Played play(const std::string& path, int pinIndex, std::function<void()> whilePlaying = nullptr,
            std::u16string* languages = nullptr, uint8_t* multi = nullptr, mg::RefTime startAt = 0) {
    Played out;
    // The checks in this function are EXPECT, not ASSERT, because ASSERT returns without a value
    // and so cannot be used in a function that returns one.
    HRESULT hr = mg::S_OK;
    mg::ComPtr<CFeedsrc> src(new CFeedsrc(&hr));
    EXPECT_EQ(hr, mg::S_OK);
    mg::ComPtr<Sink> sink(new Sink);
    EventLog log;
    log.sink = sink.get();
    src->JoinFilterGraph(&log, "src");
    sink->JoinFilterGraph(&log, "sink");
    EXPECT_EQ(src->Load(wide(path).c_str(), nullptr), mg::S_OK);
    if (languages) {
        int n = -1;
        EXPECT_EQ(src->GetLanguageListLength(&n), mg::S_OK);
        // The length leaves out the terminator but GetLanguageList writes it, hence n + 1 units
        // here and the cut back to n afterwards.
        std::u16string list(static_cast<size_t>(n + 1), u'\0');
        EXPECT_EQ(src->GetLanguageList(&list[0]), mg::S_OK);
        list.resize(static_cast<size_t>(n));
        *languages = list;
    }
    if (multi)
        src->IsMultiStream(multi);
    mg::ComPtr<mg::IPin> pinOut, in;
    src->GetPin(pinIndex, pinOut.put());
    sink->GetPin(0, in.put());
    hr = pinOut->Connect(in.get(), nullptr);
    EXPECT_EQ(hr, mg::S_OK);
    if (hr != mg::S_OK)
        return out;
    if (startAt > 0) {
        // The seek goes through the output pin, after it is connected and before anything runs, so
        // the first sample already comes from the new position. The null stop time with flags 0
        // leaves the end alone.
        mg::ComPtr<mg::IMediaSeeking> seeking = pinOut.as<mg::IMediaSeeking>(mg::IID_IMediaSeeking);
        EXPECT_TRUE(seeking);
        if (seeking)
            EXPECT_EQ(seeking->SetPositions(&startAt, mg::AM_SEEKING_AbsolutePositioning, nullptr, 0), mg::S_OK);
    }
    // The sink is paused and run before the source, so that it is ready to take samples when the
    // source starts to send them.
    sink->Pause();
    src->Pause();
    sink->Run(0);
    src->Run(0);
    // Runs on this thread before the wait for the end begins, so a callback with slow work must
    // start a thread of its own and its caller must join it.
    if (whilePlaying)
        whilePlaying();
    // At most 20 seconds. A timeout is noted as a failure, but the filters are still stopped and
    // taken apart below.
    EXPECT_TRUE(sink->ended.wait(20000));
    sink->Stop();
    src->Stop();
    out.aborts = log.aborts.load();
    out.pcm = sink->pcm;
    out.sizes = sink->sizes;
    out.starts = sink->starts;
    out.ends = sink->ends;
    pinOut->Disconnect();
    in->Disconnect();
    // The log is a local of this function, so both filters must let go of its address before it
    // returns.
    src->JoinFilterGraph(nullptr, "");
    sink->JoinFilterGraph(nullptr, "");
    return out;
}

mkvsk::SongSpec twoStreams(mkvsk::Form form, double seconds) {
    mkvsk::SongSpec spec;
    spec.seconds = seconds;
    spec.form = form;
    // Different tones, so that a pin playing the wrong stream fails the comparison with its
    // reference, and different languages, so that the order of the list can be checked.
    mkvsk::StreamSource a, b;
    a.toneHz = 440;
    a.language = "zh-cn";
    b.toneHz = 660;
    b.language = "en-us";
    spec.streams = {a, b};
    return spec;
}

// Encodes the song once and decodes the reference for each stream from the bare ASF. The three
// cases differ only in what is wrapped round the same payload, so all must match the same two
// references; plain ASF shows that the filter also plays a file with no container.
TEST(Feedsrc, BothFormsPlayEachStreamOnItsPinIn76MillisecondBuffers) {
    TempDir dir;
    mkvsk::SongSpec spec = twoStreams(mkvsk::Form::B, 0.4);
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    ASSERT_FALSE(asf.empty()) << error;
    const std::string asfPath = dir.file("song.asf");
    ASSERT_TRUE(mkvsk::writeFile(asfPath, asf, &error));
    const std::vector<int16_t> first = referencePcm(asfPath, 0);
    const std::vector<int16_t> second = referencePcm(asfPath, 1);

    struct Case {
        const char* name;
        mkvsk::Form form;
    } cases[] = {{"form A", mkvsk::Form::A}, {"form B", mkvsk::Form::B}, {"plain ASF", mkvsk::Form::Asf}};
    for (const Case& c : cases) {
        spec.form = c.form;
        const std::string path = dir.file("song.vsk");
        ASSERT_TRUE(mkvsk::writeFile(path, mkvsk::wrap(asf, spec), &error));
        std::u16string languages;
        uint8_t multi = 0;
        Played p1 = play(path, 0, nullptr, &languages, &multi);
        EXPECT_EQ(languages, u"zh-cn;en-us;") << c.name;
        // Two codes of 5 units and a semicolon each make 12. A terminator counted into the length
        // would make 13.
        EXPECT_EQ(languages.size(), 12u) << c.name;
        EXPECT_EQ(multi, 1) << c.name;
        ASSERT_FALSE(p1.sizes.empty()) << c.name;
        // 176400 × 76 / 1000 = 13406.4 → 13406 → a multiple of 4: 13404 bytes,
        // 759863 units of 100 ns each.
        EXPECT_EQ(p1.sizes[0], 13404) << c.name;
        EXPECT_EQ(p1.starts[0], 0) << c.name;
        EXPECT_EQ(p1.ends[0], 759863) << c.name;
        player::testing::expectPlayed(asSamples(p1.pcm), first, c.name);
        Played p2 = play(path, 1);
        player::testing::expectPlayed(asSamples(p2.pcm), second, c.name);
    }
}

// With one stream there is nothing for the second pin to choose, so both pins are compared with
// the same reference, and the list holds the single code with its semicolon.
TEST(Feedsrc, ASingleStreamSongPlaysOnBothPinsAndNamesItsLanguage) {
    TempDir dir;
    mkvsk::SongSpec spec;
    spec.seconds = 0.3;
    spec.streams.resize(1);
    spec.streams[0].language = "ru";
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    ASSERT_FALSE(asf.empty()) << error;
    ASSERT_TRUE(mkvsk::writeFile(dir.file("one.asf"), asf, &error));
    ASSERT_TRUE(mkvsk::writeFile(dir.file("one.vsk"), mkvsk::wrap(asf, spec), &error));
    const std::vector<int16_t> ref = referencePcm(dir.file("one.asf"), 0);
    std::u16string languages;
    // Neither 0 nor 1, so the 0 expected below proves that the call wrote the flag.
    uint8_t multi = 9;
    Played p1 = play(dir.file("one.vsk"), 0, nullptr, &languages, &multi);
    EXPECT_EQ(languages, u"ru;");
    EXPECT_EQ(multi, 0);
    player::testing::expectPlayed(asSamples(p1.pcm), ref, "pin 1");
    Played p2 = play(dir.file("one.vsk"), 1);
    player::testing::expectPlayed(asSamples(p2.pcm), ref, "pin 2 falls back to stream 1");
}

// The load sees a form B header whose length promises more than the file holds, so the filter has
// to follow the file as it grows. The pin must wait for the missing data without ending the song
// early.
TEST(Feedsrc, AFileCompletedWhilePlayingPlaysWhole) {
    TempDir dir;
    mkvsk::SongSpec spec = twoStreams(mkvsk::Form::B, 1.0);
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    ASSERT_FALSE(asf.empty()) << error;
    ASSERT_TRUE(mkvsk::writeFile(dir.file("song.asf"), asf, &error));
    const std::vector<int16_t> ref = referencePcm(dir.file("song.asf"), 0);
    const std::vector<uint8_t> whole = mkvsk::wrap(asf, spec);
    const std::string path = dir.file("growing.vsk");
    // The header and a third of the payload first; the rest while it plays.
    const size_t first = 104 + asf.size() / 3;
    ASSERT_TRUE(mkvsk::writeFile(path, std::vector<uint8_t>(whole.begin(), whole.begin() + first), &error));
    std::thread grower;
    // The callback only starts the thread, so that play can go on to wait for the end while the
    // file grows. What the thread refers to lives in this test, which joins it after play returns.
    Played p = play(path, 0, [&] {
        grower = std::thread([&] {
            std::FILE* f = std::fopen(path.c_str(), "ab");
            for (size_t at = first; at < whole.size(); at += 4000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                std::fwrite(whole.data() + at, 1, std::min<size_t>(4000, whole.size() - at), f);
                // Pushes the piece out of the stdio buffer, so that the filter sees the file grow
                // every 40 ms and not in larger, rarer steps.
                std::fflush(f);
            }
            std::fclose(f);
        });
    });
    grower.join();
    // On a loaded machine the pin may run dry between two appends (silence).
    player::testing::expectPlayedAcrossGaps(asSamples(p.pcm), ref, "grown file");
}

// The container declares its full length but holds half the payload, and nothing more is ever
// written. The filter must play what is there and then give up, but not while a writer still has
// the file open.
TEST(Feedsrc, AContainerCutShortEndsOnceNoOneWritesIt) {
    TempDir dir;
    const double seconds = 3.0;
    mkvsk::SongSpec spec = twoStreams(mkvsk::Form::B, seconds);
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    ASSERT_FALSE(asf.empty()) << error;
    const std::vector<uint8_t> whole = mkvsk::wrap(asf, spec);
    struct Case {
        const char* name;
        double heldOpenSeconds;  // a writer keeps the file open this long, writing nothing
    } cases[] = {{"nobody writes it", 0}, {"a writer holds it, then closes it", 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("cut.vsk");
        ASSERT_TRUE(mkvsk::writeFile(
            path, std::vector<uint8_t>(whole.begin(), whole.begin() + 104 + asf.size() / 2), &error));
        // Opened before play, so that the file already has a writer at the load. Closing it later
        // adds no bytes; only the open handle goes away.
        std::FILE* writer = c.heldOpenSeconds > 0 ? std::fopen(path.c_str(), "ab") : nullptr;
        std::thread closer;
        const auto start = std::chrono::steady_clock::now();
        Played p = play(path, 0, [&] {
            // With no writer no thread is started, which is why the join below asks joinable
            // first.
            if (writer)
                closer = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::duration<double>(c.heldOpenSeconds));
                    std::fclose(writer);
                });
        });
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (closer.joinable())
            closer.join();
        // The half that is there plays (silence fills the wait for more);
        // the end comes within the wait for growth after the last data (or
        // the writer's close), told once.
        const std::vector<int16_t> pcm = asSamples(p.pcm);
        // Counts the non-zero values of both channels and divides by 44100 * 2 per second, so the
        // silence played while waiting is left out. Half of 3 seconds is about 1.5, inside the
        // limits of 0.9 and 1.8.
        const double played =
            static_cast<double>(std::count_if(pcm.begin(), pcm.end(), [](int16_t v) { return v != 0; })) /
            (44100.0 * 2);
        EXPECT_GT(played, seconds * 0.3);
        EXPECT_LT(played, seconds * 0.6);
        EXPECT_GE(took, c.heldOpenSeconds);
        // For the held file this allows 2.5 + 2.0 = 4.5 seconds. The line above sets the lower
        // limit: the end may not come before the writer closes.
        EXPECT_LT(took, std::max(played, c.heldOpenSeconds) + 2.0);
        EXPECT_EQ(p.aborts, 1);
    }
}

// A payload of several read blocks (70 s at 128 kbit/s, 1.1 MB) is copied
// whole at the load: played from a second before its end it plays that
// second and ends where the song does, not broken off.
TEST(Feedsrc, ASongOfManyReadBlocksPlaysItsEndAfterASeek) {
    TempDir dir;
    mkvsk::SongSpec spec;
    spec.seconds = 70.0;
    spec.form = mkvsk::Form::B;
    spec.streams.resize(1);
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    // Guards the test itself: a payload that fits in one transfer would not exercise the repeated
    // copying.
    ASSERT_GT(asf.size(), kTransferBytes) << error;
    ASSERT_TRUE(mkvsk::writeFile(dir.file("long.vsk"), mkvsk::wrap(asf, spec), &error));
    // 69 of 70 seconds in the graph's time units, which leaves about one second to sound. An abort
    // count of 0 tells the song's real end from a stream that broke off.
    Played p = play(dir.file("long.vsk"), 0, nullptr, nullptr, nullptr, 69 * mg::kUnitsPerSecond);
    EXPECT_EQ(p.aborts, 0);
    const std::vector<int16_t> pcm = asSamples(p.pcm);
    const double sounding =
        static_cast<double>(std::count_if(pcm.begin(), pcm.end(), [](int16_t v) { return v != 0; })) /
        (44100.0 * 2);
    EXPECT_GT(sounding, 0.8);
    EXPECT_LT(sounding, 1.2);
}

TEST(Feedsrc, ABadLengthOrAMissingFileFailsTheLoad) {
    TempDir dir;
    mkvsk::SongSpec spec;
    spec.seconds = 0.2;
    spec.streams.resize(1);
    std::string error;
    std::vector<uint8_t> file = mkvsk::wrap(mkvsk::makeAsf(spec, &error), spec);
    // Replaces only the header at the front, so the negative length is what makes the load fail;
    // the rest of the file stays as it was written.
    std::vector<uint8_t> bad = mkvsk::formBHeader(spec, "-20");
    std::copy(bad.begin(), bad.end(), file.begin());
    ASSERT_TRUE(mkvsk::writeFile(dir.file("bad.vsk"), file, &error));
    HRESULT hr = mg::S_OK;
    mg::ComPtr<CFeedsrc> src(new CFeedsrc(&hr));
    EXPECT_EQ(src->Load(wide(dir.file("bad.vsk")).c_str(), nullptr), mg::VFW_E_INVALID_FILE_FORMAT);
    // The same filter is used again, so this also shows that a failed load leaves it able to take
    // another and report a different error.
    EXPECT_EQ(src->Load(wide(dir.file("missing.vsk")).c_str(), nullptr),
              mg::E_FAIL);  // the reader could not open it
    // The pins exist even with nothing loaded: the first one is handed out but has no media type
    // to offer. The sample interval can still be set, since that needs the pins and not a song.
    mg::ComPtr<mg::IPin> out;
    src->GetPin(0, out.put());
    mg::MediaType mt;
    EXPECT_NE(out->GetMediaType(0, &mt), mg::S_OK);
    EXPECT_EQ(src->SetSampleInterval(40), mg::S_OK);
}

TEST(Feedsrc, TheLibraryHandsOutItsFilterByClassId) {
    // Declared first and so destroyed last: the factory, filter and pin below run code from this
    // library and must be released while it is still loaded.
    plat::Library lib;
    ASSERT_TRUE(lib.open("Feedsrc")) << lib.error();
    auto get = lib.function<mg::GetClassObjectFn>("DllGetClassObject");
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(lib.symbol("DllRegisterServer"), nullptr);
    mg::ComPtr<mg::IClassFactory> factory;
    // Two refusals to keep apart: an unknown class id has no class here, while the right class id
    // asked for anything other than a factory gets E_NOINTERFACE.
    EXPECT_EQ(get(mg::IID_IUnknown, mg::IID_IClassFactory, factory.putVoid()), mg::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(get(CLSID_Feedsrc, mg::IID_IBaseFilter, factory.putVoid()), mg::E_NOINTERFACE);
    ASSERT_EQ(get(CLSID_Feedsrc, mg::IID_IClassFactory, factory.putVoid()), mg::S_OK);
    mg::ComPtr<mg::IBaseFilter> filter;
    ASSERT_EQ(factory->CreateInstance(nullptr, mg::IID_IBaseFilter, filter.putVoid()), mg::S_OK);
    auto source = filter.as<mg::IFileSourceFilter>(mg::IID_IFileSourceFilter);
    auto own = filter.as<IFeedsrc>(IID_IFeedsrc);
    EXPECT_TRUE(source && own);
    mg::ComPtr<mg::IPin> pin;
    int pins = 0;
    // Pins are counted by asking for index 0, 1 and so on until one is refused, so index 2 must
    // fail for the count to be 2.
    while (filter->GetPin(pins, pin.put()) == mg::S_OK)
        ++pins;
    EXPECT_EQ(pins, 2);
}

}  // namespace
}  // namespace feedsrc
