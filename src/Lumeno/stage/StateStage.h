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
    // What the room hands on of its A/V path: a new server list, a network
    // statistics text with its classes, and the singing reports of the A/V
    // module (their records pass through untouched: a user-data block and its
    // length, a real-time grade with the room's constant third value, a
    // sentence grade, the total score and grade); the stage form's seventh
    // button. The states that play a song take up those they need.
    virtual void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) { (void)servers; }
    virtual void eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                          const std::string& text) {
        (void)userIdx;
        (void)upClass;
        (void)downClass;
        (void)text;
    }
    virtual void eventAvRecvUserData(intptr_t block, intptr_t length) {
        (void)block;
        (void)length;
    }
    virtual void eventAvRealtimeGrade(intptr_t first, intptr_t record, int third) {
        (void)first;
        (void)record;
        (void)third;
    }
    virtual void eventAvSentenceGrade(intptr_t record) { (void)record; }
    virtual void eventAvTotalGrade(intptr_t score, intptr_t record) {
        (void)score;
        (void)record;
    }
    virtual void eventGuiStageOnClicked7(int a, int b, int c) {
        (void)a;
        (void)b;
        (void)c;
    }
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
