// The application object: owns the response sink and starts and stops the
// wire client.
#pragma once

#include "Response.h"
#include "Uncopyable.h"

#include <string>

namespace Net {
class INetListener;
}

namespace ac {

class CGameApp : public CUncopyable {
public:
    static CGameApp& GetInstance();
    virtual ~CGameApp();  // runs Shutdown

    // Registers the response sink and starts the wire client; then reads the
    // three network-type addresses. False when the client cannot be started.
    bool Init(const std::string& folder);
    // Drops the connected tunnels, waits up to 60.1 s for them to close and
    // stops the wire client.
    void Shutdown();
    // Asks the wire client to drop the room and lobby tunnels that are
    // connected and queues the matching local disconnect events.
    void DisconnectAll();

    CResponse& Response() { return response_; }

    // The pause between two looks at the tunnels while shutting down
    // (replaceable for tests).
    void (*sleep)(uint32_t ms) = nullptr;

private:
    CGameApp();
    CResponse response_;
    bool started_ = false;
};

// The plug-in-wide listener: set by "createNetPlugin", never cleared.
Net::INetListener* GetListener();
void SetListener(Net::INetListener* listener);

// The log folder for an installation folder: the folder up to its last
// separator, then "/UserData/log".
std::string LogFolderOf(const std::string& folder);

}  // namespace ac
