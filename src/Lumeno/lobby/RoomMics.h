// What both room kinds do with the microphones: the singing queue (its
// checks, its view, my place in it and the answers to my requests), the
// hand-over of the singing microphone (the singer kept, the song's start and
// end announced, the anti-addiction notice after my song), the buttons that
// pick a player or open a menu, the setup dialog and the host microphone's
// prompts. Free functions on the game box; each skips what the box lacks (no
// store, no chat, no form). Main thread only.
#pragma once

#include "machine/GameBox.h"
#include "store/RoomKinds.h"

#include "Netweave/INet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct AvConfig;
class CGameInfo;
class CHostLinkHelp;

namespace rooms {

// Rights asked for the queue (options of the rights table).
enum MicRight : int {
    kRightQueueWhenClosed = 7,
    kRightPrivateMicMenu = 40,
};
// The free-singing song of a queue request without a song of the library.
constexpr int kFreeSingingSongId = 2000001;
constexpr int kFreeSingingValue = 2;
// The setup dialog's page when the stage form opens it.
constexpr int kSetupFromStage = 1;

// ---- me and the microphones ----
// The user id of the host microphone's holder (0: nobody).
int32_t hostMicHolderId(const GameBox* box);
// Whether I hold the option, asked for my room role with my VIP values.
bool iHoldRight(const GameBox* box, int option);
// The store's queue flag (false without the store).
bool inMicOrder(const GameBox* box);

// ---- the queue ----
// The room-control form's and the stage form's queue indicators.
void showInMicOrder(const GameBox* box, bool on);
// The store's queue flag and both indicators.
void setInMicOrder(const GameBox* box, bool on);
// The hundred-seat room's checks before a request, in their order: guest
// (with the message box when asked), host microphone, private microphone,
// the rights-file warning (the request goes on), room management, the
// queueing switch. True when they all pass.
bool hundredSeatQueueChecks(const GameBox* box, bool guestBox);
// The practice room's one check: not on the host microphone.
bool practiceQueueCheck(const GameBox* box);
// The refusals the hundred-seat room's join button and song choice make
// first. True when they pass.
bool guestRefused(const GameBox* box);
bool noRoomManagement(const GameBox* box);
// An entry's row appended to the queue view with its stamp; true when it is mine.
bool addQueueRow(const GameBox* box, const Net::_tNetRoomPanelMicOrderInfo& entry);
// The whole queue into the view: the practice room removes its old rows one
// by one, the hundred-seat room clears the view (an empty queue there only
// tells the host).
void showPracticeQueue(const GameBox* box, const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue);
void showHundredSeatQueue(const GameBox* box, const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue);
// A user's row out of the view; when it is mine, my place is gone.
void dropQueueEntry(const GameBox* box, int32_t userId);
// The answers to my own requests: join, leave, change.
void joinAnswered(const GameBox* box, int result, const std::string& text);
void leaveAnswered(const GameBox* box, int result, const std::string& text);
void changeAnswered(const GameBox* box, int result, const std::string& text);
// The leave button's question (kind 3 box).
void askLeaveQueue(const GameBox* box);
// A queued user's name redrawn in the view.
void updateQueueUser(const GameBox* box, const Net::_tNetRoomPanelMicOrderInfo& entry);

// ---- players and menus ----
// A player picked: the private-chat target unless it is me, and the gift receiver.
void selectPlayer(const GameBox* box, int32_t userId);
// A context menu of the kind for the user, once his record has arrived.
void showPlayerMenu(const GameBox* box, int kind, int32_t userId);
// The manage button, with the roles each room kind accepts.
void openManagement(const GameBox* box, bool hundredSeat);
// The room's player list searched for the text.
void searchPlayers(const GameBox* box, const std::string& text);
// The setup dialog opened on the page with my microphone, A/V room and guest
// flags: off the microphone unless I sing or host.
void openSetup(const GameBox* box, int page);

// ---- the singing microphone ----
// A grant: false for a record that names no singer; else the singer's entry
// kept and the room's pending exit cancelled.
bool keepGrantedSinger(const GameBox* box, const Net::_tNetSingerMicInfo* singer, bool& pendingExit);
// The practice room's host-video window showing the new singer, and no one.
void showSingerOnHostVideo(const GameBox* box, const Net::_tNetSingerMicInfo& singer);
void clearHostVideoSinger(const GameBox* box);
// "用户%s(%d) 演唱开始！" and "用户%s(%d) 演唱结束！".
void announceSongStart(const GameBox* box, const Net::_tNetRoomPanelMicOrderInfo& entry);
void announceSongEnd(const GameBox* box, int32_t userId);
// A microphone given up, before the stage hears of it: the user's row out,
// and when it was mine my place and the singer's entry emptied.
void micGivenUp(const GameBox* box, int32_t userId);
// After the stage: the end announced, my song stopped, a pending exit made.
void afterMicGivenUp(const GameBox* box, int32_t userId, bool& pendingExit);
// The notice after my own song by my minutes online (nothing for another user).
void showIndulgeNotice(const GameBox* box, int32_t userId);
// The singer-state answer's singer kept.
void keepSingerState(const GameBox* box, const Net::_tNetSingerMicInfo* singer);

// The anti-addiction notice's text for the minutes online; empty for none.
// The address takes the notices' "%s".
std::string indulgeNoticeText(int minutesOnline, const std::string& address);

// ---- the host microphone ----
// The prompts of a host microphone taken, given up, kicked (skipped when failed).
void announceHostMicTaken(const GameBox* box, int failed, int32_t userId, const std::string& name);
void announceHostMicGivenUp(const GameBox* box, int failed, int32_t userId);
void announceHostMicKick(const GameBox* box, int failed, int32_t userId);
// The invitation to the host microphone (box kind 12), my answer to it, and
// the invited user's answer to mine.
void showHostMicInvitation(const GameBox* box, int failed, const std::string& text, int32_t inviterId,
                           const std::string& inviterName);
void answerHostMicInvitation(const GameBox* box, intptr_t value, intptr_t answer);
void hostMicInvitationAnswered(const GameBox* box, int refused, int32_t userId, const std::string& name,
                               int second);

// Ends my song early: my score, all zero.
void sendZeroScore(Net::INet* net);
// A stream's A/V settings as the facade's block of words.
std::array<int32_t, 13> avBlock(const AvConfig& config);
// The video sizes of a room's A/V settings to the host: the host
// microphone's on channel 0, the private microphones' on channel 1.
void postVideoSizes(CHostLinkHelp* channel, const CGameInfo& store);

}  // namespace rooms
