// First state after the top state: builds the shared services into the game
// box in a fixed order and hands over to the login state.
#pragma once

#include "machine/StateGameNew.h"

#include <string>

// The name the host-exchange channel is opened with.
constexpr char kHostExchangeName[] = "Lumeno";

// The receive callback registered with the channel: messages 2 to 10 become
// game events of the application's game machine; others are ignored, and so
// is a message whose value is missing (null data). Thread contract: main
// thread only, like every other source of game events (it takes no lock).
void onHostMessage(int message, void* data);

// The registration page's address: "<regis>introducer=a&subintro=b&subintro1=c&&mac=d", each
// value percent-encoded (queryValue).
std::string registrationAddress(const std::string& regis, const std::string& name, const std::string& subName,
                                const std::string& subName1, const std::string& mac);

class CStateInit : public StateMachine::Link<CStateInit, CStateGameNew> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "CStateInit";

    void exit() override;
    void entry() override;
    void init() override;
};
