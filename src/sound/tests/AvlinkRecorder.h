// The recording fake of the A/V transport (built as libAvlink.so until the
// transport itself is built): every call on every transport object is
// written down, and the results the sound module relies on are set by the
// test. A test reaches the record through "avlinkRecorder" of the loaded
// library.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct AvlinkSent {
    int object;  // which transport object (numbered from 1 in creation order)
    std::vector<uint8_t> pcm;
    std::vector<uint8_t> record;
};

struct AvlinkCall {
    int object;
    std::string name;
    int arg = 0;
};

struct AvlinkInit {
    int object;
    void* listener;
    std::vector<uint8_t> room, video, audio;
};

struct AvlinkRecorder {
    std::mutex m;
    std::condition_variable cv;
    // What the transport answers.
    bool initResult = true;
    bool inputResult = true;  // InstertInput, DeleteInput, SetWaveIn, InstertOutput, DeleteOutput
    int sampleSize = 8192;    // GetInputAudioSampleSize
    int netRate = 0;
    // While set, SendAudio waits (at most 5 s) inside the transport, the way
    // a slow network would hold a send; sendsHeld counts the waiting ones.
    bool holdSends = false;
    int sendsHeld = 0;
    // What it was told.
    int created = 0;
    int released = 0;
    std::vector<AvlinkInit> inits;
    std::vector<AvlinkCall> calls;
    std::vector<AvlinkSent> sent;

    void reset() {
        std::lock_guard<std::mutex> g(m);
        initResult = inputResult = true;
        sampleSize = 8192;
        netRate = 0;
        holdSends = false;
        sendsHeld = 0;
        created = released = 0;
        inits.clear();
        calls.clear();
        sent.clear();
    }
    // Waits up to `ms` until at least `n` frames were sent.
    bool awaitSent(size_t n, int ms = 5000) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return sent.size() >= n; });
    }
    void hold(bool on) {
        {
            std::lock_guard<std::mutex> g(m);
            holdSends = on;
        }
        cv.notify_all();
    }
    // Waits up to `ms` until a send waits in the transport.
    bool awaitHeld(int ms = 5000) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return sendsHeld > 0; });
    }
    size_t sentCount() {
        std::lock_guard<std::mutex> g(m);
        return sent.size();
    }
    std::vector<AvlinkSent> sentFrames() {
        std::lock_guard<std::mutex> g(m);
        return sent;
    }
    std::vector<AvlinkCall> callList() {
        std::lock_guard<std::mutex> g(m);
        return calls;
    }
};

using AvlinkRecorderFn = AvlinkRecorder* (*)();
constexpr const char* kAvlinkRecorderSymbol = "avlinkRecorder";
