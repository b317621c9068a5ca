// What the lobby and the room states share: the process-wide values of room
// changes, the application's GUI root and main window as the boxes see
// them, my own record, the zero score, and the event call on a room's
// sub-machine.
#pragma once

#include "machine/StateGameNew.h"
#include "machine/StateMachine.h"

#include "Netweave/INet.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

struct AvConfig;
class CGameInfo;
class CHostLinkHelp;
class CFrameMedia;

class IGuiActions;

// Leave the hundred-seat room (respectively the practice room) once my
// singing microphone has been given up.
extern bool g_bLeaveRoomAfterMic;
extern bool g_bLeaveGreenRoomAfterMic;
// True while the current room is a practice room.
extern bool g_bPracticeRoom;

namespace rooms {

// The role of a user who holds no role in a room.
constexpr int32_t kNoRoomRole = 1005;
// Gift and stamp ids: the shop's gifts, the two fireworks props, the stamp
// entry of the gift list, the stamps.
constexpr int32_t kFirstGift = 100001;
constexpr int32_t kLastGift = 200000;
constexpr int32_t kFireworks1 = 200001;
constexpr int32_t kFireworks2 = 200002;
constexpr int32_t kStampEntry = 200011;
constexpr int32_t kFirstStamp = 300001;
constexpr int32_t kLastStamp = 399999;
// The kinds of the boxes the lobby and the rooms show (below 1000 a
// message box, from 1000 a tip box).
enum BoxKind : int {
    kBoxNotice = 0,
    kBoxLeaveLobby = 1,
    kBoxLeavePracticeRoom = 2,
    kBoxLeaveMicOrder = 3,
    kBoxLeaveHundredSeatRoom = 4,
    kBoxMembershipInvitation = 5,
    kBoxQuitMembership = 6,
    kBoxChangeRole = 7,
    kBoxRoomBlackList = 10,
    kBoxHostMicInvitation = 12,
    kBoxUploadSong = 13,
    kTipIndulgeLimit = 1000,
    kTipIndulgeVerify = 1001,
    kTipForcedLogoutLobby = 1002,
    kTipForcedLogoutPracticeRoom = 1003,
    kTipForcedLogoutHundredSeatRoom = 1004,
};
// Message-box styles: a notice, an error, a question with Yes and No.
constexpr int kStyleNotice = 0;
constexpr int kStyleError = 16;
constexpr int kStyleQuestion = 36;
constexpr int kBoxLast = 10;

// The application's GUI root (the box's when there is no application object).
IGuiApplication* appGui(const GameBox* box);
// The owner of boxes: the application's window, else the root's main window.
GuiWindow ownerWindow(IGuiApplication* gui);
// Whether the system menu's exit is under way.
bool appExiting();
// The GUI calls the transactions keep for as long as they run: one object
// per GUI root, for the whole process.
IGuiActions* guiActions(IGuiApplication* gui);

// A form of the box's GUI root: form(b, &IGuiApplication::getStage) is the
// stage form, or null without the root or the form (callers then skip it).
template <class Form>
Form* form(const GameBox* box, Form* (IGuiApplication::*getter)()) {
    return box && box->gui ? (box->gui->*getter)() : nullptr;
}

// A copy of my player record (an empty one without the network's data).
Net::_tNetPlayerInfo myPlayer(const GameBox* box);
// Whether I am the current singer of my room (a user id of 0 never is).
bool iAmSinger(const GameBox* box);
// Ends my song early: my score, all zero.
void sendZeroScore(Net::INet* net);
// The text percent-encoded for a query value.
std::string urlEncoded(const std::string& text);

// A stream's A/V settings as the facade's block of words.
std::array<int32_t, 13> avBlock(const AvConfig& config);
// The video sizes of a room's A/V settings to the host: the host
// microphone's on channel 0, the private microphones' on channel 1.
void postVideoSizes(CHostLinkHelp* channel, const CGameInfo& store);
// System prompts in both chats (the room's first, with the line code); the
// room's and the lobby's alone are RoomPeople.h's. A text is shown as it
// stands, never read as a format.
void bothPrompts(const GameBox* box, const std::string& text, int lineCode = 0);
// The room notice on the notice form, its text escaped for the form's
// markup (a '<' or '&' of the server's text stays text).
void showNoticeMarkup(const GameBox* box, const std::string& notice);
// printf-style formatting into a text of at most `limit` - 1 bytes.
std::string formatText(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The local time now; tests put a fixed clock here.
using LocalClock = std::function<std::tm()>;
LocalClock& localClock();
// A text made fit for a part of a file name: folder separators and control
// characters become '_', leading dots go; double-byte characters stay whole.
std::string fileNamePart(const std::string& text);

// A folder of the media configuration in the program's code page (empty
// without the application object).
std::string mediaFolder(std::u16string CFrameMedia::*field);
// Opens a web link in the desktop's browser; true when the opener started.
// Links carry secrets: they are never logged.
bool openWebLink(const std::string& link);
// Minimises the main window (the application's window, else the root's).
void minimiseMainWindow(const GameBox* box);

// An event raised on a room's sub-machine: delivered only while the machine
// has a current state and no pending transition, which then run. False when
// it was not delivered.
template <class T, class F>
bool forward(StateMachine::Machine<T>* machine, F&& deliver) {
    if (!machine)
        return false;
    auto guard = machine->operator->();
    if (!guard.ok)
        return false;
    deliver(*guard.operator->());
    return true;
}
template <class T, class F>
bool forward(const std::unique_ptr<StateMachine::Machine<T>>& machine, F&& deliver) {
    return forward(machine.get(), std::forward<F>(deliver));
}

}  // namespace rooms
