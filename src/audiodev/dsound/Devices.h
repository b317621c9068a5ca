// The capture and the render device of the host: each keeps a 100-block ring
// over a stream of the platform's sound devices, as a sound card's looping
// buffer with a capture or play cursor.
#pragma once

#include "BlockRing.h"
#include "platform/audio/AudioDevice.h"
#include "soundport/IVSTHost.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace soundport {

using plat::audio::AudioSystem;
using plat::audio::PcmFormat;
using plat::audio::PcmStream;

// Capture: the capture thread reads the stream block by block into the ring,
// moving the capture cursor, and after each block hands out the blocks the
// cursor has passed to the recorder. Thread contract: open, start, stop and
// close on the owner's thread; the recorder is called on the capture thread.
class CaptureDevice {
public:
    ~CaptureDevice() { close(); }

    bool open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames);
    void close();
    bool start();
    void stop();
    bool isOpen() const { return stream_ != nullptr; }
    void setRecorder(IRecorder* recorder) { recorder_.store(recorder); }

    // One notification with the capture cursor in block `cursor` (what the
    // capture thread does after each block it reads).
    void notify(int cursor);
    // Marks block `index` of the ring as filled (the capture thread after a
    // read; tests use it to stand for the card).
    void filled(int index);

private:
    void run();
    // Copies block `index` to the block buffer; false when it was not filled
    // since it was last handed out, or the index is outside the ring.
    bool readBlock(int index);

    std::unique_ptr<PcmStream> stream_;
    int blockBytes_ = 0;
    int blockFrames_ = 0;
    std::vector<uint8_t> ring_;
    std::vector<uint8_t> filled_;  // per block: written since handed out
    std::vector<uint8_t> block_;   // what the recorder receives
    BlockCursor cursor_;
    int writeBlock_ = 0;
    std::atomic<IRecorder*> recorder_{nullptr};

    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
    bool capturing_ = false;
};

// Render: WriteOutputData puts blocks into the ring; the render thread plays
// the ring from the play cursor into the stream. Thread contract: open,
// start, stop and close on the owner's thread; write on one thread at a time,
// not during the others.
class RenderDevice {
public:
    ~RenderDevice() { close(); }

    bool open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames);
    void close();
    bool start(int leadMs);
    void stop();
    bool isOpen() const { return stream_ != nullptr; }
    bool playing() const { return playing_.load(); }
    void write(const void* pcm, int frames);

    // The byte offset in the ring the play cursor is at.
    int playCursor();
    // The lead in bytes: the whole frames nearest above `leadMs` of audio.
    static int leadBytes(const PcmFormat& format, int leadMs);

private:
    void run();
    void writeBlock(int index, const void* pcm, int frames);

    std::unique_ptr<PcmStream> stream_;
    PcmFormat format_;
    int blockBytes_ = 0;
    int blockFrames_ = 0;
    std::vector<uint8_t> ring_;
    std::vector<uint8_t> chunk_;  // the render thread's copy of what it plays
    int play_ = 0;                // play cursor, bytes; under m_
    bool firstWrite_ = true;
    int writeIndex_ = 0;
    int leadMs_ = 0;
    std::atomic<bool> playing_{false};

    std::thread thread_;
    std::mutex m_;  // the ring and the play cursor; held only for copies
    std::condition_variable cv_;
    bool quit_ = false;
};

}  // namespace soundport
