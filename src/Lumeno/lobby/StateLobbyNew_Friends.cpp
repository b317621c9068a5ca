// Friends, the black list and offline messages: the friend list form's
// actions, friend requests both ways, the server's friend and black-list
// records and the answers to my requests. The room states inherit these; the
// room base shows a friend's record at once.
#include "machine/BoxGui.h"
#include "gui/GuiRootActions.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"
#include "lobby/StateRoomBaseNew.h"

#include "chat/Chat.h"
#include "chat/GameMenu.h"
#include "store/GameInfo.h"
#include "actions/TransAddBlack.h"
#include "actions/TransCopyNickName.h"
#include "actions/TransSelectPlayer.h"
#include "actions/TransShowMenu.h"
#include "machine/TransactionMgr.h"

#include <string>

namespace {

constexpr int kChannelRoom = 2;
// The line codes of the friend prompts.
enum FriendPrompt {
    kPromptOnline = 5,
    kPromptOffline = 6,
    kPromptRequestSent = 7,
    kPromptRefused = 8,
    kPromptAlreadyFriend = 9,
    kPromptAdded = 10,
    kPromptIAccepted = 11,
    kPromptIRefused = 12,
    kPromptIIgnored = 13,
    kPromptBlackAdded = 14,
    kPromptBlackAddFailed = 15,
    kPromptFriendDeleted = 16,
    kPromptFriendDeleteFailed = 17,
    kPromptBlackDeleted = 18,
    kPromptBlackDeleteFailed = 19,
    kPromptFriendRequestFailed = 53,
};
// Kinds of the answer to my friend request.
enum RequestAnswer { kRequestSent = 0, kRequestAccepted = 1, kRequestRefused = 2, kAlreadyFriend = 4 };
// The friend-request form's answers, and the codes the server takes.
enum ReplyCode { kReplyAccept = 1, kReplyRefuse = 2, kReplyIgnore = 3 };
// The plug-in's reason of a location change that is no coming online.
constexpr int32_t kReasonNoOnlineNotice = 82;
// Friend list changes: online, offline.
constexpr int32_t kChangeOnline = 1;
constexpr int32_t kChangeOffline = 2;
constexpr size_t kNoticeChars = 199;
enum MenuKind { kFriendMenu = 0, kFriendMenu2 = 1 };

void addTransaction(CTransactionHandle* transaction) {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(transaction);
    else
        delete transaction;
}

void prompt(const GameBox* b, int code, int userId, const std::string& text) {
    if (b && b->chat)
        b->chat->showPromptInfo(code, userId, kChannelRoom, "%s", text.c_str());
}

// A friend notice: the line made first (at most 199 characters), then shown
// as it stands.
void friendNotice(const GameBox* b, int code, const char* format, const Net::_tNetFriendInfo& item) {
    char line[kNoticeChars + 1];
    std::snprintf(line, sizeof line, format, item.nickName.c_str(), item.playerIdx);
    prompt(b, code, item.playerIdx, line);
}

}  // namespace

// ---- the friend list form ------------------------------------------------------------

void CStateLobbyNew::eventGuiFriendListOnFriendMenu(intptr_t userId) {
    const GameBox* b = box();
    addTransaction(new CTransShowMenu(b ? b->net : nullptr, b ? b->gameMenu.get() : nullptr, kFriendMenu,
                                      static_cast<int>(userId)));
}

void CStateLobbyNew::eventGuiFriendListOnFriendMenu2(intptr_t userId) {
    const GameBox* b = box();
    addTransaction(new CTransShowMenu(b ? b->net : nullptr, b ? b->gameMenu.get() : nullptr, kFriendMenu2,
                                      static_cast<int>(userId)));
}

void CStateLobbyNew::eventGuiFriendListOnClicked3(intptr_t userId) {
    const GameBox* b = box();
    const int32_t id = static_cast<int32_t>(userId);
    if (!b || !b->gameInfo || id == rooms::myPlayer(b).playerIdx)
        return;
    const Net::_tNetFriendInfo* item = b->gameInfo->findFriend(id);
    if (!item || (item->lobbyIdx <= 0 && item->roomIdx <= 0))
        return;
    const bool online = b->friendSearch && b->friendSearch->isFlagged(id);
    addTransaction(new CTransSelectPlayer(b->net, guiActions(boxgui::appGui(b)), b->chat.get(), id, true, online));
}

void CStateLobbyNew::eventGuiFriendListOnClicked4(intptr_t userId) {
    const GameBox* b = box();
    addTransaction(new CTransCopyNickName(b ? b->net : nullptr, b ? b->gameMenu.get() : nullptr, 0, 0,
                                          static_cast<int>(userId)));
}

void CStateLobbyNew::eventGuiFriendListOnClicked5(intptr_t userId) {
    const GameBox* b = box();
    addTransaction(new TransAddBlack(static_cast<int>(userId), b ? b->net : nullptr, b ? b->chat.get() : nullptr));
}

void CStateLobbyNew::eventGuiFriendListOnClicked6(intptr_t userId) {
    const GameBox* b = box();
    const int32_t id = static_cast<int32_t>(userId);
    const Net::_tNetPlayerInfo* player =
        b && b->gameInfo && b->gameInfo->netGameInfo ? b->gameInfo->netGameInfo->getPlayerInfo(id) : nullptr;
    const std::string name = player ? player->nickName : std::string();
    if (IGuiDeleteFriendMsg* form = boxgui::form(b, &IGuiApplication::getDeleteFriendMsg))
        form->show(id, name.c_str(), "");
}

void CStateLobbyNew::eventGuiFriendListOnAddFriend(intptr_t userId) {
    const GameBox* b = box();
    if (b && b->net)
        b->net->addFriend(static_cast<int32_t>(userId), 0);
}

void CStateLobbyNew::eventGuiFriendListOnDeleteBlack(intptr_t userId) {
    const GameBox* b = box();
    if (b && b->net)
        b->net->deleteBlack(static_cast<int32_t>(userId));
}

void CStateLobbyNew::eventGuiFriendListOnClicked9(std::string text) {
    const GameBox* b = box();
    if (b && b->friendSearch)
        b->friendSearch->setCondition(text, boxgui::form(b, &IGuiApplication::getFriendList));
}

void CStateLobbyNew::eventLobbyRefreshFriendList() {
    GameBox* b = box();
    if (!b)
        return;
    if (!b->friendSearch) {
        b->friendSearch = std::make_unique<CFriendSearch>();
        b->friendSearch->reset();
    } else {
        b->friendSearch->fillView(boxgui::form(b, &IGuiApplication::getFriendList));
    }
    // The menus' select action asks this list whether a user is a friend.
    if (b->gameMenu)
        b->gameMenu->setFriendList(b->friendSearch.get());
    showFriendCounts();
}

void CStateLobbyNew::showFriendCounts() {
    const GameBox* b = box();
    IGuiFriendList* form = boxgui::form(b, &IGuiApplication::getFriendList);
    if (form && b->friendSearch)
        form->setFriendCounts(b->friendSearch->countFlagged(), static_cast<int>(b->friendSearch->size()));
}

void CStateLobbyNew::putFriendRow(const CFriendData& row) {
    const GameBox* b = box();
    if (b && b->friendSearch)
        b->friendSearch->addOrUpdate(row.userId, row, boxgui::form(b, &IGuiApplication::getFriendList));
}

// ---- the other forms -----------------------------------------------------------------

void CStateLobbyNew::eventGuiAddFriendMsgOnReply(intptr_t answer, intptr_t userId) {
    const GameBox* b = box();
    const int code = answer == 0 ? kReplyAccept : answer == 1 ? kReplyRefuse : kReplyIgnore;
    if (b && b->net)
        b->net->replyAddFriend(static_cast<int32_t>(userId), code);
}

void CStateLobbyNew::eventGuiDeleteFriendMsgOnOK(intptr_t userId) {
    const GameBox* b = box();
    if (b && b->net)
        b->net->deleteFriend(static_cast<int32_t>(userId));
}

void CStateLobbyNew::eventGuiOffLineMsgOnClicked1() {
    if (m_offLineMsgs.empty())
        return;
    if (IGuiOffLine* form = boxgui::form(box(), &IGuiApplication::getOffLine))
        form->show(m_offLineMsgs.front().c_str());
    m_offLineMsgs.erase(m_offLineMsgs.begin());
}

void CStateLobbyNew::eventGuiOffLineMsgOnClicked2() {
    if (IGuiOffLine* form = boxgui::form(box(), &IGuiApplication::getOffLine))
        form->close();
}

// ---- the server's records ------------------------------------------------------------

void CStateLobbyNew::eventNetAddFriendListItem(const Net::_tNetFriendInfo& item) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->friends[item.playerIdx] = item;
}

void CStateRoomBaseNew::eventNetAddFriendListItem(const Net::_tNetFriendInfo& item) {
    CStateLobbyNew::eventNetAddFriendListItem(item);
    const GameBox* b = box();
    CFriendData row{};
    row.userId = item.playerIdx;
    copyGuiText(row.name, (item.nickName.empty() ? std::to_string(item.playerIdx) : item.nickName).c_str());
    row.isMale = item.isMale;
    row.lobbyId = item.lobbyIdx;
    row.roomId = item.roomIdx;
    copyGuiText(row.lobbyName, item.lobbyName.c_str());
    copyGuiText(row.roomName, item.roomName.c_str());
    if (b && b->friendSearch)
        putFriendRow(row);
    showFriendCounts();
}

void CStateLobbyNew::eventNetUpdateFriendListItem(const Net::_tNetFriendInfo& item, int32_t change,
                                                  int32_t reason) {
    const GameBox* b = box();
    if (b && b->gameInfo) {
        CGameInfo::FriendNotices& notices = b->gameInfo->friendNotices[item.playerIdx];
        if (item.lobbyIdx != 0 && item.roomIdx == 0 && change == kChangeOnline &&
            reason != kReasonNoOnlineNotice) {
            if (notices.online == 0) {
                friendNotice(b, kPromptOnline, "您的好友用户%s(%d) 上线了！", item);
                ++notices.online;
                notices.offline = 0;
            }
        } else if (item.lobbyIdx == 0 && change == kChangeOffline) {
            if (notices.offline == 0) {
                friendNotice(b, kPromptOffline, "您的好友用户%s(%d) 下线了！", item);
                ++notices.offline;
                notices.online = 0;
            } else {
                notices = CGameInfo::FriendNotices();
            }
        }
    }
    eventNetAddFriendListItem(item);
}

void CStateLobbyNew::eventNetDeleteFriendListItem(int32_t userId) {
    const GameBox* b = box();
    if (!b)
        return;
    if (b->friendSearch) {
        IGuiFriendList* form = boxgui::form(b, &IGuiApplication::getFriendList);
        if (userId == 0)
            b->friendSearch->clearAll(form);
        else
            b->friendSearch->remove(userId, form);
    }
    // Id 0 empties the list (the plug-in sends it before it lists the friends
    // again after a reconnect): the table goes with the form's rows.
    if (userId == 0 && b->gameInfo)
        b->gameInfo->friends.clear();
    else if (b->gameInfo && b->gameInfo->findFriend(userId))
        b->gameInfo->friends.erase(userId);
    showFriendCounts();
}

void CStateLobbyNew::eventNetAddBlackListItem(const Net::_tNetBlackInfo& item) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    Net::_tNetBlackInfo copy = item;
    if (copy.nickName.empty())
        copy.nickName = std::to_string(copy.playerIdx);
    b->gameInfo->blackList[copy.playerIdx] = copy;
}

void CStateLobbyNew::eventNetDeleteBlackListItem(int32_t userId) {
    const GameBox* b = box();
    IGuiFriendList* form = boxgui::form(b, &IGuiApplication::getFriendList);
    // Id 0 empties the list, as for the friends.
    if (userId == 0) {
        if (b && b->gameInfo) {
            if (form)
                for (const auto& entry : b->gameInfo->blackList)
                    form->removeBlackRow(entry.first);
            b->gameInfo->blackList.clear();
        }
        return;
    }
    if (form)
        form->removeBlackRow(userId);
    if (b && b->gameInfo && b->gameInfo->findBlack(userId))
        b->gameInfo->blackList.erase(userId);
}

void CStateLobbyNew::eventNetForwardAddFriend(const Net::_tNetFriendInfo& requester, const std::string&) {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->pendingFriendRequests.push_back(requester);
    if (IGuiChat* chat = boxgui::form(b, &IGuiApplication::getChat))
        chat->setNoticeFlag(true);
}

void CStateLobbyNew::eventNetOnGetOffLineMsg(const std::vector<std::string>& messages) {
    m_offLineMsgs = messages;
    if (!messages.empty())
        if (IGuiChat* chat = boxgui::form(box(), &IGuiApplication::getChat))
            chat->setOffLineMsgFlag(true);
}

// ---- answers to my requests ----------------------------------------------------------

void CStateLobbyNew::eventNetOnResponseAddFriend(int32_t result, const std::string& errorText,
                                                 const Net::_tNetFriendInfo& item, int32_t kind) {
    const GameBox* b = box();
    if (result != 0) {
        prompt(b, kPromptFriendRequestFailed, 0, errorText);
        return;
    }
    CFriendData row{};
    switch (kind) {
        case kRequestSent: {
            char line[512];
            std::snprintf(line, sizeof line, "您已成功向用户%s(%d) 发出好友申请！", item.nickName.c_str(),
                          item.playerIdx);
            prompt(b, kPromptRequestSent, item.playerIdx, line);
            break;
        }
        case kRequestAccepted:
        case kAlreadyFriend:
            if (b && b->gameInfo)
                b->gameInfo->makeGuiFriendItem(item, row);
            putFriendRow(row);
            prompt(b, kind == kRequestAccepted ? kPromptAdded : kPromptAlreadyFriend, 0,
                   kind == kRequestAccepted ? "添加好友成功。" : "对方已是您的好友。");
            break;
        case kRequestRefused: prompt(b, kPromptRefused, 0, "对方拒绝了您的添加好友请求。"); break;
        default: break;
    }
}

void CStateLobbyNew::eventNetOnReplyAddFriend(int32_t result, const std::string& errorText,
                                              const Net::_tNetFriendInfo& item, int32_t answer) {
    const GameBox* b = box();
    if (result != 0) {
        prompt(b, kPromptFriendRequestFailed, 0, errorText);
        return;
    }
    if (answer == kReplyAccept) {
        CFriendData row{};
        if (b && b->gameInfo)
            b->gameInfo->makeGuiFriendItem(item, row);
        putFriendRow(row);
        prompt(b, kPromptIAccepted, 0, "您同意了对方的好友添加请求，添加好友成功。");
    } else if (answer == kReplyRefuse) {
        prompt(b, kPromptIRefused, 0, "您拒绝了对方的好友添加请求。");
    } else {
        prompt(b, kPromptIIgnored, 0, "您忽略了对方的好友添加请求。");
    }
}

void CStateLobbyNew::eventNetOnAddBlack(int32_t result, const std::string& errorText,
                                        const Net::_tNetBlackInfo& item) {
    const GameBox* b = box();
    if (result != 0) {
        prompt(b, kPromptBlackAddFailed, 0, errorText);
        return;
    }
    GuiBlackItem row{};
    if (b && b->gameInfo)
        b->gameInfo->makeGuiBlackItem(item, row);
    if (IGuiFriendList* form = boxgui::form(b, &IGuiApplication::getFriendList))
        form->addBlackRow(&row);
    prompt(b, kPromptBlackAdded, 0, "添加黑名单成功。");
}

void CStateLobbyNew::eventNetOnDeleteFriend(int32_t result, const std::string& errorText, int32_t userId) {
    const GameBox* b = box();
    if (result != 0) {
        prompt(b, kPromptFriendDeleteFailed, 0, errorText);
        return;
    }
    if (b && b->friendSearch)
        b->friendSearch->remove(userId, boxgui::form(b, &IGuiApplication::getFriendList));
    showFriendCounts();
    prompt(b, kPromptFriendDeleted, 0, "删除好友成功。");
}

void CStateLobbyNew::eventNetOnDeleteBlack(int32_t result, const std::string& errorText, int32_t userId) {
    const GameBox* b = box();
    if (result != 0) {
        prompt(b, kPromptBlackDeleteFailed, 0, errorText);
        return;
    }
    if (IGuiFriendList* form = boxgui::form(b, &IGuiApplication::getFriendList))
        form->removeBlackRow(userId);
    prompt(b, kPromptBlackDeleted, 0, "删除黑名单成功。");
}
