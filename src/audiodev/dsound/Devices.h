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

// What the capture and the render device share: the stream, the ring of
// 100 blocks over it and the thread that moves blocks between the two.
// Thread contract: open, activate, deactivate and close on the owner's
// thread; run() on the device's own thread.
class RingDevice {
public:
    virtual ~RingDevice() = default;
    bool isOpen() const { return stream_ != nullptr; }
    // Stops the thread (flag, wake, join) and closes the stream.
    void close();

protected:
    bool openRing(AudioSystem& system, plat::audio::Direction direction, const char* name, const PcmFormat& format,
                  int blockFrames);
    // Starts the device's thread; it runs run() until close().
    void startThread();
    bool activate();
    void deactivate();
    // Waits until the device is active (true) or closing (false).
    bool awaitActive();
    // Waits a little after a device error, or until closing.
    void pauseAfterError();
    virtual void run() = 0;

    std::unique_ptr<PcmStream> stream_;
    PcmFormat format_;
    int blockFrames_ = 0;
    int blockBytes_ = 0;
    std::vector<uint8_t> ring_;
    std::atomic<bool> active_{false};
    std::mutex m_;  // the flags below; the render ring and its cursor
    std::condition_variable cv_;

private:
    std::thread thread_;
    bool quit_ = false;
};

// Capture: the capture thread reads the stream block by block into the ring,
// moving the capture cursor, and after each block hands out the blocks the
// cursor has passed to the recorder. The recorder is called on that thread.
class CaptureDevice : public RingDevice {
public:
    ~CaptureDevice() override { close(); }

    bool open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames);
    bool start() { return activate(); }
    void stop() { deactivate(); }
    void setRecorder(IRecorder* recorder) { recorder_.store(recorder); }

    // One notification with the capture cursor in block `cursor` (what the
    // capture thread does after each block it reads).
    void notify(int cursor);
    // Marks block `index` of the ring as filled (the capture thread after a
    // read; tests use it to stand for the card).
    void filled(int index);

private:
    void run() override;
    // Copies block `index` to the block buffer; false when it was not filled
    // since it was last handed out, or the index is outside the ring.
    bool readBlock(int index);

    std::vector<uint8_t> filled_;  // per block: written since handed out
    std::vector<uint8_t> block_;   // what the recorder receives
    BlockCursor cursor_;
    int writeBlock_ = 0;
    std::atomic<IRecorder*> recorder_{nullptr};
};

// Render: WriteOutputData puts blocks into the ring; the render thread plays
// the ring from the play cursor into the stream. Write on one thread at a
// time, not during open, start or close.
class RenderDevice : public RingDevice {
public:
    ~RenderDevice() override { close(); }

    bool open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames);
    bool start(int leadMs);
    void stop() { deactivate(); }
    bool playing() const { return active_.load(); }
    void write(const void* pcm, int frames);

    // The byte offset in the ring the play cursor is at.
    int playCursor();
    // The lead in bytes: the whole frames nearest above `leadMs` of audio.
    static int leadBytes(const PcmFormat& format, int leadMs);

private:
    void run() override;
    void writeBlock(int index, const void* pcm, int frames);

    std::vector<uint8_t> chunk_;  // the render thread's copy of what it plays
    int play_ = 0;                // play cursor, bytes; under m_
    bool firstWrite_ = true;
    int writeIndex_ = 0;
    int leadMs_ = 0;
};

}  // namespace soundport
