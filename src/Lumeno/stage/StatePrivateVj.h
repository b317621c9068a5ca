// The private-microphone machine of a hundred-seat room: one state, its top state.
#pragma once

#include "machine/GameBox.h"
#include "machine/GameDecls.h"
#include "machine/StateMachine.h"

// Services borrowed from the game box; the invitation list, which the box
// owns, joins them with the private microphones' own work.
struct PrivateVjBox {
    Net::INet* net = nullptr;
    IGuiApplication* gui = nullptr;
    CGameInfo* gameInfo = nullptr;
    Av::IAv* av = nullptr;
    CChat* chat = nullptr;
    CGameMenu* gameMenu = nullptr;
    CPermissionManagerEx* permissions = nullptr;
};

class CStatePrivateVj : public StateMachine::Link<CStatePrivateVj, StateMachine::TopBase<CStatePrivateVj>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 2;
    static constexpr char kStateName[] = "CStatePrivateVj";
    using Box = PrivateVjBox;

    void exit() override;
    void entry() override;
    void init() override;

    // Private-microphone events. The first one arrives right after the room
    // has created the machine.
    virtual void eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, Av::IAv* av,
                                CChat* chat, CGameMenu* gameMenu, CPermissionManagerEx* permissions);
    // The room was left (the server's answer, passed on by the room).
    virtual void eventNetOnLogoutRoom(int result, const std::string& text) {
        (void)result;
        (void)text;
    }
    // The room's user list, passed on by the room as it changes (the
    // machine keeps its invitation list from it).
    virtual void eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user) { (void)user; }
    virtual void eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user) { (void)user; }
    virtual void eventNetDeleteRoomUserListItem(int userId) { (void)userId; }
    virtual void eventNetClearRoomUserListItem() {}
};

using PrivateVjMachine = StateMachine::Machine<CStatePrivateVj>;

// Creates a hundred-seat room's private-microphone machine and delivers its
// first event with the game box's services.
PrivateVjMachine* startPrivateVjMachine(const GameBox* gameBox);

// Deletes the machine without delivering an event and clears the reference.
void stopPrivateVjMachine(PrivateVjMachine*& machine);
