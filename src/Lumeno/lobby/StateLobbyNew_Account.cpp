// My account settings from the setup form (nickname, default-hidden, the
// stage switch), the shop's answers to its login and to a password change,
// the lobby's control bar with the game centre's page, and the lobby's
// reading of the saved account. The lobby's handlers are every room's as
// well.
#include "machine/BoxGui.h"
#include "common/TextFormat.h"
#include "common/LinkOpener.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"

#include "common/AccountsFile.h"
#include "common/AppContext.h"
#include "common/WordFilter.h"
#include "store/GuiRows.h"
#include "store/ObjectSearch.h"
#include "lobby/StateLoginNew.h"
#include "store/GameInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The shortest nickname in bytes of the program's code page.
constexpr size_t kShortestNickname = 4;
// The VIP levels that may hide by default.
constexpr int32_t kHidingVipLevel1 = 500;
constexpr int32_t kHidingVipLevel2 = 600;
// Line codes of the shop login's answer.
constexpr int kShopLoginLine = 37;
constexpr int kShopLoginFailedLine = 38;
// Line codes of the nickname answer.
constexpr int kNicknameRefusedLine = 27;
constexpr int kNicknameChangedLine = 28;
// The longest link the game centre opens.
constexpr size_t kLinkMax = 511;

void showBoth(const GameBox* b, const std::string& text, int lineCode = 0) {
    rooms::bothPrompts(b, text, lineCode);
}

}  // namespace

void CStateLobbyNew::eventGuiSetupOnChangeNickname(const std::string& nickname) {
    const GameBox* b = box();
    if (nickname.empty()) {
        showBoth(b, "昵称不能为空！");
        return;
    }
    if (nickname.size() < kShortestNickname) {
        showBoth(b, "昵称长度不能小于4个字符！");
        return;
    }
    const CWordFilter* filter = CWordFilter::instance();
    if (filter && (filter->containsWord(nickname) || filter->containsWord2(nickname))) {
        showBoth(b, "昵称中包含非法字符！");
        return;
    }
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    if (nickname == me.nickName)
        return;
    if (b && b->net)
        b->net->changeNickname(me.playerIdx, nickname);
}

void CStateLobbyNew::eventNetOnFeedbackChangeNickname(int32_t result, const std::string& text,
                                                      const std::string& nickname) {
    GameBox* b = box();
    if (result != 0) {
        showBoth(b, text, kNicknameRefusedLine);
        return;
    }
    showBoth(b, "您的昵称修改成功。", kNicknameChangedLine);
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    Net::_tNetPlayerInfo renamed = me;
    renamed.nickName = nickname;
    GuiUserInfo info;
    initGuiUserInfo(info);
    if (store)
        store->getLevelUpgradeTip(renamed, info);
    const int monthGold = store ? store->lobbyCounter : 0;
    if (IGuiMyInfo* panel = boxgui::form(b, &IGuiApplication::getMyInfo))
        panel->setUserInfo(&info, monthGold);
    if (IGuiUserInfoBar* bar = boxgui::form(b, &IGuiApplication::getUserInfoBar))
        bar->setUserInfo(&info, monthGold);
    if (!store || store->getMyRoomInfo().roomIdx == 0)
        return;
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    GuiRoomPlayerItem row{};
    store->makeGuiPlayerLine(renamed, row);
    if (b->roomPlayerSearch)
        b->roomPlayerSearch->update(me.playerIdx, row, control);
    GuiRoomPlayerItem shown{};
    store->makeGuiPlayerLine(renamed, shown);
    if (control)
        control->updateUserRow(&shown);
    if (store->inMicOrder && control) {
        GuiUserInfo queued;
        initGuiUserInfo(queued);
        store->getLevelUpgradeTip(renamed, queued);
        control->updateMicOrderUser(&queued);
    }
    if (rooms::iAmSinger(b)) {
        GuiStageCard card;
        std::memset(&card, 0, sizeof card);
        card.shown = 1;
        std::memcpy(card.name, nickname.data(), std::min(nickname.size(), sizeof card.name - 1));
        if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
            stage->setSingerCard(&card);
        if (IGuiPlayerVideo* singer = boxgui::form(b, &IGuiApplication::getPlayerVideo))
            singer->setCaption(nickname.c_str(), me.playerIdx);
    }
    const Net::_tNetPlayerInfo* host = store->netGameInfo ? store->netGameInfo->getMicPlayerInfo() : nullptr;
    if (host && host->playerIdx == me.playerIdx)
        if (IGuiMasterVideo* hostVideo = boxgui::form(b, &IGuiApplication::getMasterVideo))
            hostVideo->setCaption(nickname.c_str(), me.playerIdx);
    if (store->hasPrivateVjMic(me.playerIdx))
        if (IGuiApplication* gui = boxgui::appGui(b))
            if (IGuiPrivateVideo* privateVideo = gui->getPrivateVideo(me.playerIdx))
                privateVideo->setCaption(nickname.c_str(), me.playerIdx);
    if (IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts)) {
        gifts->updateUserInfo(&info);
        const char* receiver = gifts->getReceiverName();
        if (receiver && me.nickName == receiver)
            gifts->renameReceiver(me.playerIdx, nickname.c_str());
    }
}

void CStateLobbyNew::eventGuiSetupOnSetDefaultHidden(int32_t value) {
    const GameBox* b = box();
    const int32_t level = rooms::myPlayer(b).vipLevel;
    if ((level == kHidingVipLevel1 || level == kHidingVipLevel2) && b && b->net)
        b->net->changeUserDefaultHideInfo(static_cast<uint8_t>(value));
}

void CStateLobbyNew::eventGuiSetupOnSetDisableStage(bool disable) {
    if (CAppContext* app = CAppContext::existing())
        app->config.disableStage = disable;
}

void CStateLobbyNew::eventGuiSetupOnQueryDisableStage() {
    const CAppContext* app = CAppContext::existing();
    if (IGuiSetup* setup = boxgui::form(box(), &IGuiApplication::getSetup))
        setup->setDisableStage(app && app->config.disableStage);
}

void CStateLobbyNew::eventGuiSetupOnChangeAvatar(const std::string& path) {
    const GameBox* b = box();
    if (path.empty()) {
        showBoth(b, "图片路径不能为空！");
        return;
    }
    if (b && b->net)
        b->net->changeAvatar(rooms::myPlayer(b).playerIdx, path);
}

void CStateLobbyNew::eventGuiSetupOnChangePassword(const std::string& oldPassword,
                                                   const std::string& newPassword) {
    if (const GameBox* b = box(); b && b->shop)
        b->shop->changePassword(oldPassword, newPassword);
}

void CStateLobbyNew::eventShopLoginPay(int32_t value) {
    if (const GameBox* b = box(); b && b->shop)
        b->shop->loginPay(std::to_string(value));
}

void CStateLobbyNew::eventShopOnLoginResult(int32_t result, const std::string& message) {
    if (result == 0)
        showBoth(box(), "恭喜您登录成功！", kShopLoginLine);
    else
        showBoth(box(), "登录失败，错误原因：[" + message + "]", kShopLoginFailedLine);
}

void CStateLobbyNew::eventShopOnChangePasswordResult(int32_t result, const std::string& message) {
    if (result == 0)
        showBoth(box(), "恭喜您修改密码成功！");
    else
        showBoth(box(), "修改密码失败，错误原因：[" + message + "]");
}

void CStateLobbyNew::eventGuiLobbyCtrlOnClicked1() {
    if (IGuiRoomList* list = boxgui::form(box(), &IGuiApplication::getRoomList))
        list->lobbyCtrlAction1();
}

void CStateLobbyNew::eventGuiLobbyCtrlOnClicked2() {
    if (IGuiGreenRoomList* list = boxgui::form(box(), &IGuiApplication::getGreenRoomList))
        list->lobbyCtrlAction2();
}

// The page gets my account and the digest of my password, both URL-encoded,
// never the password itself. The link carries a secret: it is never logged
// and never put on a command line (the opener gets a private page that sends
// the browser on).
void CStateLobbyNew::eventGuiLobbyCtrlOnOpenWeb() {
    const GameBox* b = box();
    const CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    const CAppContext* app = CAppContext::existing();
    const std::string id = store ? store->loginId : std::string();
    const std::string digest = loginPasswordDigest(store ? store->loginPassword : std::string());
    std::string link = (app ? app->config.GameCenter : std::string()) + "?id=" + urlEncoded(id) +
                       "&pwd=" + urlEncoded(digest) + "&type=khd";
    if (link.size() > kLinkMax)
        link.resize(kLinkMax);
    openPrivateLink(link, gameCentrePagePath());
}

// The saved account as the login state writes it, read without creating the
// file or taking the command line's account.
void CStateLobbyNew::eventGuiLoginOnLoadAccounts(std::string* account, std::string* password, int* flag, int*) {
    if (!account || !password || !flag)
        return;
    const std::string path = savedAccountsPath();
    if (FILE* probe = path.empty() ? nullptr : std::fopen(path.c_str(), "rb"))
        std::fclose(probe);
    else
        eventGuiLoginOnSaveAccounts("", "", 0, 0);
    SavedAccount saved;
    if (!path.empty())
        readAccountsFile(path, savedAccountsKey(path), saved);
    *account = saved.account;
    *password = saved.password;
    *flag = saved.status;
}
