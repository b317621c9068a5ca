// What every room shares: the room's stage machine, a reference on the
// download manager, the room's A/V servers with the loss samples that drive
// the automatic server switch, the mini-game and music-player bookkeeping,
// the per-frame room tick, and every handler the room kinds run alike. Entered
// only on the way into a room kind; each room kind's object carries its own
// copy of these members.
//
// A room kind derives from this state, hands its row of the room kinds
// (store/RoomKinds.h) through kind() and overrides only the handlers it runs
// its own way; a handler that two kinds would run alike belongs here, in the
// file of its area.
#pragma once

#include "lobby/StateLobbyNew.h"
#include "store/GuiRows.h"
#include "stage/StateStage.h"
#include "stage/StateVj.h"
#include "store/RoomKinds.h"

#include "av/IAv.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HttpDownloader {
class IManager;
}  // namespace HttpDownloader

// A room's A/V servers in server order.
using AvServerList = std::vector<Av::AvServerItem>;

class CStateRoomBaseNew : public StateMachine::Link<CStateRoomBaseNew, CStateLobbyNew> {
public:
    static constexpr int kStateId = 6;
    static constexpr char kStateName[] = "CStateRoomBaseNew";

    // Handlers are grouped by area, each area in a source file of its own
    // (StateRoomBaseNew_<Area>.cpp, the same areas as the room kinds'); a
    // new area adds its group below.

    // ---- lifecycle and the room tick (StateRoomBaseNew.cpp) ----
    ~CStateRoomBaseNew() override;
    void exit() override;
    void entry() override;
    using Link::init;
    // Run last by the room kinds' inits: the stage machine, the A/V server
    // list, the friends and the black list, my values, the clocks.
    void init(const AvServerList& servers, int32_t serverIndex);
    // The lobby's tick, the second beat, the switch hold-off, loss sampling
    // and the music player's hook.
    void eventMainUpdate(uint32_t elapsedMs) override;
    // The room record's A/V servers appended to `servers`.
    static void appendAvServers(const Net::_tNetRoomInfo& room, AvServerList& servers);

    // ---- leaving the room (StateRoomBaseNew_Leave.cpp) ----
    // The system menu's leave: the kind's box asks first.
    void eventGuiSystemMenuOnLeave() override;
    // The system menu's exit and the confirm box's OK: out of the room, the
    // lobby and the program.
    void eventGuiSystemMenuOnExitGame() override;
    void eventGuiMsgBoxConfirmOnClickBtnOK() override;
    void eventNetOnLogoutLobby(int reason, const char* message) override;
    // The part of the server's room logout both rooms run first.
    void eventNetOnLogoutRoom(int result, const std::string& text) override;

    // ---- the room's users: their chat lines (StateRoomBaseNew_Users.cpp) ----
    // A user came into the room: the arrival line, while the room announces
    // arrivals and the chat settings show them.
    void eventNetPlayerEnterRoom(const Net::_tNetPlayerInfo& player) override;
    // A user left (user id, his name, the text): the departure line under
    // the same conditions.
    void eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) override;
    // A user of the room hid (1) or showed himself (0): a forced departure or
    // arrival line.
    void eventNetRoomEnterLeave(int32_t userId, int32_t hidden) override;

    // ---- A/V servers (StateRoomBaseNew_AvServers.cpp) ----
    // A new list from the servers; the A/V facade's singing reports, the
    // capture state, the statistics and state texts, the stage's seventh
    // button: the room kinds alike (the statistics on the host video where
    // the kind says so).
    void eventAvAudioCaptureState(bool failed) override;
    void eventAvRealtimeGrade(intptr_t first, intptr_t record) override;
    void eventAvRecvUserData(intptr_t block, intptr_t length) override;
    void eventAvSentenceGrade(intptr_t record) override;
    void eventAvTotalGrade(intptr_t score, intptr_t record) override;
    void eventGuiStageOnClicked7(int a, int b, int c) override;
    void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) override;
    void eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                  const std::string& text) override;
    // A loss sample (mine, or the singer's or the holder's relayed): kept in
    // `samples` while it is bad, all samples dropped on a good one; enough
    // bad ones in a row judge the server in use, and each server has its
    // turn before the best other one is taken and a quiet time begins.
    void switchAvServer(std::vector<int32_t>& samples, int32_t loss);
    // A server picked by hand (the stage form's list, the host program).
    void eventGuiOnAvServItemClicked(int32_t index) override;
    // A new list from the servers (an empty one is ignored); the rooms
    // re-enter the A/V room when its first server is another.
    void replaceAvServerList(const std::vector<Net::_tNetAvServerInfo>& servers);
    // The upstream loss of the singer or the holder relayed to me.
    void eventNetBroadcastLossRate(int32_t userIdx, int32_t upLoss) override;
    // The plug-in's machine report: the network statistics report.
    void eventNetSetMissionReward2(const Net::_tNetMachineReport& report) override;
    void reportNetStatistics(const Net::_tNetMachineReport& report);
    // The server in use; no server (empty text, port 0) when the index is
    // outside the list.
    const std::string& currentAvServerAddress() const;
    uint16_t currentAvServerPort() const;

    // The figures of one statistics report and its three texts: the user's,
    // the XML report for the statistics service (its hardware text escaped
    // and cut so that the report and its Base64 body each fit 1023 bytes),
    // the short text for the server.
    struct NetStatistics {
        int32_t userIdx = 0;
        int32_t roomIdx = 0;
        int16_t speed = 0;
        int8_t upLoss = 0;
        int8_t downLoss = 0;
        int8_t totalLoss = 0;
        int8_t cpuMachine = 0;
        int8_t cpuProgram = 0;
        int32_t memoryMb = 0;
        int8_t memoryLoad = 0;
        int8_t memoryProgram = 0;
        uint8_t avServer[4] = {};
        uint8_t client[4] = {};  // the plug-in's report does not carry it
        std::string hardware;

        std::string userText() const;
        std::string xmlReport() const;
        std::string shortText() const;
    };
    // The report's figures; false without a usable A/V server address.
    bool makeNetStatistics(const Net::_tNetMachineReport& report, NetStatistics& out) const;

    // ---- the stage's turns (StateRoomBaseNew_Stage.cpp) ----
    // Handed on to the stage machine unchanged: the singer-mic records the
    // stage raised for itself, the singer-mic state transaction's two
    // events, a song data file fetched, the singer-video snapshot and the
    // changed sing settings.
    void eventMainGetSingerMicState4GetMic(const Net::_tNetSingerMicInfo& mic) override;
    void eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) override;
    void eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) override;
    void eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2,
                                           const Net::_tNetSingScore& score) override;
    void eventGuiSongOnRefresh(const std::string& dataPath) override;
    void eventNetPrepareGetMic() override;
    void eventGuiVideoPlayerOnClickedTakePic() override;
    void eventGuiSetupOnChangeSingSetting() override;

    // ---- mini-games and the user panel's notices (StateRoomBaseNew_Games.cpp) ----
    // A bet goes out once per id and turn; the answers and the turn's result
    // update my coins and the bets; the game form gets every text.
    void eventGuiSendGameHandle(int32_t gameId, const char16_t* json, int32_t length) override;
    void eventRecvGameInfo(int32_t gameId, const char* json, int32_t length) override;
    void eventNetBroadcastRoomGameReward(int32_t gameKind, int32_t userId, const char* name, int32_t nameLength,
                                         int32_t coins) override;
    // A user somewhere in the lobby won a game: a lucky-gift loudspeaker line.
    void eventNetBroadcastLobbyGameReward(int32_t gameKind, int32_t userId, const char* name, int32_t nameLength,
                                          int32_t coins, int32_t roomId) override;
    // The dice: 1 to 10 of them, one open per start; every user's dice and
    // throws go to the host program and the dice form.
    void eventGuiOnClickedSetDiceNum(int32_t count) override;
    void eventGuiDicingViewOnStart() override;
    void eventGuiDicingViewOnOpen() override;
    void eventNetDiceState(int32_t count, const uint8_t* values) override;
    void eventNetDiceResult(int32_t userId, int32_t count, const uint8_t* values) override;
    void eventNetDiceView(int32_t userId, int32_t times) override;
    void eventNetRoomGame169(int32_t a, int32_t b, const char* text, int32_t length) override;
    void eventNetRoomGame171(int32_t count) override;

    // ---- gifts and stamps alike in both room kinds (StateRoomBaseNew_Gifts.cpp) ----
    void eventGuiStampOnSend(int32_t receiverId, int32_t stampId) override;
    void eventGuiGiftsOnClicked2() override;
    // The lobby's effects, then the current singer's gifts on the singer-gift form.
    void eventNetBroadcastSendFlower(const std::vector<Net::_tNetFlowerInfo>& gifts) override;
    // A stamp placed on a user: shown on the user's rows and kept.
    void eventNetGetStampPlayerList(int32_t userId, int32_t stampId) override;
    void eventNetBroadcastRemoveStamp(int32_t userId) override;

    // ---- hidden state, song requests, recording conversion (StateRoomBaseNew_Requests.cpp) ----
    void eventGuiRoomControlOnSetInvisible(bool invisible) override;
    void eventNetOnChangeUserHideInfo(int32_t answer) override;
    void eventNetOnChangeUserDefaultHideInfo(int32_t answer) override;
    void eventGuiSongSelectOnRequestList(int32_t first, int16_t second, bool third) override;
    void eventGuiSongSelectOnQueueSong(int32_t songId, int32_t second, bool third) override;
    void eventGuiStageOnConvertRecording(const std::string& songName, uint32_t scoreTimesTen) override;

    // ---- music players (StateRoomBaseNew_MusicPlayers.cpp) ----
    // The known players' list; the choice of one arms the audio hook.
    void eventGuiPlayerListOnClicked1() override;
    void eventGuiPlayerListOnClicked2(int32_t key) override;
    // The known players with where they are installed, afresh.
    void refreshMusicPlayers();
    const std::map<int32_t, std::string>& musicPlayers() const { return m_mapMusicPlayers; }
    int32_t playerProcessId() const { return m_nPlayerProcessId; }

    StageMachine* stageMachine() const { return m_pStageMachine.get(); }
    HttpDownloader::IManager* downloadMgr() const { return m_pDownloadMgr; }
    const AvServerList& avServers() const { return m_vecAvServer; }
    int32_t currentAvServer() const { return m_nCurAvServer; }
    bool diceStarted() const { return m_bDiceStarted; }

    // ---- microphones: the singing queue, the stage's and the singer
    // video's buttons, the host microphone (StateRoomBaseNew_Mics.cpp) ----
    // Asks for a place in the singing queue after the room kind's checks:
    // the song selection opens, or with chooseSong false the free-singing
    // song is queued; nothing while I am queued. The room kinds override it
    // (the room base alone is never current).
    virtual void requestMicOrder(bool chooseSong);
    // The player search: the address of the searched text.
    void eventGuiRoomControlOnClicked2(intptr_t text) override;
    void eventGuiRoomControlOnManagerMenu(intptr_t userId) override;
    void eventGuiRoomControlOnMicOrderItem(intptr_t userId) override;
    void eventGuiStageOnClicked1() override;
    void eventGuiStageOnClicked3() override;
    void eventGuiStageOnClicked4() override;
    void eventGuiStageOnClicked5() override;
    void eventGuiStageOnClicked6() override;
    void eventGuiStageOnClickedOrigin() override;
    void eventGuiVideoPlayerOnClicked6(intptr_t userId) override;
    void eventGuiVideoPlayerOnClickedMute() override;
    void eventGuiVideoPlayerOnClickedVideo() override;
    void eventGuiVideoPlayerOnMenu(intptr_t userId) override;
    void eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder) override;
    void eventNetAddMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) override;
    void eventNetDeleteMicOrderListItem(int userId) override;
    void eventNetOnChangeMicOrder(int result, const std::string& text, int userId, int kind) override;
    void eventNetOnFeedbackInviteToVJMic(int refused, const std::string& text, int userId, const std::string& name,
                                         int second) override;
    void eventNetOnGetMicOrder(int result, const std::string& text) override;
    void eventNetOnGetVjMic(int failed, const std::string& text, int userId, const std::string& name) override;
    void eventNetOnGiveupMicOrder(int result, const std::string& text) override;
    void eventNetOnGiveupVjMic(int failed, const std::string& text, int userId) override;
    void eventNetOnKickMicOrder(int result, const std::string& text, int userId) override;
    void eventGuiRoomControlOnPlayerMenu(intptr_t userId) override;
    void eventGuiRoomControlOnMicOrderMenu(intptr_t userId) override;
    void eventGuiRoomControlOnClicked3() override;
    void eventNetUpdateMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue) override;
    // The singing microphone granted and given up, and the singer's
    // microphone state (kept first), handed on to the stage machine.
    void eventNetOnGetMic(int32_t result, const std::string& text, const Net::_tNetSingerMicInfo& mic) override;
    void eventNetGiveupMic(int32_t singerIdx, int32_t value1, int32_t value2,
                           const Net::_tNetSingScore& score) override;
    void eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& mic) override;
    // The room's host-microphone machine (null without one).
    virtual VjMachine* vjMachine() const { return nullptr; }

    // ---- managers, members and rights (StateRoomBaseNew_Managers.cpp) ----
    void eventGuiRoomManagerOnCommand1(const RoomPanelSettings* settings, const char* nameBefore) override;
    void eventGuiRoomManagerOnCommand14(const std::vector<RoomAuditEntry>& entries, bool accept) override;
    void eventGuiRoomManagerOnCommand2(const std::string& notice, const std::string& welcome) override;
    void eventGuiRoomManagerOnCommand5(const std::string& text) override;
    void eventGuiRoomManagerOnCommand6(int userId) override;
    void eventGuiRoomManagerOnCommand7(int userId) override;
    void eventNetClearRoomManageListItem() override;
    void eventNetDeleteRoomManageListItem(int userId) override;
    void eventNetOnApplyRoomMember(int result, const std::string& text) override;
    void eventNetOnGetRoomMemberApplyList(int result, const std::string& text) override;
    void eventNetOnGetRoomMemberList(int result, const std::string& text) override;

    // ---- kicks, bans and mutes (StateRoomBaseNew_Kicks.cpp) ----
    void eventNetAddRoomBlackListItem(const Net::_tNetRoomBlackInfo& black) override;
    void eventNetBroadcastForbidRoomChat(int userId, const std::string& name) override;
    void eventNetDeleteRoomBlackListItem(int userId) override;
    void eventNetOnAddRoomBlackListItem(int result, const std::string& text) override;
    void eventNetOnDeleteRoomBlackListItem(int result, const std::string& text) override;
    void eventNetOnForbidRoomChat(int result, const std::string& text, int userId,
                                  const std::string& name) override;
    void eventNetOnGetRoomBlackList(int result, const std::string& text) override;
    void eventNetOnKickoutRoom(int result, const std::string& text, int userId, const std::string& name) override;

    // ---- the lobby's data in a room (StateRoomBaseNew_Lists.cpp) ----
    // The row of my own room: its new A/V configuration, then the lobby's row.
    void eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) override;
    // A friend's record: stored, and the friend's row shown at once.
    void eventNetAddFriendListItem(const Net::_tNetFriendInfo& item) override;

    // ---- the server's state messages (StateRoomBaseNew_StateInfo.cpp) ----
    void eventNetNetStateInfoMsg(int32_t flags, const std::string& text) override;

    // ---- the room chat (StateRoomBaseNew_RoomChat.cpp) ----
    // The room's chat: whether a link may be sent (the address of its text:
    // true exactly for a trusted link), a room notice of a user, the room's
    // message texts.
    bool eventGuiChatOnCrownFaceSend(intptr_t link) override;
    // A user's name clicked in the room's chat or loudspeaker window: that
    // user receives the gifts sent from the gift form (the name's address).
    void eventGuiChatOnClickedUserLink(intptr_t userId, intptr_t name) override;
    void eventNetOnRoomTmpMsg(int32_t userId, const std::string& name, const std::string& text) override;
    void eventNetOnSetRoomMsg(int32_t failed, const std::string& errorText,
                              const Net::_tNetRoomInfo& room) override;

protected:
    // What sets the room kind apart in the handlers above; the room kinds
    // override it (the room base's own is never used: the base alone is
    // never current).
    virtual const rooms::RoomKind& kind() const;
    // When the record is my room's: a changed A/V configuration gives up my
    // song or microphone and sets the facade up again; then the
    // error-correction flag in every case. True when it is my room.
    // The crown faces of the input that asked (the chat form's, else the
    // loudspeaker input's), by my rights; a refusal is told in the chat.
    // False when refused.
    bool switchCrownFaces(bool fromChat);
    bool applyRoomAvChange(const Net::_tNetRoomInfo& room);
    // The room kinds' tick: this state's tick, the queued gift lines, the
    // stage machine's tick.
    void roomTick(uint32_t elapsedMs);
    // Steps of the room kinds' inits. My user-information record; the A/V
    // room entered on the fastest of the room's servers (the index of the
    // server chosen, 0 without servers); the anti-addiction notice; the
    // owner's whisper and the room notice (with the notice form too when
    // asked); the shop's catalogues of the room.
    GuiUserInfo myUserInfo(const Net::_tNetPlayerInfo& me) const;
    // The video device the setup form names (empty without the form).
    std::string setupVideoDevice() const;
    // That device's position among the facade's cameras (letter case aside;
    // the list fetched once into the box): the camera a room's video is sent
    // from. 0 when it is not among them or there are none.
    int32_t setupVideoDeviceIndex();
    int32_t enterAvRoom(const Net::_tNetRoomInfo& room, int32_t videoValue, const AvServerList& servers);
    void showIndulgeNotice(const Net::_tNetPlayerInfo& me);
    void showOwnerWhisperAndNotice(bool onNoticeForm);
    void requestRoomCatalogues();
    // The gift form and the shop's catalogues afresh, the chat in room
    // mode, the notices (the anti-addiction one, the owner's whisper, the
    // room notice) and my own arrival in the room's user list.
    void greetRoom(const Net::_tNetPlayerInfo& me, bool noticeOnForm);
    // Out of the microphone queue, with its buttons.
    void leaveMicOrder();
    // My record and coins on the gift form.
    void showMyGiftInfo(const GuiUserInfo& info);
    // My setup file and the loudspeakers' sound switch.
    void loadMySettings(const Net::_tNetPlayerInfo& me);
    // The stamps, the singer's gifts and the stage's song put away, the wait
    // box closed, the rights and gift list asked for again.
    void resetStageForms();
    // The frame bar in a room; out of it again, with the gift shop put away.
    void showRoomFrameBar();
    void closeRoomKindForms();
    // The room kinds' roads out: the get-back box (my own song ends first,
    // and `leaveAfterMic` says so), the logout box, what follows the
    // server's room logout, the logout transaction up to `lastStep`.
    void getBack(bool& leaveAfterMic);
    void toLobbyByTheLogoutBox();
    void toLobbyAfterTheRoomLogout();
    void logoutUpTo(int lastStep);
    // The stamp form for the receiver, with the stamp catalogue asked for.
    void openStampBox(int32_t receiverId);
    // Whether a stamp's picture is taken from the downloaded goods pictures.
    virtual bool localStampPictures() const;
    // A user's dice to the host program and the dice form.
    void postDiceRecord(const Net::_tNetPlayerInfo& player, bool mine, int32_t count, const uint8_t* values);
    // A message-box answer handed on to the stage machine
    // (StateRoomBaseNew_MessageBox.cpp).
    void forwardBoxAnswer(int kind, bool ok);
    // What the room kinds share of the A/V path (StateRoomBaseNew_AvServers.cpp):
    // the server in use on the stage form and to the host program; the
    // samples dropped; after a new list with another first server, the A/V
    // room entered there and the stage and host-microphone machines told; a
    // statistics text on the frame bar (a downstream report), to the stage
    // machine and, when asked, on the host video; the A/V module's singing
    // reports to the stage machine (a real-time grade with 1 added); the
    // capture state as a prompt while I sing; the stage's seventh button.
    void announceAvServer();
    void clearLossSamples();
    void reenterAvRoomOnNewServer(const std::vector<Net::_tNetAvServerInfo>& servers, VjMachine* vjMachine);
    void showNetStatistics(int32_t userIdx, int32_t upClass, int32_t downClass, const std::string& text,
                           bool onHostVideo);
    void forwardRecvUserData(intptr_t block, intptr_t length);
    void forwardRealtimeGrade(intptr_t first, intptr_t record);
    void forwardSentenceGrade(intptr_t record);
    void forwardTotalGrade(intptr_t score, intptr_t record);
    void showAudioCaptureState(bool failed);
    void forwardStageClicked7(int a, int b, int c);

    HttpDownloader::IManager* m_pDownloadMgr = nullptr;
    int32_t m_nCurAvServer = 0;
    bool m_bAvServerChanged = false;
    AvServerList m_vecAvServer;
    std::map<int32_t, int32_t> m_mapAvServerLoss;  // server index -> average loss (percent)
    std::map<int32_t, int32_t> m_mapSeaBets;       // bet id -> coins of the current round
    std::vector<int32_t> m_vecUpLoss;              // my own upstream loss samples
    std::vector<int32_t> m_vecSingerLoss;
    std::vector<int32_t> m_vecVjLoss;
    bool m_bDiceStarted = false;
    std::map<int32_t, std::string> m_mapMusicPlayers;  // list key -> the player's program file
    int32_t m_nHookCountdown = 0;                      // ms left for attaching the audio hook
    int32_t m_nHookFlag = 0;
    int32_t m_nPlayerProcessId = -1;
    std::unique_ptr<StageMachine> m_pStageMachine;

private:
    // One attempt at the music player's audio hook (on a second beat).
    void tryPlayerHook();

    friend class RoomStateAccess;  // tests set the hook's values
};
