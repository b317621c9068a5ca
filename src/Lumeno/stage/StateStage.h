// Top state of a room's stage machine (the song on the stage) and its box.
#pragma once

#include "machine/GameBox.h"
#include "machine/GameDecls.h"
#include "machine/StateMachine.h"

// Services borrowed from the game box; the stage box owns none of them.
struct StageBox {
    CHostLinkHelp* channel = nullptr;
    Net::INet* net = nullptr;
    IGuiApplication* gui = nullptr;
    CGameInfo* gameInfo = nullptr;
    CGuiSong* guiSong = nullptr;
    Av::IAv* av = nullptr;
    CChat* chat = nullptr;
    CGiftfx* giftfx = nullptr;
    CPermissionManagerEx* permissions = nullptr;
    bool rendererHasSong = false;
};

class CStateStage : public StateMachine::Link<CStateStage, StateMachine::TopBase<CStateStage>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 6;  // ids 0 (Root) to 5
    static constexpr char kStateName[] = "CStateStage";
    using Box = StageBox;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(CHostLinkHelp* channel);

    // Stage events.
    virtual void eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, CGuiSong* guiSong,
                                Av::IAv* av, CChat* chat, CGiftfx* giftfx, CPermissionManagerEx* permissions);
    virtual void eventMainQuit();
    // The room's frame tick, and the answers to the message boxes the room
    // passes on (the stage's own kinds among them); by default an answer
    // closes the application's message box.
    virtual void eventMainUpdate(uint32_t elapsedMs) { (void)elapsedMs; }
    virtual void eventGuiMessageBoxOnClickBtnOK(int kind);
    virtual void eventGuiMessageBoxOnClickBtnCancel(int kind);
    // A user left the room (passed on by the room on every departure).
    virtual void eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) {
        (void)userId;
        (void)name;
        (void)text;
    }
};

using StageMachine = StateMachine::Machine<CStateStage>;

// Creates a room's stage machine, started with the game box's host-exchange
// object, and hands it the game box's services (the machine goes to idle).
StageMachine* startStageMachine(const GameBox* gameBox);

// Lets a running turn end (back to idle), then deletes the machine and
// clears the reference. Does nothing when there is none.
void stopStageMachine(StageMachine*& machine);
