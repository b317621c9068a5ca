// The main program's listener of the A/V facade: video windows and their
// frames, host-exchange notices, the singing reports as game events, video
// snapshots and the sentence grading with its script ("combo.js").
//
// Thread contract: main thread only. The facade delivers what its own
// threads produce from Av::IAv::update and calls the other slots inside the
// operations the states call.
#pragma once

#include "av/IAv.h"
#include "machine/GameDecls.h"
#include "machine/GameServices.h"
#include "store/RoomKinds.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHostLinkHelp;
class IGuiApplication;
class IGuiVideoWindow;
namespace comboscript {
class Script;
struct ScriptError;
}  // namespace comboscript

namespace Av {

// The frame header checks: a frame whose header breaks one is dropped
// before anything is copied or written.
constexpr uint64_t kMaxFrameBytes = 64u << 20;
// The bytes of one row of a bitmap (rows padded to four bytes) and of the
// whole picture, in 64 bits; false when the header is not a picture this
// program draws (width above 0, height not 0, 8, 24 or 32 bits, at most
// kMaxFrameBytes either way).
bool checkFrameHeader(const BitmapInfoHeader& header, uint64_t* rowBytes, uint64_t* imageBytes,
                      uint64_t* copyBytes);

// Writes `pixels` under `header` as a Windows bitmap at `path` (a zeroed
// palette for 8 bits). True when the whole file was written.
bool writeBitmapFile(const std::string& path, const uint8_t* pixels, const BitmapInfoHeader& header);

class CAvListener : public IGameAvListener {
public:
    // The grade script: its file in the current folder and its limit.
    static constexpr char kScriptFile[] = "combo.js";
    static constexpr size_t kScriptLimit = 2047;

    explicit CAvListener(IGuiApplication* gui = nullptr, IChat* chat = nullptr, CHostLinkHelp* channel = nullptr,
                         CGameInfo* gameInfo = nullptr);
    ~CAvListener() override;

    // ---- the facade's events ----
    void onOpenVj() override;
    void onOpenVj1() override;
    void onCloseVj() override;
    void onCloseVj1() override;
    void onVjVideoFrame(const uint8_t* pixels, BitmapInfo info) override;
    void onVjMuteState(bool muted) override;
    void onVjVideoState(bool on, bool force) override;
    void onVjFirstVideoFrame(const uint8_t* pixels, BitmapInfo info) override;
    void onSingerOpenVideo() override;
    void onSingerCloseVideo() override;
    void onSingerVideoFrame(const uint8_t* pixels, BitmapInfo info) override;
    void onSingerMuteState(bool muted) override;
    void onSingerVideoState(bool on, bool force) override;
    void onOriginState(bool on) override;
    void onSingerFirstVideoFrame(const uint8_t* pixels, BitmapInfo info) override;
    void onRealtimeGrade(int ms, const RealtimeGradeRecord* record, double value) override;
    void onSentenceGrade(const SentenceGradeRecord* record) override;
    void onTotalGrade(const float* total) override;
    void onRecvUserData(const UserDataBlock* block) override;
    void onGreenerOpenVideo() override;
    void onGreenerCloseVideo() override;
    void onSingerVideoFrameEx(const uint8_t* pixels, BitmapInfo info) override;
    void onSetupVideoFrame(const uint8_t* pixels, BitmapInfo info) override;
    void onPeerGradeValue(int value) override;
    void onPeerGradePair(const int* userAndValue) override;
    void onMicValue(int level) override;
    void onLoadSong() override;
    void onSingerPlayTime(int sequence) override;
    void onSingerMute() override;
    void onVolumeSpectrum(const uint8_t* levels) override;
    void onUserPitch(const RemoteLevelRecord* record) override;
    void onAudioCaptureState(int state) override;
    void onPrivateVjVideoFrame(int user, const uint8_t* pixels, BitmapInfo info) override;
    void onPrivateVjMuteState(int user, bool muted) override;
    void onPrivateVjVideoState(int user, bool on, bool force) override;
    void onPrivateVjFirstVideoFrame(const uint8_t* pixels, BitmapInfo info) override;
    void onPlaySongError(const std::string& message) override;
    void onListenerOption(int value) override;

    // ---- the game box's (IGameAvListener) ----
    bool facadeRunning() const override { return initialised; }
    void facadeStarted() override;
    void facadeEnded() override;

    // Loads the grade script once (the lobby's first initialisation).
    void runComboScript();
    // Writes a frame into the photo folder and tells the chat.
    void saveSnapshot(const uint8_t* pixels, const BitmapInfoHeader& header);

    bool hasScript() const { return m_script != nullptr; }
    const Net::_tNetSingScore& score() const { return m_score; }
    const std::vector<int16_t>& sentenceScores() const { return m_sentenceScores; }

    // The facade is running (frames and the camera preview need it).
    bool initialised = false;
    // The sentence grade kept for the next realtime grade: pending, its
    // level, its score and its seventh field.
    bool sentenceStarted = false;
    int32_t sentenceValue1 = 0;
    float sentenceValue2 = 0.0f;
    float sentenceValue3 = 0.0f;

    bool hostWindowOpen = false;
    bool singerWindowOpen = false;
    bool practiceWindowOpen = false;
    int32_t hostOverlay[4] = {};
    int32_t singerOverlay[4] = {};

private:
    // My room's kind (null outside a room kind the program opens).
    const rooms::RoomKind* roomKind() const;
    // The singer's video has a window of its own (the singer video window);
    // elsewhere it takes the host window.
    bool singerInOwnWindow() const;
    // The window that shows the singer's video by my room's kind (null
    // outside a room kind or without a GUI).
    IGuiVideoWindow* singerWindow() const;
    const Net::_tNetPlayerInfo* me() const;
    const Net::_tNetPlayerInfo* hostWindowUser() const;
    const Net::_tNetRoomPanelMicOrderInfo* singer() const;
    bool isSinger(int32_t user, bool withSecond) const;
    void showGradeValue(int32_t user, int value, bool withSecond);
    // A notice of a window opened or closed (kind 0).
    void postNotice(int32_t variant, const std::string& name);
    // A copy of the frame for the host (kind 1); `errorTag` names the log's
    // tag for a failed copy (null: no line).
    void postFrameCopy(const uint8_t* pixels, const BitmapInfoHeader& header, int32_t variant,
                       const char* errorTag);
    void logScriptError(const comboscript::ScriptError& error);
    // A failure of the script engine that is not a script error (no memory).
    void logUnhandledScriptFailure();
    void releaseScript();

    IGuiApplication* m_gui;
    IChat* m_chat;
    CHostLinkHelp* m_channel;
    CGameInfo* m_gameInfo;
    std::string m_snapshotPrefix;
    Net::_tNetSingScore m_score;
    int32_t m_scoredCount = 0;
    bool m_comboMode = false;
    bool m_listenerOption = false;
    std::unique_ptr<comboscript::Script> m_script;
    std::vector<int16_t> m_sentenceScores;
    SentenceGradeRecord m_sentence{};
};

}  // namespace Av
