/*
 * Stands in for the A/V transport by writing what each transport object is told into one recorder
 * shared by the whole library. Control calls go through a common helper that logs object number,
 * name and one argument, while room set-up and audio frames are copied into lists of their own.
 * The recorder's mutex guards these lists, and its condition variable lets a test hold a send or
 * wait for one.
 */
#include "AvlinkRecorder.h"

#include "avlink/IAvlink.h"

#include <cstring>

namespace {

AvlinkRecorder g_recorder;

// Copies the block, so the record stays valid after the caller reuses its memory; a null pointer
// gives an empty vector.
std::vector<uint8_t> bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return p ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>();
}

class RecordingLink final : public IAvlink {
public:
    explicit RecordingLink(int id) : id_(id) {}

    bool SetWaveIn(int value) override { return note("SetWaveIn", value, g_recorder.inputResult); }
    // Both entries are added under one lock, so a test never sees the set-up data without its
    // call. It locks directly because `note` takes the same non-recursive mutex.
    bool Init(IAvStatusListener* listener, const void* room, const void* video, const void* audio) override {
        std::lock_guard<std::mutex> g(g_recorder.m);
        g_recorder.inits.push_back({id_, listener, bytes(room, avlink::kRoomRecordBytes),
                                    bytes(video, avlink::kVideoBlockBytes),
                                    bytes(audio, avlink::kAudioBlockBytes)});
        g_recorder.calls.push_back({id_, "Init", 0});
        return g_recorder.initResult;
    }
    void SwitchServer(const void*) override { note("SwitchServer", 0, true); }
    void SetParamA(int v) override { note("SetParamA", v, true); }
    void SetParamB(int v) override { note("SetParamB", v, true); }
    int GetNetRate() override {
        note("GetNetRate", 0, true);
        std::lock_guard<std::mutex> g(g_recorder.m);
        return g_recorder.netRate;
    }
    bool InstertInput() override { return note("InstertInput", 0, g_recorder.inputResult); }
    bool DeleteInput() override { return note("DeleteInput", 0, g_recorder.inputResult); }
    bool InstertOutput(int user) override { return note("InstertOutput", user, g_recorder.inputResult); }
    bool DeleteOutput(int user) override { return note("DeleteOutput", user, g_recorder.inputResult); }
    void EnableInputVideo(int on) override { note("EnableInputVideo", on, true); }
    void EnableInputAudio(int on) override { note("EnableInputAudio", on, true); }
    // Only the user index is logged here and in EnableOutputAudio; the on/off value is not kept.
    void EnableOutputVideo(int user, int) override { note("EnableOutputVideo", user, true); }
    void EnableOutputAudio(int user, int) override { note("EnableOutputAudio", user, true); }
    int GetInputAudioSampleSize() override {
        std::lock_guard<std::mutex> g(g_recorder.m);
        return g_recorder.sampleSize;
    }
    bool SendAudio(const void* pcm, int length, const void* record, int recordBytes) override {
        {
            std::unique_lock<std::mutex> g(g_recorder.m);
            if (g_recorder.holdSends) {
                ++g_recorder.sendsHeld;
                g_recorder.cv.notify_all();
                // Waiting releases the mutex, so the test can still read the record or call
                // `hold(false)`. After 5 s the send goes on regardless.
                g_recorder.cv.wait_for(g, std::chrono::seconds(5), [] { return !g_recorder.holdSends; });
                --g_recorder.sendsHeld;
            }
            // Added after the wait: a held frame counts in `sendsHeld`, not yet in `sent`.
            g_recorder.sent.push_back(
                {id_, bytes(pcm, static_cast<size_t>(length)), bytes(record, static_cast<size_t>(recordBytes))});
        }
        g_recorder.cv.notify_all();
        return true;
    }
    void Close() override { note("Close", 0, true); }
    void Release() override {
        note("Release", 0, true);
        {
            std::lock_guard<std::mutex> g(g_recorder.m);
            ++g_recorder.released;
        }
        delete this;
    }
    void SetOption(uint8_t option) override { note("SetOption", option, true); }

private:
    bool note(const char* name, int arg, bool result) {
        std::lock_guard<std::mutex> g(g_recorder.m);
        g_recorder.calls.push_back({id_, name, arg});
        return result;
    }
    int id_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IAvlink* CreateAvlinkObject() {
    int id;
    {
        std::lock_guard<std::mutex> g(g_recorder.m);
        // Incremented before use, so the first object is 1; after `reset()` numbering starts at 1
        // again.
        id = ++g_recorder.created;
    }
    return new RecordingLink(id);
}

extern "C" __attribute__((visibility("default"))) AvlinkRecorder* avlinkRecorder() { return &g_recorder; }
