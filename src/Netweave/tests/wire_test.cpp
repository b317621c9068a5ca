// The response intake behind the real wire client: tunnel events from a
// loopback server reach the main thread through Net::INet::update.
#include "Fixture.h"

#include "GameApp.h"
#include "HandlerTable.h"
#include "LoopServer.h"
#include "Wirekit/RequestBase.h"
#include "platform/Sync.h"

#include <mutex>
#include <vector>

using namespace ac;

namespace {

std::vector<std::vector<int>> g_events;

void tunnelEvent(CBaseTransaction&, CParamManage* p) {
    std::vector<int> v;
    if (p) {
        v.push_back(p->ReadInt());
        v.push_back(p->ReadInt());
    }
    g_events.push_back(v);
}

// Updates of 10 ms until `n` events arrived or two seconds passed.
bool pumpUntil(size_t n) {
    for (int i = 0; i < 400 && g_events.size() < n; ++i) {
        CGameMsg::Instance().Update(10);
        if (g_events.size() < n)
            plat::sleepMs(5);
    }
    return g_events.size() >= n;
}

}  // namespace

TEST(WireIntake, AuthTunnelEventsReachTheMainThread) {
    const uint8_t key[16] = {};
    loop::Server server(loop::Role::Auth, loop::Scenario{}, key);
    ASSERT_TRUE(server.start());
    SetHandler(HandlerId::OnConnectAuth, &tunnelEvent);
    SetHandler(HandlerId::OnAuthClose, &tunnelEvent);

    const nwtest::TempFolder folder("nwwire");
    ASSERT_FALSE(folder.path().empty());
    const char* tmpl = folder.c_str();
    CGameApp& app = CGameApp::GetInstance();
    ASSERT_TRUE(app.Init(tmpl));
    ASSERT_EQ(GetRequestInstance().ConnectAuth("127.0.0.1", static_cast<short>(server.port()), 5), 0);
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_EQ(g_events[0], (std::vector<int>{0, 0}));  // connected

    ASSERT_TRUE(server.waitAccepted(1, 2000));
    server.post([](loop::Conn& c) { c.drop(); });
    ASSERT_TRUE(pumpUntil(2));
    EXPECT_EQ(g_events[1], (std::vector<int>{-1, 1}));  // closed by the server

    app.Shutdown();
    SetHandler(HandlerId::OnConnectAuth, nullptr);
    SetHandler(HandlerId::OnAuthClose, nullptr);
    nwtest::ResetPlugin();
}
