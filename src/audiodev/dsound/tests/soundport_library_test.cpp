// libSoundport.so as the sound module uses it, loaded by name, on the file
// devices: a spoken phrase played in as the microphone, each captured block
// written back out, at twenty times real time.
#include "platform/Library.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"
#include "soundport/IVSTHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

using audiotest::readFile;

// Copies every block and plays it back through the host.
class Echo : public IRecorder {
public:
    explicit Echo(IVSTHost* host) : host_(host) {}
    void OnOriginalMicData(const void* block, int bytes) override {
        host_->WriteOutputData(block, bytes / 4);
        std::lock_guard<std::mutex> g(m_);
        const auto* b = static_cast<const uint8_t*>(block);
        data_.insert(data_.end(), b, b + bytes);
        ++blocks_;
        cv_.notify_all();
    }
    bool awaitBlocks(int n) {
        std::unique_lock<std::mutex> g(m_);
        return cv_.wait_for(g, std::chrono::seconds(10), [&] { return blocks_ >= n; });
    }
    std::vector<uint8_t> data() {
        std::lock_guard<std::mutex> g(m_);
        return data_;
    }

private:
    IVSTHost* host_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<uint8_t> data_;
    int blocks_ = 0;
};

TEST(SoundportLibrary, ASpokenPhraseIsCapturedThroughTheFileDeviceAndPlayedBack) {
    audiotest::TempDir dir;
    const std::string speech = dir.file("speech.wav"), in = dir.file("in.wav"), out = dir.file("out.wav");
    if (std::system(("espeak-ng -w " + speech + " 'one two three four five six' 2>/dev/null").c_str()) != 0 ||
        std::system(("sox " + speech + " -r 44100 -c 2 -b 16 " + in + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "espeak-ng and sox make the test audio";
    }
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_IN", in.c_str(), 1);
    ::setenv("LUMENO_AUDIO_OUT", out.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "20", 1);

    plat::Library lib;
    ASSERT_TRUE(lib.open("Soundport")) << lib.error();
    auto create = lib.function<CreateVSTHostObjectFn>("CreateVSTHostObject");
    ASSERT_TRUE(create);
    IVSTHost* host = create();
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->Init(0.04644f, 2, 44100, 16, 0));
    DeviceNames* names = nullptr;
    ASSERT_EQ(host->GetInputDeviceList(&names), 0);
    ASSERT_EQ(names->count, 1);
    std::string inputName = names->names[0];
    Echo echo(host);
    ASSERT_TRUE(host->OpenInput(inputName.c_str(), &echo));
    ASSERT_TRUE(host->OpenOutput(nullptr));
    ASSERT_TRUE(host->StartOutput(100));
    ASSERT_TRUE(host->StartInput());
    const int kBlocks = 20;
    ASSERT_TRUE(echo.awaitBlocks(kBlocks));
    // The output plays behind the input: wait (at most 10 s) until some of
    // the sound has reached its file. The file grows by 3.5 MB a second
    // meanwhile, silence until the first echoed block comes (later on a
    // loaded machine): each look reads only what came since the last.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool heard = false;
    size_t soundBytes = 0;
    std::ifstream file;
    std::vector<char> piece(1 << 16);
    while (!heard && std::chrono::steady_clock::now() < deadline) {
        if (!file.is_open()) {
            file.open(out, std::ios::binary);
            file.seekg(static_cast<std::streamoff>(plat::audio::kWavHeaderBytes));
        }
        file.clear();  // the end of the file is not the end of the sound
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const std::streamsize got = file.gcount();
        soundBytes +=
            static_cast<size_t>(std::count_if(piece.begin(), piece.begin() + got, [](char b) { return b; }));
        heard = soundBytes > 8192;
        if (!heard && got < static_cast<std::streamsize>(piece.size()))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(heard) << "within 10 s, some of the played sound reached the output file";
    host->StopInput();
    host->CloseInput();
    host->StopOutput();
    host->CloseOutput();
    host->Release();

    // The first blocks are the file's, in order, from its second block on.
    auto wav = readFile(in);
    plat::audio::WavInfo info;
    ASSERT_TRUE(plat::audio::parseWavHeader(wav.data(), wav.size(), wav.size(), &info, nullptr));
    auto captured = echo.data();
    ASSERT_GE(captured.size(), static_cast<size_t>(kBlocks) * 8192);
    const uint8_t* samples = wav.data() + info.dataOffset;
    const size_t compared = static_cast<size_t>(kBlocks) * 8192;
    ASSERT_GE(info.dataBytes, 8192 + compared);
    EXPECT_EQ(0, std::memcmp(captured.data(), samples + 8192, compared));
    // What was played back is the captured sound, after the lead's silence.
    // A loaded machine may leave the device short of data (it plays silence
    // in between) or with too much (blocks are dropped): the played sound,
    // its silence taken out, starts as the captured sound does.
    auto played = readFile(out);
    ASSERT_GT(played.size(), plat::audio::kWavHeaderBytes + 17640);
    auto first =
        std::find_if(played.begin() + plat::audio::kWavHeaderBytes, played.end(), [](uint8_t b) { return b; });
    size_t silence = static_cast<size_t>(first - played.begin()) - plat::audio::kWavHeaderBytes;
    EXPECT_GE(silence, 17640u);
    auto sound = [](std::vector<uint8_t>::const_iterator from, std::vector<uint8_t>::const_iterator to) {
        std::vector<uint8_t> bytes;
        std::copy_if(from, to, std::back_inserter(bytes), [](uint8_t b) { return b != 0; });
        return bytes;
    };
    const std::vector<uint8_t> playedSound = sound(first, played.cend()),
                               capturedSound = sound(captured.cbegin(), captured.cend());
    const size_t kHead = 4096;
    ASSERT_GT(playedSound.size(), kHead);
    ASSERT_GT(capturedSound.size(), kHead);
    EXPECT_EQ(0, std::memcmp(playedSound.data(), capturedSound.data(), kHead));
}

}  // namespace
