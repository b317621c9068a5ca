// Stage state: a turn on the stage. On the singer's client it plays the
// accompaniment (or counts down free singing); on every other client it
// loads the song for the lyrics and shows the singer's video. Main thread
// only, like the whole stage machine.
#pragma once

#include "stage/SongStorage.h"
#include "stage/StateStage.h"

#include "renderer/IRenderer.h"

#include <cstdint>
#include <string>

class CStateStageSing : public StateMachine::Link<CStateStageSing, CStateStage> {
public:
    static constexpr int kStateId = 4;
    static constexpr char kStateName[] = "CStateStageSing";

    // The free-singing time of a turn: five minutes.
    static constexpr uint32_t kFreeSingingMs = 300000;
    // Sentence time without a grade before the warning.
    static constexpr uint32_t kNoGradeWarnMs = 3000;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetSingerMicInfo& mic);

    // ---- the turn ----
    void eventMainUpdate(uint32_t elapsedMs) override;
    void eventMainGetSingerMicState4Score(const Net::_tNetSingerMicInfo& mic,
                                          const Net::_tNetSingScore& score) override;
    void eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2,
                                           const Net::_tNetSingScore& score) override;
    void eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) override;
    void eventGuiSongOnRefresh(const std::string& dataPath) override;
    void eventNetPlayerLeaveRoom(int32_t userId, const std::string& text1, const std::string& text2) override;
    void eventNetAddOnMicTime(int32_t seconds) override;
    void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) override;
    void eventNetNetStatisticsMsg(int32_t userIdx, int32_t kind, int32_t unused, const std::string& text) override;

    // ---- the buttons of the singer-video window and the stage ----
    void eventGuiVideoPlayerOnClickedUpMic() override;
    void eventGuiVideoPlayerOnClickedDownMic() override;
    void eventGuiVideoPlayerOnClickedMute() override;
    void eventGuiVideoPlayerOnClickedVideo() override;
    void eventGuiStageOnClickedOrigin() override;
    void eventGuiStageOnClicked3() override;
    void eventGuiStageOnClicked4() override;
    void eventGuiMessageBoxOnClickBtnOK(int kind) override;
    void eventGuiConfirmDownMicDlgClickOkBtn() override;

    // ---- the A/V module's reports ----
    void eventAvRecvUserData(intptr_t block, intptr_t length) override;
    void eventAvRealtimeGrade(intptr_t first, intptr_t record, int third) override;
    void eventAvSentenceGrade(intptr_t record) override;
    // The total grade: the score to the server from the entry's owner, and
    // the result files (StateStageSing_Result.cpp).
    void eventAvTotalGrade(intptr_t score, intptr_t sentenceScores) override;
    void eventAvAudioCaptureState(bool failed) override;

    // Counts sentence time without a grade (`seconds` of it at the grade's
    // play time) and warns the singer after three seconds of it.
    virtual void warnNoGrade(float seconds, const RealtimeGradeInfo& grade);

    // The singer-video mute, kept for the process: every later turn of the
    // local user starts muted again while it is set.
    static bool s_singerMuteMemory;

private:
    bool isSinger(int32_t userId) const { return userId != 0 && userId == m_mic.player.playerIdx; }
    // The library's record of the entry's song (a copy), or false.
    bool findSong(bool queued, SongFileRecord& out);
    // Loads `song` (its data file `dataPath`) through the facade; the length
    // to the stage form and the path to the host. False when it did not load.
    bool loadForDisplay(const SongFileRecord& song, const std::string& dataPath);
    // Hands the loaded song to the lyrics renderer and shows the lyric view.
    void showLyrics(const SongFileRecord& song);
    void openSingerVideo(bool reopen);
    void setButtonStates();
    bool downMicAllowed();
    bool iAmOnHostMic();
    void prompt(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A file of the user's folder that was not written: logged, and told in
    // the chat when `told` is still false (it is then set).
    void tellUnwrittenOnce(bool& told, const char* what, const std::string& path);
    void showRemaining(uint32_t seconds);
    void sendZeroScore();
    void leaveTheMic();
    void postLayout();
    void startDownloadAgain();

    Net::_tNetSingerMicInfo m_mic;
    bool m_iAmSinger = false;
    bool m_freeSinging = false;
    uint32_t m_freeTimeLeftMs = kFreeSingingMs;
    bool m_freeTimeoutSent = false;
    bool m_layoutGame = true;
    bool m_exitDone = false;
    uint32_t m_noGradeMs = 0;
    bool m_muteReapplied = false;
    bool m_interpolation = false;
    std::u16string m_rendererName;
    // The lyric line the renderer was last told to draw (-1: none yet).
    int32_t m_lyricLine = -1;
    // The lines graded so far in this turn.
    int32_t m_linesGraded = 0;
};
