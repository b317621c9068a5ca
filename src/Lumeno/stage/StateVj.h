// The host-microphone machine of a room: one state, its top state. Every event
// runs on the main thread (the room forwards them); nothing here locks.
#pragma once

#include "machine/GameBox.h"
#include "machine/GameDecls.h"
#include "machine/StateMachine.h"

#include <string>
#include <vector>

// Services borrowed from the game box.
struct VjBox {
    CHostLinkHelp* channel = nullptr;
    Net::INet* net = nullptr;
    IGuiApplication* gui = nullptr;
    CGameInfo* gameInfo = nullptr;
    Av::IAv* av = nullptr;
    IChat* chat = nullptr;
    CPermissionManagerEx* permissions = nullptr;
};

class CStateVj : public StateMachine::Link<CStateVj, StateMachine::TopBase<CStateVj>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 2;
    static constexpr char kStateName[] = "CStateVj";
    using Box = VjBox;

    // The right to take the host microphone.
    static constexpr int kRightTakeHostMic = 5;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(CHostLinkHelp* channel);

    // Host-microphone events. The first one arrives right after the room has
    // created the machine: the holder of the host microphone, then the services.
    virtual void eventMainStart(const Net::_tNetPlayerInfo& hostMicHolder, Net::INet* net, IGuiApplication* gui,
                                CGameInfo* gameInfo, Av::IAv* av, IChat* chat, CPermissionManagerEx* permissions);
    // The room's new A/V server list.
    virtual void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers);

    // ---- the host microphone: buttons, answers ------------------------------------
    // The host-video form's buttons for the holder's fresh record (an empty
    // record when nobody holds it).
    virtual void eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder);
    virtual void eventGuiVideoVjOnClickedUpMic();
    virtual void eventGuiVideoVjOnClickedDownMic();
    virtual void eventGuiVideoVjOnClickedMute();
    virtual void eventGuiVideoVjOnClickedVideo();
    virtual void eventGuiVideoVjOnClickedTakePic();
    virtual void eventNetOnGetVjMic(int result, const std::string& text, int userId, const std::string& nickName);
    virtual void eventNetOnGiveupVjMic(int result, const std::string& text, int userId);
    virtual void eventNetOnKickVjMic(int result, const std::string& text, int userId);

    // Whether the local user has switched the host's sound off; kept across
    // holders.
    bool hostMuted() const { return m_bHostMuted; }

private:
    // The video reset and the zero video record for the host exchange.
    void resetHostVideo();
    void clearCaption();
    bool m_bHostMuted = false;
};

using VjMachine = StateMachine::Machine<CStateVj>;

// Creates a room's host-microphone machine, started with the game box's
// host-exchange object, and delivers its first event.
VjMachine* startVjMachine(const GameBox* gameBox, const Net::_tNetPlayerInfo& hostMicHolder);

// Deletes the machine without delivering an event and clears the reference.
void stopVjMachine(VjMachine*& machine);
