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
    // The host microphone, passed on by the room: taken, given up, kicked
    // (failed flag, text, user id, and the name when taken), the host-video
    // window's buttons to refresh, and that window's five buttons.
    virtual void eventNetOnGetVjMic(int failed, const std::string& text, int userId, const std::string& name) {
        (void)failed;
        (void)text;
        (void)userId;
        (void)name;
    }
    virtual void eventNetOnGiveupVjMic(int failed, const std::string& text, int userId) {
        (void)failed;
        (void)text;
        (void)userId;
    }
    virtual void eventNetOnKickVjMic(int failed, const std::string& text, int userId) {
        (void)failed;
        (void)text;
        (void)userId;
    }
    virtual void eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder) { (void)holder; }
    virtual void eventGuiVideoVjOnClickedUpMic() {}
    virtual void eventGuiVideoVjOnClickedDownMic() {}
    virtual void eventGuiVideoVjOnClickedMute() {}
    virtual void eventGuiVideoVjOnClickedTakePic() {}
    virtual void eventGuiVideoVjOnClickedVideo() {}
    // The room's new A/V server list.
    virtual void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) { (void)servers; }
};

using VjMachine = StateMachine::Machine<CStateVj>;

// Creates a room's host-microphone machine, started with the game box's
// host-exchange object, and delivers its first event.
VjMachine* startVjMachine(const GameBox* gameBox, const Net::_tNetPlayerInfo& hostMicHolder);

// Deletes the machine without delivering an event and clears the reference.
void stopVjMachine(VjMachine*& machine);
