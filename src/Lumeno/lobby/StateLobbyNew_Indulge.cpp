// The minutes online with the rest reminders, the fatigue notices and the
// guest's registration invitation; the anti-addiction notice after login;
// and the forced offline the server announces after three hours. The boxes'
// answers are the message-box handlers'.
#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "common/TextFormat.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"

#include "common/AppContext.h"
#include "chat/Chat.h"

#include <string>

namespace {

// My anti-addiction status: not verified, a verified minor, and the two
// statuses free of every notice.
constexpr int16_t kUnverified = 0;
constexpr int16_t kExempt1 = 1;
constexpr int16_t kVerifiedMinor = 2;
constexpr int16_t kExempt2 = 3;
constexpr int32_t kGuestRole = 1006;
// Tip-box icons.
constexpr int kIconNotice = 0;
constexpr int kIconRest = 1;
constexpr int kIconForced = 2;
// The reminders' rhythm, in minutes.
constexpr int32_t kGuestEvery = 5;
constexpr int32_t kNoticeEvery = 30;
constexpr int32_t kHour = 60;
constexpr int32_t kHalfExperienceFrom = 3;  // whole hours
constexpr int32_t kNoExperienceFrom = 6;

const char kCaption[] = "系统提示";

std::string withPage(const char* format) {
    const CAppContext* app = CAppContext::existing();
    return formatText(1024, format, app ? app->config.PreventIndulge.c_str() : "");
}

void showTip(const GameBox* b, const char* text, int icon, int kind) {
    if (IGuiApplication* gui = boxgui::appGui(b))
        gui->showTipBox(boxgui::ownerWindow(gui), text, kCaption, icon, kind);
}

// A notice with the page's link in the lobby chat and the room chat.
void showLinkNotice(const GameBox* b, const std::string& text) {
    if (!b || !b->chat)
        return;
    b->chat->showLobbyPromptInfoWithLink("%s", text.c_str());
    b->chat->showPromptInfoWithLink(rooms::kRoomChannel, "%s", text.c_str());
}

}  // namespace

void CStateLobbyNew::onOnlineMinute(int32_t minutes, int32_t) {
    const GameBox* b = box();
    if (IGuiMyInfo* panel = boxgui::form(b, &IGuiApplication::getMyInfo))
        panel->setOnlineMinutes(minutes);
    if (IGuiUserInfoBar* bar = boxgui::form(b, &IGuiApplication::getUserInfoBar))
        bar->setOnlineMinutes(minutes);
    if (IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts))
        gifts->setOnlineMinutes(minutes);
    if (minutes % kGuestEvery != 0)
        return;
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    if (me.age == kExempt1 || me.age == kExempt2)
        return;
    if (me.roomRole == kGuestRole && b && b->chat)
        b->chat->showPromptInfoWithLink(rooms::kRoomChannel, "%s",
                                        "注册Lumeno可以获得vip大礼包并能点歌上麦,点击注册");
    if (minutes % kNoticeEvery != 0)
        return;
    const bool remindRest = me.age == kUnverified || me.age == kVerifiedMinor;
    const int32_t hours = minutes / kHour;
    if (hours >= kNoExperienceFrom) {
        showLinkNotice(
            b,
            withPage("您已经进入疲劳游戏时间，您已经无法获得经验，请登录%s 进行防沉迷认证，获得正常的游戏经验！"));
    } else if (hours >= kHalfExperienceFrom) {
        showLinkNotice(b, withPage("您已经进入疲劳游戏时间，您的游戏经验将降低50%%，请登录%s "
                                   "进行防沉迷认证，获得正常的游戏经验！"));
    } else if (minutes == 2 * kHour) {
        showLinkNotice(b, formatText(1024, "您的正常游戏时间剩余%d小时，届时您的经验将被减半，", 1) +
                              withPage("请登录%s 进行防沉迷认证！"));
        if (remindRest)
            showTip(b, "您已在线2小时，请注意休息！", kIconRest, kTipIndulgeLimit);
    } else if (minutes == kHour && remindRest) {
        showTip(b, "您已在线1小时，请注意休息！", kIconRest, kTipIndulgeLimit);
    }
}

void CStateLobbyNew::eventIndulgeNotice() {
    const GameBox* b = box();
    const int16_t status = rooms::myPlayer(b).age;
    if (status == kUnverified)
        showTip(b, "您还没有进行防沉迷认证，请马上进行认证，否则将会被纳入防沉迷 系统。", kIconNotice,
                kTipIndulgeVerify);
    else if (status == kVerifiedMinor)
        showTip(b, "您未满18周岁,已纳入防沉迷系统,游戏时间3小时后将会自动下线。", kIconNotice, kTipIndulgeLimit);
}

void CStateLobbyNew::eventNetOnIndulgeTimeUp() { eventIndulgeKickOffline(); }

void CStateLobbyNew::eventIndulgeKickOffline() {
    showTip(box(), "您持续在线时间已满3小时， 系统已经强制您下线。请您休息，休息5小时再来吧！", kIconForced,
            forcedLogoutKind());
}

int CStateLobbyNew::forcedLogoutKind() const { return kTipForcedLogoutLobby; }
