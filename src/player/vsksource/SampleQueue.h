// The ring of decoded PCM between the media reader's delivery thread (the
// writer, which waits while the ring is full) and a pin's streaming thread
// (the reader, which never waits).
//
// Thread contract: one writer and one reader; reset, stop and resize from the
// pin's control thread while neither is inside a call, or to end the wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace feedsrc {

class SampleQueue {
public:
    // Four seconds of audio of the format.
    static size_t sizeFor(int bitsPerSample, int channels, int samplesPerSecond) {
        return static_cast<size_t>(bitsPerSample / 8) * channels * samplesPerSecond * 4;
    }
    void resize(size_t bytes);
    size_t size() const { return buffer_.size(); }

    // Copies all of `data`, waiting for room; stops early when stopped.
    // Returns the bytes written.
    size_t write(const uint8_t* data, size_t bytes);
    // Takes up to `bytes`; 0 when empty or stopped.
    size_t read(uint8_t* out, size_t bytes);
    size_t fill();
    void reset();
    void stop();
    // Waits until the ring is full or stopped, or the writer said it has
    // written all (writerDone); false on time-out.
    bool waitFull(uint32_t ms);
    void writerDone();

private:
    size_t fillLocked() const;

    std::mutex m_;
    std::condition_variable spaceFreed_;
    std::condition_variable full_;
    bool fullSignal_ = false;
    std::vector<uint8_t> buffer_;
    bool stopped_ = false;
    size_t readPos_ = 0, writePos_ = 0;
    uint64_t readWraps_ = 0, writeWraps_ = 0;
};

}  // namespace feedsrc
