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

// The private-microphone events the hundred-seat room passes on to the
// machine unchanged, one row each: X(event, (parameters), (arguments)). The
// room forwards every row; to pass one more on, add its row.
#define PRIVATE_VJ_FORWARDED_EVENTS(X) \
    X(eventGuiRoomControlOnPrivateMic, (), ()) \
    X(eventGuiVideoPrivateOnClickedUpMic, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedDownMic, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedMute, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedTakePic, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedVideo, (int32_t v1), (v1)) \
    X(eventGuiPrivateInviteOnAccept, (intptr_t v1), (v1)) \
    X(eventGuiPrivateInviteOnRefuse, (intptr_t v1), (v1)) \
    X(eventGuiChatOnPrivateMicWatch, (intptr_t v1), (v1)) \
    X(eventGuiChatOnPrivateMicInvite, (intptr_t v1, intptr_t v2), (v1, v2)) \
    X(eventGuiChatOnPrivateMicRequest, (intptr_t v1, intptr_t v2), (v1, v2)) \
    X(eventNetAddPrivateVjMic, (intptr_t v1, intptr_t v2), (v1, v2)) \
    X(eventNetUpdatePrivateVjMic, (intptr_t v1), (v1)) \
    X(eventNetDeletePrivateVjMic, (intptr_t v1), (v1)) \
    X(eventNetOnGetPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnGiveupPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnKickPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnLookonPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4), (v1, v2, v3, v4)) \
    X(eventNetOnLookonMyPrivateVjMic, (intptr_t v1), (v1)) \
    X(eventNetOnExitPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnInviteToMyPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnInviteToPrivateVjMic, (intptr_t v1), (v1))

// The default events' way of taking their arguments without using them.
template <class... T>
inline void ignoreArgs(const T&...) {}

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
    // The private microphones' own events, which the room passes on as
    // they come; the machine's states take up those they need.
#define PRIVATE_VJ_DECLARE(event, params, args) \
    virtual void event params { ignoreArgs args; }
    PRIVATE_VJ_FORWARDED_EVENTS(PRIVATE_VJ_DECLARE)
#undef PRIVATE_VJ_DECLARE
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
