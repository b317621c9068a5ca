// The minutes online and what falls on them through the real game machine:
// the rest reminders, the fatigue notices, the guest's invitation, the
// anti-addiction notice and the forced-offline box of each state.
#include "rooms/RoomFixture.h"

#include <gtest/gtest.h>

namespace roomtest {
namespace {

// This comes before the three notices that embed it, because constants at namespace scope are
// initialised in the order in which they stand in the file.
const std::string kPage = "http://indulge.example/verify";
const std::string kHalf =
    "您已经进入疲劳游戏时间，您的游戏经验将降低50%，请登录" + kPage + " 进行防沉迷认证，获得正常的游戏经验！";
const std::string kNone =
    "您已经进入疲劳游戏时间，您已经无法获得经验，请登录" + kPage + " 进行防沉迷认证，获得正常的游戏经验！";
const std::string kOneHourLeft =
    "您的正常游戏时间剩余1小时，届时您的经验将被减半，请登录" + kPage + " 进行防沉迷认证！";
const std::string kInvite = "chat.showPromptInfoWithLink 2 注册Lumeno可以获得vip大礼包并能点歌上麦,点击注册";
const std::string kTip1 = "gui.showTipBox 您已在线1小时，请注意休息！ | 系统提示 | 1 1000";
const std::string kTip2 = "gui.showTipBox 您已在线2小时，请注意休息！ | 系统提示 | 1 1000";

// One notice makes two lines, the lobby chat's first and then the room chat's with its 2. Traces
// are compared in order, so the pair must not be swapped.
Trace notice(const std::string& text) {
    return {"chat.showLobbyPromptInfoWithLink " + text, "chat.showPromptInfoWithLink 2 " + text};
}

class IndulgeTest : public RoomFixture {
protected:
    // Calls the lobby state directly and keeps just the lines a minute can cause, so other output
    // of the machine does not disturb the comparison.
    Trace minute(int32_t minutes) {
        stateAs<CStateLobbyNew>()->onOnlineMinute(minutes, 0);
        return only(take(), {"chat.", "gui.showTipBox", "myInfo.setOnlineMinutes", "infoBar.setOnlineMinutes",
                             "gifts.setOnlineMinutes"});
    }
};

TEST_F(IndulgeTest, RemindersFallOnTheirMinutes) {
    toLobby();
    struct Case {
        int32_t minutes;
        int16_t status;
        bool guest;
        Trace shown;  // after the three displays
    };
    // The unverified player is warned at 120, which is 180 minus the hour the text names. The half
    // notice falls at 180 and 330, the none notice at 360 and again at 390, and 150 stays silent.
    // Status 1 and 3 silence even a guest: at 60 minutes neither the invitation nor the rest tip
    // comes.
    const Case cases[] = {
        {55, 0, false, {}},
        {55, 0, true, {kInvite}},
        {60, 0, false, {kTip1}},
        {60, 0, true, {kInvite, kTip1}},
        {60, 2, false, {kTip1}},
        {90, 0, false, {}},
        {120, 0, false, {notice(kOneHourLeft)[0], notice(kOneHourLeft)[1], kTip2}},
        {150, 0, false, {}},
        {180, 0, false, notice(kHalf)},
        {330, 2, false, notice(kHalf)},
        {360, 0, false, notice(kNone)},
        {390, 0, false, notice(kNone)},
        {60, 1, true, {}},
        {180, 3, true, {}},
    };
    for (const Case& c : cases) {
        // The anti-addiction status travels in the age field of my own record, and role 1006 makes
        // me a guest.
        data.me.age = c.status;
        data.me.roomRole = c.guest ? 1006 : rooms::kRoleNone;
        Trace want = {"myInfo.setOnlineMinutes " + num(c.minutes), "infoBar.setOnlineMinutes " + num(c.minutes),
                      "gifts.setOnlineMinutes " + num(c.minutes)};
        // The three displays are refreshed at each tested minute, also when no notice is due, and
        // they come before the notices.
        want.insert(want.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(minute(c.minutes), want) << c.minutes << " minutes, status " << c.status << " guest " << c.guest;
    }
}

TEST_F(IndulgeTest, NoticeAfterLoginByStatus) {
    toLobby();
    for (int16_t status : {0, 1, 2, 3}) {
        data.me.age = status;
        state()->eventIndulgeNotice();
    }
    // Four statuses give just two boxes, in the order of the loop. They differ in the last number
    // too, 1001 for the first and 1000 for the second.
    EXPECT_EQ(
        only(take(), {"gui.showTipBox"}),
        Trace({"gui.showTipBox 您还没有进行防沉迷认证，请马上进行认证，否则将会被纳入防沉迷 系统。 | 系统提示 | 0 "
               "1001",
               "gui.showTipBox 您未满18周岁,已纳入防沉迷系统,游戏时间3小时后将会自动下线。 | 系统提示 | 0 1000"}));
}

TEST_F(IndulgeTest, ForcedOfflineBoxHasTheKindOfEachState) {
    // The text ends after the 2, and the state's own kind is appended: 1003 here, 1002 in the
    // lobby.
    const std::string box =
        "gui.showTipBox 您持续在线时间已满3小时， 系统已经强制您下线。请您休息，休息5小时再来吧！ | 系统提示 | 2 ";
    toRoom(601, Net::kPracticeRoom);
    state()->eventNetOnIndulgeTimeUp();
    EXPECT_EQ(only(take(), {"gui.showTipBox"}), Trace({box + "1003"}));
    // The event shows the box and does not itself leave the room.
    EXPECT_EQ(current(), "CStateRoomGreenNew");
}

TEST_F(IndulgeTest, ForcedOfflineBoxOfTheLobby) {
    toLobby();
    state()->eventNetOnIndulgeTimeUp();
    EXPECT_EQ(only(take(), {"gui.showTipBox"}),
              Trace({"gui.showTipBox 您持续在线时间已满3小时， 系统已经强制您下线。请您休息，休息5小时再来吧！ | "
                     "系统提示 | 2 1002"}));
}

}  // namespace
}  // namespace roomtest
