// The user-list check: users the store holds in full are reported at once
// and once, the others when their user-information reply arrives.
#include "Fixture.h"

#include "DataManage.h"
#include "DataTransaction.h"
#include "Wirekit/Records.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace ac;

namespace {

std::vector<std::pair<int, int32_t>> g_reports;

void record(int result, int32_t userId, const UserRecord*) { g_reports.emplace_back(result, userId); }

void storeUser(int32_t id, uint8_t state) {
    UserRecord u;
    std::memset(&u, 0, sizeof(u));
    u.data.userIdx = id;
    u.dataState = state;
    CMngData::GetInstance().SetUser(u);
}

// The intake's kind-18 item: result, user id, the user block, its parts (a
// failure: result and user id alone).
void userInfoReply(int32_t id, int32_t result = 0) {
    std::vector<uint8_t> bytes(result == 0 ? 8 + sizeof(wk::UserRecord) + 4 : 8, 0);
    std::memcpy(bytes.data(), &result, 4);
    std::memcpy(bytes.data() + 4, &id, 4);
    CParamManage p;
    p.AttachFilled(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
    CTransactionStore::GetInstance().PushNetTransaction(&p, 18, nullptr);
}

class UserCheck : public nwtest::PluginTest {
protected:
    void SetUp() override {
        nwtest::QuietLog();
        nwtest::PluginTest::SetUp();
        g_reports.clear();
        CMngData::GetInstance().Clear();
        RegisterUserCheckCallback(9, &record);
    }
    void TearDown() override {
        RegisterUserCheckCallback(9, nullptr);
        CMngData::GetInstance().Clear();
        nwtest::PluginTest::TearDown();
    }
};

TEST_F(UserCheck, RefusesWhatItCannotCheck) {
    const int32_t ids[1] = {5};
    EXPECT_FALSE(StartUserCheck(ids, 1, 77, false));  // kind not registered
    EXPECT_FALSE(StartUserCheck(nullptr, 1, 9, false));
    EXPECT_FALSE(StartUserCheck(ids, 0, 9, false));
    nwtest::Pump();
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(UserCheck, HeldUsersAtOnceAndOnceTheOthersOnTheirReply) {
    storeUser(5001, 2);  // complete
    storeUser(5002, 0);  // only the id
    CTransactionStore::GetInstance().lobbyUp = true;
    const int32_t ids[] = {5001, 5002, 5001, 5003, 5001};
    ASSERT_TRUE(StartUserCheck(ids, 5, 9, false));
    nwtest::Pump();
    EXPECT_EQ(g_reports, (std::vector<std::pair<int, int32_t>>{{0, 5001}}));

    userInfoReply(5003);
    nwtest::Pump();
    userInfoReply(4999);  // nobody asked for him
    nwtest::Pump();
    userInfoReply(5002);
    nwtest::Pump();
    EXPECT_EQ(g_reports, (std::vector<std::pair<int, int32_t>>{{0, 5001}, {0, 5003}, {0, 5002}}));
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(18), 0u);  // every id handled: the check ended
}

// A user the lobby cannot give is reported with the reply's failure, also
// while other users are still awaited; the check then goes on for them.
TEST_F(UserCheck, AFailedUserIsReportedAsFailedWhileOthersAreAwaited) {
    CTransactionStore::GetInstance().lobbyUp = true;
    const int32_t ids[] = {6001, 6002, 6003};
    ASSERT_TRUE(StartUserCheck(ids, 3, 9, false));
    nwtest::Pump();
    userInfoReply(6002, -2);
    nwtest::Pump();
    userInfoReply(6001);
    nwtest::Pump();
    userInfoReply(6003, -2);
    nwtest::Pump();
    EXPECT_EQ(g_reports, (std::vector<std::pair<int, int32_t>>{{-2, 6002}, {0, 6001}, {-2, 6003}}));
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(18), 0u);
}

}  // namespace
