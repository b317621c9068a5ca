/*
 * Connects the room manager's events to the game state machine. Each override passes its arguments
 * unchanged to guibridge::fire together with the CStateGameNew member that handles the event. The
 * adapter makes no decisions and checks nothing, so null pointers and empty lists reach the
 * handler as they came. roomManagerEventsToMachine gives out the one shared instance, which fits
 * CRoomManager::setEvents.
 */
#include "gui/RoomManagerEvents.h"

#include "gui/GuiEvents.h"

namespace {

using guibridge::fire;
using Game = CStateGameNew;

// Holds no state, which is why one instance can serve every caller. A new event needs an override
// here, since the interface's methods are pure virtual.
class ToMachine final : public IRoomManagerEvents {
public:
    void eventGuiRoomManagerOnCommand1(const RoomPanelSettings* settings, const char* nameBefore) override {
        fire(&Game::eventGuiRoomManagerOnCommand1, settings, nameBefore);
    }
    // CRoomManager passes temporary strings here that are destroyed once the call returns, so a
    // handler that needs the text later must copy it.
    void eventGuiRoomManagerOnCommand2(const std::string& notice, const std::string& welcome) override {
        fire(&Game::eventGuiRoomManagerOnCommand2, notice, welcome);
    }
    void eventGuiRoomManagerOnCommand5(const std::string& text) override {
        fire(&Game::eventGuiRoomManagerOnCommand5, text);
    }
    void eventGuiRoomManagerOnCommand6(int userId) override { fire(&Game::eventGuiRoomManagerOnCommand6, userId); }
    void eventGuiRoomManagerOnCommand7(int userId) override { fire(&Game::eventGuiRoomManagerOnCommand7, userId); }
    void eventGuiRoomManagerOnSetRole(int userId, const std::string& nickName, int roleCode) override {
        fire(&Game::eventGuiRoomManagerOnSetRole, userId, nickName, roleCode);
    }
    void eventGuiRoomManagerOnCommand13(int userId, int roleCode) override {
        fire(&Game::eventGuiRoomManagerOnCommand13, userId, roleCode);
    }
    void eventGuiRoomManagerOnCommand14(const std::vector<RoomAuditEntry>& entries, bool approve) override {
        fire(&Game::eventGuiRoomManagerOnCommand14, entries, approve);
    }
    void eventGuiRoomManagerOnChangeRoomIcon(const std::string& path) override {
        fire(&Game::eventGuiRoomManagerOnChangeRoomIcon, path);
    }
    void eventGuiRoomManagerOnCommand16(const std::string& text) override {
        fire(&Game::eventGuiRoomManagerOnCommand16, text);
    }
    void eventGuiRoomManagerOnCommand17(const std::string& text) override {
        fire(&Game::eventGuiRoomManagerOnCommand17, text);
    }
    // The handler's name differs here: collecting income fires eventGuiRoomManagerOnGetIncome.
    void eventGuiRoomManagerOnCollectIncome() override { fire(&Game::eventGuiRoomManagerOnGetIncome); }
    void eventGuiRoomManagerOnShowIncome() override { fire(&Game::eventGuiRoomManagerOnShowIncome); }
    void eventGuiRoomManagerOnOpenSettings() override { fire(&Game::eventGuiRoomManagerOnOpenSettings); }
    void eventGuiRoomManagerOnCommand22() override { fire(&Game::eventGuiRoomManagerOnCommand22); }
    void eventGuiRoomManagerOnCommand24() override { fire(&Game::eventGuiRoomManagerOnCommand24); }
    void eventGuiRoomManagerOnClearSearch() override { fire(&Game::eventGuiRoomManagerOnClearSearch); }
};

}  // namespace

// The object is created on the first call and lives until the program ends. Callers get a borrowed
// pointer and must not delete it.
IRoomManagerEvents* roomManagerEventsToMachine() {
    static ToMachine events;
    return &events;
}
