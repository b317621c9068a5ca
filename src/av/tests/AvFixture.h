// What the facade's tests share: a listener that writes down every event, a
// clock the test moves, and a facade on the real sound module (null sound
// devices) over the transport the test folder holds.
#pragma once

#include "AvClock.h"
#include "AvImpl.h"
#include "AvlinkRecorder.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace avtest {

// Every event as a line: its name and its arguments ("onVjMuteState 0").
class Events : public Av::IAvListener {
public:
    void onOpenVj() override { note("onOpenVj"); }
    void onOpenVj1() override { note("onOpenVj1"); }
    void onCloseVj() override { note("onCloseVj"); }
    void onCloseVj1() override { note("onCloseVj1"); }
    void onVjVideoFrame(const uint8_t* p, Av::BitmapInfo i) override { frame("onVjVideoFrame", p, i); }
    void onVjMuteState(bool m) override { note("onVjMuteState " + std::to_string(m)); }
    void onVjVideoState(bool on, bool b) override {
        note("onVjVideoState " + std::to_string(on) + " " + std::to_string(b));
    }
    void onVjFirstVideoFrame(const uint8_t* p, Av::BitmapInfo i) override { frame("onVjFirstVideoFrame", p, i); }
    void onSingerOpenVideo() override { note("onSingerOpenVideo"); }
    void onSingerCloseVideo() override { note("onSingerCloseVideo"); }
    void onSingerVideoFrame(const uint8_t* p, Av::BitmapInfo i) override { frame("onSingerVideoFrame", p, i); }
    void onSingerMuteState(bool m) override { note("onSingerMuteState " + std::to_string(m)); }
    void onSingerVideoState(bool on, bool b) override {
        note("onSingerVideoState " + std::to_string(on) + " " + std::to_string(b));
    }
    void onOriginState(bool on) override { note("onOriginState " + std::to_string(on)); }
    void onSingerFirstVideoFrame(const uint8_t* p, Av::BitmapInfo i) override {
        frame("onSingerFirstVideoFrame", p, i);
    }
    void onRealtimeGrade(int value, const Av::RealtimeGradeRecord* r, double) override {
        std::lock_guard<std::mutex> g(m);
        realtime.push_back(*r);
        lines.push_back("onRealtimeGrade " + std::to_string(value));
    }
    void onSentenceGrade(const Av::SentenceGradeRecord* r) override {
        std::lock_guard<std::mutex> g(m);
        sentences.push_back(*r);
        lines.push_back("onSentenceGrade");
    }
    void onTotalGrade(const float* a) override { note("onTotalGrade " + std::to_string(*a)); }
    void onRecvUserData(const Av::UserDataBlock* b) override {
        std::lock_guard<std::mutex> g(m);
        userData.push_back(*b);
        lines.push_back("onRecvUserData");
    }
    void onGreenerOpenVideo() override { note("onGreenerOpenVideo"); }
    void onGreenerCloseVideo() override { note("onGreenerCloseVideo"); }
    void onSingerVideoFrameEx(const uint8_t* p, Av::BitmapInfo i) override { frame("onSingerVideoFrameEx", p, i); }
    void onSetupVideoFrame(const uint8_t* p, Av::BitmapInfo i) override { frame("onSetupVideoFrame", p, i); }
    void onPeerGradeValue(int v) override { note("onPeerGradeValue " + std::to_string(v)); }
    void onPeerGradePair(const int* p) override {
        note("onPeerGradePair " + std::to_string(p[0]) + " " + std::to_string(p[1]));
    }
    void onMicValue(int l) override { note("onMicValue " + std::to_string(l)); }
    void onAudioCaptureState(int s) override { note("onAudioCaptureState " + std::to_string(s)); }
    void onLoadSong() override { note("onLoadSong"); }
    void onSingerPlayTime(int s) override { note("onSingerPlayTime " + std::to_string(s)); }
    void onSingerMute() override { note("onSingerMute"); }
    void onVolumeSpectrum(const uint8_t*) override { note("onVolumeSpectrum"); }
    void onUserPitch(const Av::RemoteLevelRecord* r) override {
        note("onUserPitch " + std::to_string(r->user) + " " + std::to_string(r->levels[0]) + ".." +
             std::to_string(r->levels[15]));
    }
    void onSetMixerGradeFirst(const char* n) override { note(std::string("onSetMixerGradeFirst ") + n); }
    void onPrivateVjVideoFrame(int u, const uint8_t* p, Av::BitmapInfo i) override {
        frame("onPrivateVjVideoFrame " + std::to_string(u), p, i);
    }
    void onPrivateVjMuteState(int u, bool m) override {
        note("onPrivateVjMuteState " + std::to_string(u) + " " + std::to_string(m));
    }
    void onPrivateVjVideoState(int u, bool on, bool b) override {
        note("onPrivateVjVideoState " + std::to_string(u) + " " + std::to_string(on) + " " + std::to_string(b));
    }
    void onPrivateVjFirstVideoFrame(const uint8_t* p, Av::BitmapInfo i) override {
        frame("onPrivateVjFirstVideoFrame", p, i);
    }
    void onPlaySongError(const std::string& text) override { note("onPlaySongError " + text); }
    void onListenerOption(int v) override { note("onListenerOption " + std::to_string(v)); }

    // The lines since the last take.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> g(m);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    std::mutex m;
    std::vector<std::string> lines;
    std::vector<Av::RealtimeGradeRecord> realtime;
    std::vector<Av::SentenceGradeRecord> sentences;
    std::vector<Av::UserDataBlock> userData;
    std::map<std::string, std::vector<uint8_t>> lastFrame;  // the pixels of each kind of frame event, the newest

private:
    void note(const std::string& line) {
        std::lock_guard<std::mutex> g(m);
        lines.push_back(line);
    }
    // A frame: its name, its first pixel byte and its size (its pixels kept).
    void frame(const std::string& name, const uint8_t* p, const Av::BitmapInfo& i) {
        note(name + " " + std::to_string(p[0]) + " " + std::to_string(i.header.width) + "x" +
             std::to_string(i.header.height));
        std::lock_guard<std::mutex> g(m);
        lastFrame[name].assign(
            p, p + static_cast<size_t>(i.header.width) * std::abs(i.header.height) * (i.header.bitCount / 8));
    }
};

// The tick and the calendar seconds, moved by the test.
class ManualClock final : public Av::AvClock {
public:
    uint32_t tickMs() override { return tick.load(); }
    int64_t calendarSeconds() override { return seconds.load(); }
    std::atomic<uint32_t> tick{100000};
    std::atomic<int64_t> seconds{1000};
};

// The recording transport beside the tests, as the sound module loaded it.
AvlinkRecorder& recorder();
// The status listener the transport was handed for its n-th object (1-based).
IAvStatusListener* transportListener(size_t object);
// The calls made on the n-th object, as "name arg".
std::vector<std::string> callsOn(size_t object);
// The room number in the n-th object's room record.
int32_t roomNumberOf(size_t object);

// A room's 13-word A/V parameters with the frame size given.
Av::AvBlock block(int width, int height, int32_t firstWord = 0);

// A facade on the real sound module with null sound devices, the test's
// clock and a recording logger.
class FacadeFixture : public ::testing::Test {
protected:
    void SetUp() override;  // the recorder reset, then the facade
    void TearDown() override;
    // The facade (made in SetUp unless the test makes it later).
    void make();
    // Enters room `roomId` as user `own` with the room parameter 55.
    void enter(int roomId = 7, int own = 1);

    testsupport::RecordingLog log;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Events events;
    std::unique_ptr<Av::CAvImpl> av;
    bool makeInSetUp = true;
    bool recordedTransport = true;  // the recording transport beside the tests, reset in SetUp
};

}  // namespace avtest
