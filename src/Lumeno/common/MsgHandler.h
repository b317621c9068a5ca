// Receiver of the message centre's notifications.
#pragma once

class CDataPack;

class CMsgHandler {
public:
    virtual ~CMsgHandler() = default;
    // Called for every message sent while the handler is registered; the pack
    // has been reset, so it reads from its first value. Default: nothing.
    virtual void onMessage(int id, CDataPack* data);
};
