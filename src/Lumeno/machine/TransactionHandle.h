// Base of all transactions: a small object that carries one user action over
// several steps separated by replies or other events.
#pragma once

#include <cstdint>
#include <string>

class CTransactionEvent;

class CTransactionHandle {
public:
    // Waits that end with a network reply or a state change of the game
    // machine; and waits for the user's answer to a question.
    static constexpr uint32_t kReplyTimeoutMs = 60000;
    static constexpr uint32_t kAnswerTimeoutMs = 600000;

    virtual ~CTransactionHandle() = default;
    // Examines one event; the event's pack has been reset.
    virtual void handle(CTransactionEvent* event) = 0;
    virtual bool isFinished() = 0;

    std::string key;
    bool sharedKey = false;
    bool replaceable = false;
    // A transaction whose event has not come within this many milliseconds
    // after it was handed to the manager is ended by the manager without
    // acting (0: it waits as long as the manager lives).
    uint32_t timeoutMs = kReplyTimeoutMs;

    // Kept by the manager: when the transaction was handed over.
    uint32_t addedAt = 0;
};
