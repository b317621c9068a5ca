// Top state of a room's stage machine (the song on the stage) and its box.
//
// The machine runs on every client of the room: a granted microphone takes
// it from idle through loading into singing, the end of the turn back to
// idle with the result. Its events are the top state's virtual functions,
// in the order below; the default body of each is the top state's, the
// working states override those they handle. Main thread only.
#pragma once

#include "machine/GameBox.h"
#include "machine/GameDecls.h"
#include "machine/StateMachine.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <string>
#include <vector>

// Services borrowed from the game box; the stage box owns none of them.
struct StageBox {
    CHostLinkHelp* channel = nullptr;
    Net::INet* net = nullptr;
    IGuiApplication* gui = nullptr;
    CGameInfo* gameInfo = nullptr;
    ISongLibrary* guiSong = nullptr;
    Av::IAv* av = nullptr;
    IChat* chat = nullptr;
    IGiftfx* giftfx = nullptr;
    CPermissionManagerEx* permissions = nullptr;
    // The lyrics renderer was handed the song of the turn.
    bool rendererHasSong = false;
};

class CStateStage : public StateMachine::Link<CStateStage, StateMachine::TopBase<CStateStage>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 6;  // ids 0 (Root) to 5
    static constexpr char kStateName[] = "CStateStage";
    using Box = StageBox;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(CHostLinkHelp* channel);

    // ---- stage events, in slot order ----
    virtual void eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, ISongLibrary* guiSong,
                                Av::IAv* av, IChat* chat, IGiftfx* giftfx, CPermissionManagerEx* permissions);
    virtual void eventMainQuit();
    // The room's frame tick.
    virtual void eventMainUpdate(uint32_t elapsedMs) { (void)elapsedMs; }
    // The singer-mic record of a turn (state 1 on the microphone, 0 not),
    // for its purpose. Load, sing and off-mic come back from the game
    // machine, raised by this machine's own start and end of a turn.
    virtual void eventMainGetSingerMicState4GetMic(const Net::_tNetSingerMicInfo& mic);
    virtual void eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) { (void)mic; }
    virtual void eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) { (void)mic; }
    virtual void eventMainGetSingerMicState4Score(const Net::_tNetSingerMicInfo& mic,
                                                  const Net::_tNetSingScore& score) {
        (void)mic;
        (void)score;
    }
    virtual void eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1,
                                                   int32_t value2, const Net::_tNetSingScore& score);
    virtual void eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) { (void)mic; }
    // A song data file the library has just fetched.
    virtual void eventGuiSongOnRefresh(const std::string& dataPath) { (void)dataPath; }
    // The singer-video window's buttons.
    virtual void eventGuiVideoPlayerOnClickedUpMic() {}
    virtual void eventGuiVideoPlayerOnClickedDownMic() {}
    virtual void eventGuiVideoPlayerOnClickedMute() {}
    virtual void eventGuiVideoPlayerOnClickedVideo() {}
    virtual void eventGuiVideoPlayerOnClickedTakePic();
    // The stage form's buttons.
    virtual void eventGuiStageOnClickedOrigin() {}
    virtual void eventGuiStageOnClicked3() {}
    virtual void eventGuiStageOnClicked4() {}
    virtual void eventGuiSetupOnChangeSingSetting();
    // The answers to the message boxes the room passes on; by default an
    // answer closes the application's message box.
    virtual void eventGuiMessageBoxOnClickBtnOK(int kind);
    virtual void eventGuiMessageBoxOnClickBtnCancel(int kind);
    virtual void eventNetOnKickMicOrder(int32_t result, int32_t value, int32_t userId) {
        (void)result;
        (void)value;
        (void)userId;
    }
    virtual void eventNetPlayerLeaveRoom(int32_t userId, const std::string& text1, const std::string& text2) {
        (void)userId;
        (void)text1;
        (void)text2;
    }
    // The singer-mic-state transaction: started here, answered by the
    // state's arrival.
    virtual void eventNetPrepareGetMic();
    // A turn starts (every state alike): the two values are not used.
    virtual void eventNetOnGetMic(int32_t result, const std::string& text, const Net::_tNetSingerMicInfo& mic);
    // A turn ends: the singer, the two values of the release, the score.
    virtual void eventNetGiveupMic(int32_t singerIdx, int32_t value1, int32_t value2,
                                   const Net::_tNetSingScore& score);
    virtual void eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& mic);
    // What the room hands on of its A/V path: a network statistics text
    // with its classes, a new server list, and the singing reports of the
    // A/V module (their records pass through untouched: a user-data block
    // and its length, a real-time grade with the room's constant third
    // value, a sentence grade, the total score and grade); the capture
    // state. The states that play a song take up those they need.
    virtual void eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                          const std::string& text) {
        (void)userIdx;
        (void)upClass;
        (void)downClass;
        (void)text;
    }
    virtual void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) { (void)servers; }
    virtual void eventAvRecvUserData(intptr_t block, intptr_t length) {
        (void)block;
        (void)length;
    }
    virtual void eventAvRealtimeGrade(intptr_t first, intptr_t record, int third) {
        (void)first;
        (void)record;
        (void)third;
    }
    virtual void eventAvSentenceGrade(intptr_t record) { (void)record; }
    virtual void eventAvTotalGrade(intptr_t score, intptr_t record) {
        (void)score;
        (void)record;
    }
    virtual void eventAvAudioCaptureState(bool failed) { (void)failed; }
    virtual void eventGuiConfirmDownMicDlgClickOkBtn() {}
    virtual void eventGuiConfirmDownMicDlgClickCancelBtn() {}
    virtual void eventNetOnSetOnMicTime(int32_t value1, int32_t value2) {
        (void)value1;
        (void)value2;
    }
    virtual void eventNetAddOnMicTime(int32_t seconds) { (void)seconds; }
    // The stage form's seventh button.
    virtual void eventGuiStageOnClicked7(int a, int b, int c) {
        (void)a;
        (void)b;
        (void)c;
    }

protected:
    // The local user's id (0 without the network's data).
    int32_t myUserId();
};

using StageMachine = StateMachine::Machine<CStateStage>;

// Creates a room's stage machine, started with the game box's host-exchange
// object, and hands it the game box's services (the machine goes to idle).
StageMachine* startStageMachine(const GameBox* gameBox);

// Lets a running turn end (back to idle), then deletes the machine and
// clears the reference. Does nothing when there is none.
void stopStageMachine(StageMachine*& machine);
