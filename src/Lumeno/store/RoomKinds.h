// The room kinds the program opens, one row each: everything the lobby's
// lists, the room states, the stage and the A/V listener tell apart by kind.
// A row is found by its room type code (the servers' "type" of a room
// record, Net::RoomType); a code without a row is a room the program lists
// at most and never opens. Constant data: any thread.
//
// To add a room kind: its type code in Netweave/INet.h, its row in
// kRoomKinds below, and its state deriving from the room base
// (lobby/StateRoomBaseNew.h) with its area files (StateRoom<Kind>New_<Area>.cpp),
// whose kind() hands the row and which the lobby's room login enters
// (lobby/StateLobbyNew_EnterRoom.cpp). Nothing else tests the type code.
#pragma once

#include "common/MessageBoxes.h"

#include "Netweave/INet.h"

#include <cstddef>
#include <cstdint>

namespace rooms {

// Context menus by kind (the game menu's; actions/TransShowMenu.cpp opens them).
enum MenuKind : int {
    kMenuFriend = 0,
    kMenuFriend2 = 1,
    kMenuHundredPlayer = 2,
    kMenuHundredQueue = 3,
    kMenuManager = 4,
    kMenuPracticePlayer = 5,
    kMenuPracticeQueue = 6,
    kMenuSingerVideo = 8,
    kMenuPrivateVideo = 9,
};

// The window that shows the singer's video, and the A/V facade's calls that
// open and close it.
enum class SingerWindow : uint8_t {
    kSingerVideo,  // the singer video window (IGuiPlayerVideo): singerOpenVideo / singerCloseVideo
    kHostVideo,    // the host video window (IGuiMasterVideo): greenerOpenVideo / greenerCloseVideo
};

// How the microphone queue the server sends is drawn.
enum class QueueView : uint8_t {
    kCleared,   // the view cleared first; an empty queue only tells the host
    kRowByRow,  // the old rows removed one by one
};

// The lobby's room list (and its search) that holds the kind's rooms.
enum class RoomList : uint8_t {
    kRooms,          // the room list (CRoomSearch): a room's own picture, fetched when missing
    kPracticeRooms,  // the practice-room list (CGreenRoomSearch): the kind's default picture when present
};

struct RoomKind {
    Net::RoomType type;
    int stateId;          // the kind's room state (its kStateId)
    const char* frame;    // the GUI frame the room shows
    MenuKind playerMenu;  // the room-control form's menu on a user
    MenuKind queueMenu;   // its menu on an entry of the microphone queue
    BoxKind leaveBox;     // the box that asks before the room is left
    // The room-management panel and its owner's rights as in a hundred-seat room.
    bool hundredSeatManagement;
    // A statistics text goes to the host video as well.
    bool statisticsOnHostVideo;
    // The host microphone's and the private microphones' videos are shown.
    bool hostVideo;
    SingerWindow singerWindow;
    // A free-singing turn reopened, and its end on the score, use the kind's
    // singer window (else the host window's second channel, as a free turn
    // starts everywhere).
    bool freeSingingInSingerWindow;
    QueueView queueView;
    RoomList list;
    int32_t listCode;            // the room-list row's kind code (CRoomData::roomClass)
    int songSelect;              // the song selection's second value
    const char* defaultPicture;  // in the room-icon folder
};

// The room-list row's kind codes: ordinary rooms, and every other kind
// (a room without a row of its own too).
constexpr int32_t kOrdinaryRoomCode = 2;
constexpr int32_t kOtherRoomCode = 4;
// The song selection's second value.
constexpr int kSongSelectHundredSeat = 2;
constexpr int kSongSelectPractice = 0;
// Default pictures in the room-icon folder: a room's of the room list (also
// when its own could not be fetched), a practice room's.
constexpr char kRoomDefaultPicture[] = "room_logo_default.jpg";
constexpr char kPracticeRoomDefaultPicture[] = "greenroom_logo_default.jpg";

// clang-format off
constexpr RoomKind kRoomKinds[] = {
    {
        Net::kHundredSeatRoom,         // type
        7,                             // stateId (CStateRoomHundredNew)
        "FrameRoom",                   // frame
        kMenuHundredPlayer,            // playerMenu
        kMenuHundredQueue,             // queueMenu
        kBoxLeaveHundredSeatRoom,      // leaveBox
        true,                          // hundredSeatManagement
        true,                          // statisticsOnHostVideo
        true,                          // hostVideo
        SingerWindow::kSingerVideo,    // singerWindow
        false,                         // freeSingingInSingerWindow
        QueueView::kCleared,           // queueView
        RoomList::kRooms,              // list
        kOrdinaryRoomCode,             // listCode
        kSongSelectHundredSeat,        // songSelect
        kRoomDefaultPicture,           // defaultPicture
    },
    {
        Net::kPracticeRoom,            // type
        8,                             // stateId (CStateRoomGreenNew)
        "FrameGreenRoom",              // frame
        kMenuPracticePlayer,           // playerMenu
        kMenuPracticeQueue,            // queueMenu
        kBoxLeavePracticeRoom,         // leaveBox
        false,                         // hundredSeatManagement
        false,                         // statisticsOnHostVideo
        false,                         // hostVideo
        SingerWindow::kHostVideo,      // singerWindow
        true,                          // freeSingingInSingerWindow
        QueueView::kRowByRow,          // queueView
        RoomList::kPracticeRooms,      // list
        kOtherRoomCode,                // listCode
        kSongSelectPractice,           // songSelect
        kPracticeRoomDefaultPicture,   // defaultPicture
    },
};
// clang-format on

// The row of a type code; null for a code without one.
constexpr const RoomKind* roomKind(int32_t type) {
    for (const RoomKind& kind : kRoomKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

}  // namespace rooms
