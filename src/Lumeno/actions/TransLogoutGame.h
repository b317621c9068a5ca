// The staged way out: leave the room (step 1), leave the lobby (step 2), end
// the GUI loop (step 3), each step once the game machine has reached the state
// it belongs to.
#pragma once

#include "actions/TransCommon.h"

#include <string>

class IGuiActions;

class TransLogoutGame : public CTransStep {
public:
    enum Step { kRoom = 1, kLobby = 2, kQuit = 3 };

    TransLogoutGame(Net::INet* net, IGuiActions* gui, int firstStep, int lastStep, const std::string& text = "");

    // Creates one for the steps first..last and hands it to the manager.
    static void add(Net::INet* net, IGuiActions* gui, int firstStep, int lastStep);
    // Steps 1 and 2, then the logout notice with the text.
    static void addWithText(Net::INet* net, IGuiActions* gui, const std::string& text);

    // 1 for the room states, 2 lobby, shop and avatar, 3 login, 4 any other.
    static int stateLevel(const std::string& stateName);

    void handle(CTransactionEvent* event) override;
    int step() const { return step_; }

private:
    void advance();

    int step_;
    int lastStep_;
    Net::INet* net_;
    IGuiActions* gui_;
    std::string text_;
};
