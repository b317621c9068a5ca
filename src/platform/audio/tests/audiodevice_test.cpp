/*
 * Tests WAV headers, the file and null devices, the settings read from the environment, and the
 * fixture mixer. The device tests choose a pace to suit their question: the free pace where only
 * the data matters, and a ManualPace where waiting itself is tested. In the latter a second thread
 * makes the blocking call, awaitWaits() confirms that it has reached its wait, and then the test
 * moves the clock or stops the stream. Files live in a TempDir made by each test that needs them.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/audio/FixtureMixer.h"
#include "platform/audio/WavFile.h"

#include "platform/audio/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

using audiotest::readFile;
using audiotest::TempDir;

using namespace plat::audio;

// The stream is closed on return, so the bytes are in the file before a device opens it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A WAV file of `frames` stereo 16-bit frames at 44100 Hz whose sample k is k.
std::vector<uint8_t> rampWav(int frames) {
    PcmFormat f;
    std::vector<uint8_t> bytes(kWavHeaderBytes + static_cast<size_t>(frames) * 4);
    makeWavHeader(f, static_cast<uint32_t>(frames * 4), bytes.data());
    // Two samples per frame, low byte first: sample 299 is stored as 0x2B, 0x01. A test can
    // therefore tell from a value which place in the file it came from.
    for (int k = 0; k < frames * 2; ++k) {
        bytes[kWavHeaderBytes + static_cast<size_t>(k) * 2] = static_cast<uint8_t>(k);
        bytes[kWavHeaderBytes + static_cast<size_t>(k) * 2 + 1] = static_cast<uint8_t>(k >> 8);
    }
    return bytes;
}

// Compares against bytes written out by hand, so that a mistake shared by the writer and the
// reader cannot hide. The data size 8192 is 0x2000, and the RIFF size is 36 more, 0x2024.
TEST(WavHeader, WriterBytesAreTheCanonicalHeader) {
    uint8_t h[kWavHeaderBytes];
    makeWavHeader(PcmFormat{2, 44100, 16}, 8192, h);
    const uint8_t expected[kWavHeaderBytes] = {'R',  'I',  'F', 'F', 0x24, 0x20, 0,   0,   'W', 'A',  'V', 'E',
                                               'f',  'm',  't', ' ', 16,   0,    0,   0,   1,   0,    2,   0,
                                               0x44, 0xAC, 0,   0,   0x10, 0xB1, 2,   0,  // 44100, 176400
                                               4,    0,    16,  0,   'd',  'a',  't', 'a', 0,   0x20, 0,   0};
    EXPECT_EQ(0, std::memcmp(h, expected, sizeof h));
}

// The buffer holds just the header, while fileSize claims the length of a whole file; the parser
// judges the data chunk by that number alone, so no case needs real samples.
TEST(WavHeader, ReaderCases) {
    PcmFormat f{1, 22050, 16};
    uint8_t canonical[kWavHeaderBytes];
    makeWavHeader(f, 100, canonical);
    // Each case starts from a fresh copy of the good header, so an edit shows its own effect and
    // does not carry over to the next case.
    auto make = [&](auto edit) {
        std::vector<uint8_t> b(canonical, canonical + kWavHeaderBytes);
        edit(b);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t fileSize;
        bool ok;
        uint64_t dataOffset, dataBytes;
    } cases[] = {
        {"canonical", make([](auto&) {}), 144, true, 44, 100},
        {"data cut at the file's end", make([](auto&) {}), 94, true, 44, 50},
        {"odd byte of a cut frame dropped", make([](auto&) {}), 95, true, 44, 50},
        {"size 0 runs to the end", make([](auto& b) { std::memset(&b[40], 0, 4); }), 1044, true, 44, 1000},
        {"size FFFFFFFF runs to the end", make([](auto& b) { std::memset(&b[40], 0xFF, 4); }), 64, true, 44, 20},
        {"not RIFF", make([](auto& b) { b[0] = 'X'; }), 144, false, 0, 0},
        {"float samples", make([](auto& b) { b[20] = 3; }), 144, false, 0, 0},
        {"block align wrong", make([](auto& b) { b[32] = 4; }), 144, false, 0, 0},
        {"12 bits", make([](auto& b) { b[34] = 12; }), 144, false, 0, 0},
        {"no channels", make([](auto& b) { b[22] = 0; }), 144, false, 0, 0},
        {"fmt chunk too short", make([](auto& b) { b[16] = 14; }), 144, false, 0, 0},
        {"cut inside the header", make([](auto& b) { b.resize(30); }), 30, false, 0, 0},
        {"chunk size past the end", make([](auto& b) {
             // The size becomes 0xFFFF. The fmt fields themselves are still readable, so the
             // refusal comes later: the next chunk would start at 20 + 65535 + 1 = 65556, past the
             // 44 bytes given, and no data chunk is found.
             b[16] = 0xFF;
             b[17] = 0xFF;
         }),
         144, false, 0, 0},
    };
    for (const auto& c : cases) {
        WavInfo info;
        std::string error;
        bool ok = parseWavHeader(c.bytes.data(), c.bytes.size(), c.fileSize, &info, &error);
        EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
        // The results are compared only when success was both expected and reported, so a wrong
        // verdict gives one failure and not several.
        if (ok && c.ok) {
            EXPECT_EQ(info.dataOffset, c.dataOffset) << c.name;
            EXPECT_EQ(info.dataBytes, c.dataBytes) << c.name;
            EXPECT_EQ(info.format, f) << c.name;
        }
        if (!ok) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
}

// The LIST chunk goes between the fmt chunk, which ends at byte 36, and the data chunk. Its 8-byte
// head, 3 bytes and pad byte put the data head at 48 and the samples at 56. Without the pad byte
// the reader would look for the next chunk at 47 and miss it.
TEST(WavHeader, SkipsOtherChunksIncludingPaddedOnes) {
    PcmFormat f;
    uint8_t h[kWavHeaderBytes];
    makeWavHeader(f, 4, h);
    std::vector<uint8_t> b(h, h + 36);
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, one pad byte
    b.insert(b.end(), list, list + sizeof list);
    b.insert(b.end(), h + 36, h + 44);
    b.insert(b.end(), 4, 0);
    WavInfo info;
    // Also passes a null `error`, which the parser has to accept.
    ASSERT_TRUE(parseWavHeader(b.data(), b.size(), b.size(), &info, nullptr));
    EXPECT_EQ(info.dataOffset, 56u);
    EXPECT_EQ(info.dataBytes, 4u);
}

// The file holds 150 frames and the blocks are 100, so the second block is half file and half
// silence.
TEST(FileDevice, CapturePlaysTheWavInBlocksAtItsPaceThenSilence) {
    TempDir dir;
    writeFile(dir.file("in.wav"), rampWav(150));
    auto pace = std::make_shared<ManualPace>();
    auto sys = makeFileSystem(dir.file("in.wav"), "", pace);
    ASSERT_EQ(sys->devices(Direction::Capture).size(), 1u);
    std::string error;
    // The unknown name does not fail: the device of the configured file is opened in its place.
    auto s = sys->open(Direction::Capture, "no such device", PcmFormat{}, 100, &error);
    ASSERT_TRUE(s) << error;
    ASSERT_TRUE(s->start());
    std::vector<int16_t> block(200);
    // The clock stands at 0, so this read blocks until the test advances it and needs a thread of
    // its own.
    std::thread reader([&] { EXPECT_EQ(s->read(block.data(), 100), 100); });
    ASSERT_TRUE(pace->awaitWaits(1));  // nothing before its time
    // 100 frames at 44100 Hz take 2267 whole microseconds; the extra one puts the clock just past
    // that deadline.
    pace->advanceUs(100 * 1000000 / 44100 + 1);
    reader.join();
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(block[static_cast<size_t>(k)], k) << k;
    // One second is far beyond the second block's deadline of about 4535 us, so the next read can
    // run on this thread without blocking.
    pace->advanceUs(1000000);
    ASSERT_EQ(s->read(block.data(), 100), 100);
    EXPECT_EQ(block[99], 299);  // the last of the file's 150 frames
    EXPECT_EQ(block[100], 0);   // then silence
    EXPECT_EQ(block[199], 0);
}

// The clock is never advanced, so nothing but stop() can end the read. It returns 0 and not -1,
// since a stopped stream is not an error.
TEST(FileDevice, StopEndsAWaitingRead) {
    TempDir dir;
    writeFile(dir.file("in.wav"), rampWav(10));
    auto pace = std::make_shared<ManualPace>();
    auto s =
        makeFileSystem(dir.file("in.wav"), "", pace)->open(Direction::Capture, nullptr, PcmFormat{}, 10, nullptr);
    ASSERT_TRUE(s && s->start());
    std::vector<int16_t> block(20);
    std::thread reader([&] { EXPECT_EQ(s->read(block.data(), 10), 0); });
    // Without this the stop could come before the read had begun, and the read would return 0
    // without ever having waited.
    ASSERT_TRUE(pace->awaitWaits(1));
    s->stop();
    reader.join();
    EXPECT_EQ(s->read(block.data(), 10), 0);  // stopped: nothing
}

// One frame is 2 bytes here, so 6 frames make 12 bytes of data and a file of 56. The write is
// longer than the block of 4 frames and still goes in whole.
TEST(FileDevice, PlaybackWritesAWavWithItsSizes) {
    TempDir dir;
    auto sys = makeFileSystem("", dir.file("out.wav"), freePace());
    std::string error;
    auto s = sys->open(Direction::Playback, "", PcmFormat{1, 8000, 16}, 4, &error);
    ASSERT_TRUE(s) << error;
    const int16_t samples[6] = {1, -1, 2, -2, 3, -3};
    EXPECT_EQ(s->write(samples, 6), 0);  // not started
    ASSERT_TRUE(s->start());
    EXPECT_EQ(s->write(samples, 6), 6);
    // The stream has to be gone before the file is read, because the test expects the final sizes
    // in the header.
    s.reset();
    auto bytes = readFile(dir.file("out.wav"));
    ASSERT_EQ(bytes.size(), kWavHeaderBytes + 12);
    WavInfo info;
    ASSERT_TRUE(parseWavHeader(bytes.data(), bytes.size(), bytes.size(), &info, nullptr));
    EXPECT_EQ(info.format, (PcmFormat{1, 8000, 16}));
    EXPECT_EQ(info.dataBytes, 12u);
    EXPECT_EQ(0, std::memcmp(bytes.data() + kWavHeaderBytes, samples, 12));
    uint8_t header[kWavHeaderBytes];
    makeWavHeader(PcmFormat{1, 8000, 16}, 12, header);
    EXPECT_EQ(0, std::memcmp(bytes.data(), header, kWavHeaderBytes));
}

// A block of 441 frames lasts 10000 us at 44100 Hz. The first two writes end at or before frame
// 882, the two blocks the device holds, so they return without asking the pace and can run on this
// thread.
TEST(FileDevice, PlaybackRunsTwoBlocksAheadOfItsPace) {
    TempDir dir;
    auto pace = std::make_shared<ManualPace>();
    auto s =
        makeFileSystem("", dir.file("out.wav"), pace)->open(Direction::Playback, "", PcmFormat{}, 441, nullptr);
    ASSERT_TRUE(s && s->start());
    std::vector<int16_t> block(882);
    EXPECT_EQ(s->write(block.data(), 441), 441);
    EXPECT_EQ(s->write(block.data(), 441), 441);
    // The third write ends at frame 1323, and 1323 - 882 = 441 gives it a deadline of 10000 us. It
    // is the first to reach the pace, so the wait counted below is its own.
    std::thread writer([&] { EXPECT_EQ(s->write(block.data(), 441), 441); });
    ASSERT_TRUE(pace->awaitWaits(1));  // the third block waits for the first to play
    pace->advanceUs(10000);
    writer.join();
}

// The messages are checked for the details a user needs: the format the file has, the rate that
// was asked for, and the path of a file that is missing.
TEST(FileDevice, WrongFormatOrMissingFileIsAClearError) {
    TempDir dir;
    writeFile(dir.file("in.wav"), rampWav(10));
    auto sys = makeFileSystem(dir.file("in.wav"), "", freePace());
    std::string error;
    EXPECT_FALSE(sys->open(Direction::Capture, nullptr, PcmFormat{2, 48000, 16}, 10, &error));
    EXPECT_NE(error.find("44100 Hz, 2 channels, 16 bits"), std::string::npos) << error;
    EXPECT_NE(error.find("48000 Hz"), std::string::npos) << error;
    // A missing file shows up when the device is opened; making the system with its path does not
    // fail.
    EXPECT_FALSE(makeFileSystem(dir.file("none.wav"), "", freePace())
                     ->open(Direction::Capture, nullptr, PcmFormat{}, 10, &error));
    EXPECT_NE(error.find("none.wav"), std::string::npos) << error;
    EXPECT_FALSE(sys->open(Direction::Playback, nullptr, PcmFormat{}, 10, &error));  // no playback file set
}

// Several capture files are several devices, each opened by its name; one
// whose file went is no longer listed.
TEST(FileDevice, SeveralCaptureFilesAreSeveralDevices) {
    TempDir dir;
    writeFile(dir.file("a.wav"), rampWav(10));
    writeFile(dir.file("b.wav"), rampWav(20));
    writeFile(dir.file("c.wav"), rampWav(30));
    // The paths are joined by colons into one setting, and their order decides the device names.
    auto sys =
        makeFileSystem(dir.file("a.wav") + ":" + dir.file("b.wav") + ":" + dir.file("c.wav"), "", freePace());
    std::vector<DeviceInfo> listed = sys->devices(Direction::Capture);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "WAV file in");
    EXPECT_EQ(listed[1].name, "WAV file in 2");
    EXPECT_EQ(listed[2].name, "WAV file in 3");
    EXPECT_EQ(listed[1].description, dir.file("b.wav"));
    EXPECT_TRUE(sys->devices(Direction::Playback).empty());

    std::string error;
    auto second = sys->open(Direction::Capture, "WAV file in 2", PcmFormat{}, 20, &error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->deviceName(), "WAV file in 2");
    // A name that is not known falls back to the first device. This differs from the case further
    // down, where a known name whose file is gone is an error.
    auto fallback = sys->open(Direction::Capture, "no such device", PcmFormat{}, 10, &error);
    ASSERT_TRUE(fallback) << error;
    EXPECT_EQ(fallback->deviceName(), "WAV file in");

    // Removes the middle file, so that a renumbering of the remaining devices would show.
    std::remove(dir.file("b.wav").c_str());
    listed = sys->devices(Direction::Capture);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].name, "WAV file in 3") << "the others keep their names";
    // The error names the lost file; recording from another file under this name would go
    // unnoticed by the caller.
    EXPECT_FALSE(sys->open(Direction::Capture, "WAV file in 2", PcmFormat{}, 10, &error));
    EXPECT_NE(error.find("b.wav"), std::string::npos) << error;
}

// The buffer starts with values other than silence, so the check proves that the read wrote to it.
// Unsigned 8-bit samples have their middle at 0x80, not 0.
TEST(NullDevice, SilenceInAndEverythingTaken) {
    auto sys = makeNullSystem(freePace());
    auto in = sys->open(Direction::Capture, "x", PcmFormat{1, 8000, 8}, 4, nullptr);
    ASSERT_TRUE(in && in->start());
    uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_EQ(in->read(b, 4), 4);
    EXPECT_EQ(b[0], 0x80);  // unsigned 8-bit silence
    EXPECT_EQ(b[3], 0x80);
    auto out = sys->open(Direction::Playback, nullptr, PcmFormat{}, 4, nullptr);
    ASSERT_TRUE(out && out->start());
    // One frame of 16-bit stereo is 4 bytes, exactly the size of b.
    EXPECT_EQ(out->write(b, 1), 1);
    // Reading from a playback stream is an error, -1, unlike the 0 of a stream that is stopped.
    EXPECT_EQ(out->read(b, 1), -1);
    EXPECT_EQ(sys->devices(Direction::Playback)[0].name, out->deviceName());
}

// Environment variables belong to the whole process, so the test removes those it set; otherwise
// later tests in the same run would see them.
TEST(AudioSettingsTest, TheEnvironmentPicksTheBackendFilesAndPace) {
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_IN", "/a.wav", 1);
    ::setenv("LUMENO_AUDIO_OUT", "/b.wav", 1);
    ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    AudioSettings s = AudioSettings::fromEnvironment();
    EXPECT_EQ(s.backend, AudioBackend::File);
    EXPECT_EQ(s.captureFile, "/a.wav");
    EXPECT_EQ(s.playbackFile, "/b.wav");
    ASSERT_TRUE(s.pace);
    EXPECT_EQ(s.pace->nowUs(), 0);  // the free pace stands at 0 and never waits
    ::setenv("LUMENO_AUDIO", "null", 1);
    ::setenv("LUMENO_AUDIO_PACE", "bogus", 1);
    // An unknown pace name still has to give a usable pace, not a null pointer.
    s = AudioSettings::fromEnvironment();
    EXPECT_EQ(s.backend, AudioBackend::Null);
    ASSERT_TRUE(s.pace);
    ::unsetenv("LUMENO_AUDIO");
    ::unsetenv("LUMENO_AUDIO_PACE");
    EXPECT_EQ(AudioSettings::fromEnvironment().backend, AudioBackend::Alsa);
    ::unsetenv("LUMENO_AUDIO_IN");
    ::unsetenv("LUMENO_AUDIO_OUT");
}

// Card 0 has one line with a volume, a dB range and a mute; card 1 has a selector and is the
// default for playback. The steps build on each other: the writes made in the middle are the
// events that are counted near the end.
TEST(FixtureMixerTest, ReadsCardsAndReportsEveryChange) {
    std::string error;
    auto mixer = FixtureMixer::fromText(
        "# two cards\n"
        "card \"USB 麦克风\"\n"
        "line capture mic \"麦克风\" vol=0..100:40 db=-2000..1000 mute=off ch=1\n"
        "card Onboard\n"
        "line capture dest Capture vol=0..31\n"
        "line capture mic \"Front Mic\" mute=on item=1\n"
        "selector Mic \"Front Mic\" selected=1\n"
        "default playback 1\n"
        "default capture 0\n",
        &error);
    ASSERT_TRUE(mixer) << error;
    auto cards = mixer->cards();
    ASSERT_EQ(cards.size(), 2u);
    // The fixture text is UTF-8, with three bytes for each of the Chinese characters; the name
    // comes back with two bytes for each.
    EXPECT_EQ(cards[0].name, "USB \xC2\xF3\xBF\xCB\xB7\xE7");  // the name in code page 936
    EXPECT_EQ(cards[1].selectorItems.size(), 2u);
    // The line's item=1 is the place of "Front Mic" in the selector, counted from 0.
    EXPECT_EQ(cards[1].lines[1].selectorItem, 1);
    EXPECT_EQ(mixer->defaultCard(MixerSide::Capture), 0);
    EXPECT_EQ(mixer->defaultCard(MixerSide::Playback), 1);
    long v = 0;
    ASSERT_TRUE(mixer->getDb(0, 0, 0, &v));
    EXPECT_EQ(v, -800);  // 40 of 0..100 over -20..10 dB
    // 1000 is the top of the dB range, so the raw value becomes the top of its own range, 100.
    ASSERT_TRUE(mixer->setDb(0, 0, -1, 1000));
    ASSERT_TRUE(mixer->getVolume(0, 0, 0, &v));
    EXPECT_EQ(v, 100);
    // The value is already 100 and stays there, yet this write is reported as an event of its own
    // below.
    EXPECT_TRUE(mixer->setVolume(0, 0, -1, 500));  // kept inside the range
    ASSERT_TRUE(mixer->getVolume(0, 0, 0, &v));
    EXPECT_EQ(v, 100);
    EXPECT_FALSE(mixer->getVolume(0, 0, 1, &v));  // one channel only
    int item = -1;
    ASSERT_TRUE(mixer->getSelected(1, &item));
    EXPECT_EQ(item, 1);
    EXPECT_FALSE(mixer->getSelected(0, &item));  // no selector
    // A second handle to the same mixer: a change made through it shows up in what `mixer`
    // reports.
    auto test = mixer->share();
    test->setDefaultCard(MixerSide::Capture, 1);
    std::vector<MixerEvent> events;
    ASSERT_TRUE(mixer->waitEvents(0, &events));
    ASSERT_EQ(events.size(), 3u);  // two volume writes, one default change
    EXPECT_EQ(events[0].kind, MixerEvent::Volume);
    EXPECT_EQ(events[0].line, 0);
    EXPECT_EQ(events[2].kind, MixerEvent::DefaultCard);
    EXPECT_EQ(mixer->defaultCard(MixerSide::Capture), 1);
    // waitEvents() appends, so old events would otherwise stay in the vector.
    events.clear();
    EXPECT_FALSE(mixer->waitEvents(0, &events));
    std::thread waker([&] { test->wake(); });
    // There is no time limit and no event is pending, so wake() alone can end this wait. The other
    // thread may call it before the wait has begun, and the test relies on such an early wake
    // still counting.
    EXPECT_FALSE(mixer->waitEvents(-1, &events));
    waker.join();
}

TEST(FixtureMixerTest, BadStatementsNameTheirLine) {
    std::string error;
    EXPECT_FALSE(FixtureMixer::fromText("card A\nline sideways mic M\n", &error));
    EXPECT_EQ(error, "line 2: unknown side sideways");
    EXPECT_FALSE(FixtureMixer::fromText("card A\nline capture mic M db=0..10\n", &error));
    EXPECT_EQ(error, "line 2: a dB range needs a raw range");
    EXPECT_FALSE(FixtureMixer::fromText("frobnicate\n", &error));
}

}  // namespace
