// The GUI root's message box and tip box: the kinds the program's boxes
// carry (the GUI hands the kind back with the answer, as a game event), the
// styles and last arguments they are shown with, and the two boxes opened
// over the application's GUI root with the caller's values, for a part of the
// program that has no form of its own to answer through.
//
// To add a box: its kind below (below 1000 a message box, from 1000 a tip
// box), then its answer in the handlers of the states that show it
// (eventGuiMessageBoxOnClickBtnOK and ...Cancel).
#pragma once

#include "guikit/Guikit.h"

// The kinds of the boxes.
enum BoxKind : int {
    kBoxNotice = 0,
    kBoxLeaveLobby = 1,
    kBoxLeavePracticeRoom = 2,
    kBoxLeaveMicOrder = 3,
    kBoxLeaveHundredSeatRoom = 4,
    kBoxMembershipInvitation = 5,
    kBoxQuitMembership = 6,
    kBoxChangeRole = 7,
    kBoxConfirmDownMic = 9,
    kBoxRoomBlackList = 10,
    kBoxHostMicInvitation = 12,
    kBoxUploadSong = 13,
    kTipIndulgeLimit = 1000,
    kTipIndulgeVerify = 1001,
    kTipForcedLogoutLobby = 1002,
    kTipForcedLogoutPracticeRoom = 1003,
    kTipForcedLogoutHundredSeatRoom = 1004,
};
// Message-box styles: a notice, OK and Cancel, an error, a question with OK
// and Cancel, a question with Yes and No, an information.
constexpr int kStyleNotice = 0;
constexpr int kStyleOkCancel = 0x01;
constexpr int kStyleError = 16;
constexpr int kStyleQuestionOkCancel = 0x21;
constexpr int kStyleQuestion = 36;
constexpr int kStyleInformation = 0x40;
// The message box's last argument: the program's boxes, and the invitation
// box's.
constexpr int kBoxLast = 10;
constexpr int kBoxLastNone = -1;

// Nothing (0) without a GUI root.
int showGuiMessageBox(GuiWindow owner, const char* text, const char* caption, int style, int kind, int extra);
int showGuiTipBox(GuiWindow owner, const char* text, const char* caption, int icon, int kind);
