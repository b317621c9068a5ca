// Login state: the login form, the saved accounts and the login answer.
#pragma once

#include "StateGameNew.h"

#include <string>

class CStateLoginNew : public StateMachine::Link<CStateLoginNew, CStateGameNew> {
public:
    static constexpr int kStateId = 2;
    static constexpr char kStateName[] = "CStateLoginNew";

    void exit() override;
    void entry() override;
    void init() override;
    // Entered with a notice to show on the login form.
    void init(const std::string& notice);
};
