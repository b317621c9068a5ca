// The host-microphone machine of a room: one state, its top state.
#pragma once

#include "machine/GameBox.h"
#include "machine/GameDecls.h"
#include "machine/StateMachine.h"

// Services borrowed from the game box.
struct VjBox {
    CHostLinkHelp* channel = nullptr;
    Net::INet* net = nullptr;
    IGuiApplication* gui = nullptr;
    CGameInfo* gameInfo = nullptr;
    Av::IAv* av = nullptr;
    CChat* chat = nullptr;
    CPermissionManagerEx* permissions = nullptr;
};

class CStateVj : public StateMachine::Link<CStateVj, StateMachine::TopBase<CStateVj>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 2;
    static constexpr char kStateName[] = "CStateVj";
    using Box = VjBox;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(CHostLinkHelp* channel);

    // Host-microphone events. The first one arrives right after the room has
    // created the machine: the holder of the host microphone, then the services.
    virtual void eventMainStart(const Net::_tNetPlayerInfo& hostMicHolder, Net::INet* net, IGuiApplication* gui,
                                CGameInfo* gameInfo, Av::IAv* av, CChat* chat, CPermissionManagerEx* permissions);
    // The room's new A/V server list.
    virtual void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) { (void)servers; }
};

using VjMachine = StateMachine::Machine<CStateVj>;

// Creates a room's host-microphone machine, started with the game box's
// host-exchange object, and delivers its first event.
VjMachine* startVjMachine(const GameBox* gameBox, const Net::_tNetPlayerInfo& hostMicHolder);

// Deletes the machine without delivering an event and clears the reference.
void stopVjMachine(VjMachine*& machine);
