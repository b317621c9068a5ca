// The program's in-process notification hub: a sender passes a message id and
// a pack, and every registered receiver gets both, synchronously and in
// registration order. Main thread only.
#pragma once

#include "common/MsgHandler.h"
#include "common/Singleton.h"

#include <vector>

class CDataPack;

class CMsgCenter : public Bs::Singleton<CMsgCenter> {
public:
    // Message ids in use.
    enum { MSG_PLAYER_UPDATED = 1, MSG_MY_DATA_UPDATED = 7 };

    CMsgCenter() = default;
    ~CMsgCenter() override = default;

    // Appends the handler; registering twice delivers each message twice.
    void addHandler(CMsgHandler* handler);
    // From the next message on the handler receives nothing more. A handler
    // must be removed before it is destroyed.
    void removeHandler(CMsgHandler* handler);
    // Delivers (id, data) to every registered handler that was not removed,
    // resetting the pack before each one. The pack stays the sender's.
    void sendMessage(int id, CDataPack* data);

private:
    std::vector<CMsgHandler*> registered_;
    std::vector<CMsgHandler*> removed_;
};
