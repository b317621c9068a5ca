/*
 * Reads a WAV file's samples into memory on the caller's thread, then starts a worker that writes
 * them to the default device block by block. Two flags link the sides: stop_ asks the worker to
 * end, playing_ tells whether it still runs. A new play joins the earlier worker first, since
 * assigning to a joinable std::thread would end the program.
 */
#include "SoundFile.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavFile.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace sonmod {

namespace {

constexpr int kBlockMs = 50;
constexpr size_t kHeadBytes = 4096;  // the header must begin the data chunk within it

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool SoundFilePlayer::play(const std::string& path) {
    stop();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::vector<uint8_t> head(kHeadBytes);
    const size_t got = std::fread(head.data(), 1, head.size(), file.get());
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    plat::audio::WavInfo info;
    if (size <= 0 || !plat::audio::parseWavHeader(head.data(), got, static_cast<uint64_t>(size), &info, nullptr))
        return false;
    std::vector<uint8_t> pcm(static_cast<size_t>(info.dataBytes));
    std::fseek(file.get(), static_cast<long>(info.dataOffset), SEEK_SET);
    // Samples cut short of the length the header gives are refused before a thread starts.
    if (std::fread(pcm.data(), 1, pcm.size(), file.get()) != pcm.size())
        return false;
    stop_.store(false);
    // Set before the thread starts, or the worker's closing false could be overwritten.
    playing_.store(true);
    thread_ = std::thread([this, pcm = std::move(pcm), format = info.format] {
        playOut(pcm, format);
        playing_.store(false);
    });
    return true;
}

void SoundFilePlayer::playOut(const std::vector<uint8_t>& pcm, const plat::audio::PcmFormat& format) {
    auto system = plat::audio::makeAudioSystem(plat::audio::AudioSettings::fromEnvironment());
    const int blockFrames = format.rate * kBlockMs / 1000;
    auto stream =
        system ? system->open(plat::audio::Direction::Playback, nullptr, format, blockFrames, nullptr) : nullptr;
    if (!stream || !stream->start())
        return;
    const size_t frameBytes = static_cast<size_t>(format.blockAlign());
    for (size_t at = 0; at + frameBytes <= pcm.size() && !stop_.load();) {
        // At 44100 Hz a full block is 44100 * 50 / 1000 = 2205 frames; the last one takes the
        // whole frames left.
        const size_t frames = std::min<size_t>(static_cast<size_t>(blockFrames), (pcm.size() - at) / frameBytes);
        if (stream->write(pcm.data() + at, static_cast<int>(frames)) <= 0)
            break;
        at += frames * frameBytes;
    }
    stream->stop();
}

void SoundFilePlayer::stop() {
    // The worker reads the flag between blocks, so the join waits out a write in progress.
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
}

}  // namespace sonmod
