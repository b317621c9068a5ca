// The lobby's room list in a hundred-seat room: my room's row brings the
// private-microphone switch, the header's counts and the stage mode.
#include "machine/BoxGui.h"
#include "lobby/StateRoomHundredNew.h"

#include "common/HostExchange.h"
#include "chat/Chat.h"

namespace {
constexpr char kPrivateMicFreeText[] = "当前本房间允许自由上私麦";
constexpr char kPrivateMicClosedText[] = "当前本房间关闭私麦";
}  // namespace

void CStateRoomHundredNew::eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) {
    // On false only the list row is refreshed; the switch, the header and the stage stay as they
    // are.
    if (!applyRoomAvChange(room)) {
        updateRoomListRow(room);
        return;
    }
    const GameBox* b = box();
    const bool privateMicFree = room.privateMicSwitch != 0;
    // The prompt is tied to a change of the switch, so repeated updates with the same value stay
    // silent.
    if (privateMicFree != m_bPrivateMicFree) {
        m_bPrivateMicFree = privateMicFree;
        if (b && b->chat)
            b->chat->showPromptInfo(0, 0, 2, "%s", privateMicFree ? kPrivateMicFreeText : kPrivateMicClosedText);
    }
    // Copied before updateRoomListRow runs, so the steps below still read this record if that call
    // changes the object behind the reference.
    const Net::_tNetRoomInfo copy = room;
    updateRoomListRow(copy);
    if (IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader))
        header->setRoom(copy.userCount, copy.counter4, copy.roomIdx, copy.roomName.c_str());
    IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage);
    // With onMicSwitch at 0 the host message goes out even when there is no stage form.
    if (copy.onMicSwitch == 0) {
        if (stage)
            stage->setRoomMode(true);
        if (b)
            postHostMessage(b->hostHelp.get(), HOST_MSG_ROOM_ENTERED, nullptr);
    } else if (stage) {
        stage->setRoomMode(false);
    }
}
