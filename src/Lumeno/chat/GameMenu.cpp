/*
 * Builds the context menus shown for a player or a room and carries out the row that is clicked. A
 * show method restarts items_ with begin(), adds rows according to roles, rights and microphone
 * state, and hands them to the GUI through one of the popup methods. The click comes back as a
 * caption id, which onClickedMenuItem looks up in the same items_, so it acts on the menu built
 * last. Handlers then call the network, queue a transaction, open a form or prompt in the chat.
 * Row texts come from captions_, which initCaptions has to fill before a menu is shown.
 */
#include "chat/GameMenu.h"

#include "chat/Chat.h"
#include "common/GameLog.h"
#include "gui/GuiRootActions.h"
#include "store/ObjectSearch.h"
#include "net/Shop.h"
#include "platform/Clipboard.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransCopyNickName.h"
#include "actions/TransSelectPlayer.h"
#include "actions/TransUpdateSong.h"
#include "machine/TransactionMgr.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// clang-format off
const struct {
    // The id is both the key into captions_ and the value a click brings back. The assertion below
    // checks the number of rows alone, so agreement with MenuItem has to be kept by hand.
    int id;
    const char* caption;
} kMenuCaptions[] = {
    {1, "添加好友"}, {2, "复制昵称"}, {3, "复制号码"}, {4, "选中用户"}, {5, "加入黑名单"},
    {6, "删除黑名单"}, {7, "麦序置顶"}, {8, "麦序置底"}, {9, "麦序上移"}, {10, "麦序下移"},
    {11, "踢出房间"}, {12, "踢出房间"}, {13, "踢出并拉黑"}, {14, "上主持麦"}, {15, "下主持麦"},
    {16, "设置权限"}, {17, "禁言"}, {18, "删除好友"}, {19, "邀请进入房间"}, {20, "取消麦序"},
    {21, "邀请上主持麦"}, {22, "下表演麦"}, {23, "邀请上表演麦"}, {24, "盖章"}, {25, "邀请加入房间"},
    {26, "自由上麦"}, {27, "踢出游戏(封MAC)"}, {28, "踢出游戏(封IP)"}, {29, "延长时间(300秒)"},
    {30, "延长时间(1800秒)"}, {31, "延长时间(3600秒)"}, {32, "上公麦"},
    {33, "上私麦(VIP及贵族以上可观看)"}, {34, "上私麦(需要我确认才可观看)"}, {35, "邀请用户"},
    {36, "上麦方式"}, {37, "下麦"}, {38, "邀请观看"}, {39, "上麦方式：VIP及贵族以上可观看"},
    {40, "上麦方式：需要我确认才可观看"}, {41, "踢出游戏(室主封IP)"}, {42, "上传歌曲"},
};
// clang-format on
static_assert(sizeof kMenuCaptions / sizeof kMenuCaptions[0] == CGameMenu::kCaptionCount, "one row per caption");

// Caption ids the builders and handlers name.
enum MenuItem : int {
    // Enumerators without a value count on from the one before, so inserting one shifts those
    // after it. kDeleteFriend follows 17 and is 18, matching its caption row; the explicit values
    // step over ids that have no name here.
    kAddFriend = 1,
    kCopyNickname,
    kCopyNumber,
    kSelectUser,
    kAddBlack,
    kDeleteBlack,
    kMicOrderTop,
    kMicOrderBottom,
    kMicOrderUp,
    kMicOrderDown,
    kKickout,
    // Has the same caption text as kKickout, so the user sees the same row, but its handler just
    // explains the refusal.
    kKickoutDenied,
    kKickoutAndBlack,
    kForbidChat = 17,
    kDeleteFriend,
    kGiveupMicOrder = 20,
    kInviteToVjMic,
    kLeavePerformMic,
    kStamp = 24,
    kInviteJoinRoom,
    kFreeMic,
    kKickByMac,
    kKickByIp,
    kExtend300,
    kExtend1800,
    kExtend3600,
    kPrivateMicVip = 33,
    kPrivateMicConfirm,
    kInviteUsers,
    kClosePrivateMic = 37,
    kInviteToWatch,
    kModeVip,
    kModeConfirm,
    kKickByIpByRoomMaster,
    kUploadSong,
};

// Rights the builders test, by option id.
enum MenuRight : int {
    // Option numbers for hasRight, separate from the menu ids: 37 is kRightFreeMic here but
    // kClosePrivateMic above.
    kRightForbidChat = 8,
    kRightKickAndBlack = 9,
    kRightKick = 10,
    kRightInviteToVjMic = 11,
    kRightKickPerformer = 13,
    kRightKickQueued = 14,
    kRightMoveQueue = 6,
    kRightInviteJoinRoom = 18,
    kRightFreeMic = 37,
    kRightBan = 38,
    kRightExtend = 39,
    kRightWatchInvite = 43,
    kRightMasterIp = 48,
    kRightUploadSong = 49,
};

// changeMicOrder's directions.
constexpr int kMoveUp = 0, kMoveTop = 1, kMoveDown = 2, kMoveBottom = 3;
// Values that hasRight reports through its last argument. They decide which kick-out request the
// list menu's row sends.
constexpr int kGrantedByRoomRole = 1;
constexpr int kGrantedByOtherRole = 2;
constexpr int kListCode = 0;
constexpr int kSingerVideoCode = 8;
constexpr int kMicTypeVip = 1;
constexpr int kMicTypeConfirm = 2;
constexpr int kUploadBoxKind = 13;
constexpr int kQuestionStyle = 36;

constexpr char kFreeMicCaption[] = "自由上麦";
constexpr char kRestrictMicCaption[] = "限制上麦";

// The target's id, 0 for a pack without one.
int targetOf(CDataPack& pack) {
    // begin() writes nothing for user 0, so reading such a pack throws. Catching it here keeps the
    // exception from passing out through the click handlers, which can test for 0 instead.
    try {
        return pack.readInt();
    } catch (const CDataPackError&) {
        return 0;
    }
}

void logItem(const char* text) { GAME_LOG(GAME_TAG, text); }

}  // namespace

// Both parties of one menu, gathered once so that every row is judged on the same roles. The own
// record is a copy, but target points at the caller's record, so a Sides must not outlive the show
// call.
struct CGameMenu::Sides {
    Net::_tNetPlayerInfo me;
    const Net::_tNetPlayerInfo* target;
    int myRole;
    int targetRole;
    bool isMe;
    bool noGuest;
};

CGameMenu::CGameMenu(IGuiApplication* gui, IShop* shop, Net::INet* net, CGameInfo* gameInfo, IChat* chat,
                     CPermissionManagerEx* permissions)
    : gui_(gui),
      shop_(shop),
      net_(net),
      gameInfo_(gameInfo),
      chat_(chat),
      permissions_(permissions),
      actions_(std::make_unique<GuiRootActions>(gui)) {}

// Defined in this file, where GuiRootActions is a complete type, as unique_ptr needs that to
// delete it.
CGameMenu::~CGameMenu() = default;

// The entry for kFreeMic is a starting value: showHundredPlayerMenu replaces it according to the
// room's switch.
void CGameMenu::initCaptions() {
    for (const auto& row : kMenuCaptions)
        captions_[row.id] = row.caption;
}

Net::INetGameInfo* CGameMenu::netInfo() const { return gameInfo_ ? gameInfo_->netGameInfo : nullptr; }

// Gives 0 when the own record is not available, so a caller comparing ids has to rule out 0 first,
// as onClosePrivateMic does.
int CGameMenu::myId() const {
    Net::INetGameInfo* info = netInfo();
    const Net::_tNetPlayerInfo* me = info ? info->getMyPlayerInfo() : nullptr;
    return me ? me->playerIdx : 0;
}

// Gives 0 when nobody is performing; extendMicTime therefore refuses id 0 before it compares.
int CGameMenu::performerId() const {
    return gameInfo_ && gameInfo_->hasSinger ? gameInfo_->singerMicOrder.playerIdx : 0;
}

CGameMenu::Sides CGameMenu::sides(const Net::_tNetPlayerInfo& target) const {
    Sides s{};
    if (Net::INetGameInfo* info = netInfo())
        if (const Net::_tNetPlayerInfo* me = info->getMyPlayerInfo())
            s.me = *me;
    s.target = &target;
    const int room = gameInfo_ ? gameInfo_->getMyRoomInfo().roomIdx : 0;
    s.myRole = gameInfo_ ? gameInfo_->getPlayerRoomRole(room, s.me) : s.me.roomRole;
    s.targetRole = gameInfo_ ? gameInfo_->getPlayerRoomRole(room, target) : target.roomRole;
    s.isMe = target.playerIdx == s.me.playerIdx;
    // True when neither side is a guest; the builders offer adding a friend on this condition.
    s.noGuest = s.myRole != kGuestRole && s.targetRole != kGuestRole;
    return s;
}

// With onTarget false the three target arguments go out as -1, which asks about the user's own
// right without another party. Without a permission manager the answer is false and grantKind is
// left unwritten, so the caller has to set it beforehand.
bool CGameMenu::right(int option, const Sides& s, bool onTarget, int* grantKind) const {
    if (!permissions_)
        return false;
    return permissions_->hasRight(s.myRole, option, s.me.vipLevel, s.me.isVip, onTarget ? s.targetRole : -1,
                                  onTarget ? s.target->vipLevel : -1, onTarget ? s.target->isVip : -1, grantKind);
}

// ---- building -----------------------------------------------------------------------------

void CGameMenu::begin(int userId) {
    // From here on, clicks on the previous menu's rows are looked up among the new ones.
    items_.clear();
    // A fresh pack is needed because writeInt would otherwise add the new id behind the old one,
    // while targetOf reads one integer.
    pack_ = CDataPack();
    if (userId)
        pack_.writeInt(userId);
}

// The row takes pack_ as it stands now, so begin() has to run before the first add().
void CGameMenu::add(int id, Handler handler) { items_.push_back(_tMenuItem{id, handler, true, pack_}); }

void CGameMenu::showFriendMenu(const Net::_tNetPlayerInfo& player) {
    begin(player.playerIdx);
    add(kCopyNickname, &CGameMenu::onCopyNickname);
    add(kCopyNumber, &CGameMenu::onCopyNumber);
    add(kDeleteFriend, &CGameMenu::onDeleteFriend);
    add(kSelectUser, &CGameMenu::onSelectUser);
    add(kAddBlack, &CGameMenu::onAddBlack);
    popupMenu(kListCode);
}

void CGameMenu::showFriendMenu2(const Net::_tNetPlayerInfo& player) {
    const Sides s = sides(player);
    begin(player.playerIdx);
    add(kCopyNickname, &CGameMenu::onCopyNickname);
    add(kCopyNumber, &CGameMenu::onCopyNumber);
    add(kDeleteBlack, &CGameMenu::onDeleteBlack);
    if (s.noGuest)
        add(kAddFriend, &CGameMenu::onAddFriend);
    popupMenu(kListCode);
}

void CGameMenu::showHundredPlayerMenu(const Net::_tNetPlayerInfo& player) {
    const Sides s = sides(player);
    const int target = player.playerIdx;
    const bool performer = target == performerId();
    Net::INetGameInfo* info = netInfo();
    const Net::_tNetPlayerInfo* host = info ? info->getMicPlayerInfo() : nullptr;
    // The test for 0 keeps a host record without a player from being taken for the target.
    const bool hostMic = host && host->playerIdx != 0 && host->playerIdx == target;
    begin(target);
    add(kCopyNickname, &CGameMenu::onCopyNickname);
    add(kCopyNumber, &CGameMenu::onCopyNumber);
    add(kSelectUser, &CGameMenu::onSelectUser);
    if (!s.isMe && s.noGuest) {
        add(kAddFriend, &CGameMenu::onAddFriend);
        add(kAddBlack, &CGameMenu::onAddBlack);
    }
    if (right(kRightMoveQueue, s, true) && !performer && info) {
        const int length = info->getTableCount();
        const int place = info->getIndexOf(target);
        // Moves only for a queued target: a user who is not queued has no
        // place in the queue to move from.
        if (place >= 0 && place < length) {
            // Place 0 is the front of the queue. In a queue of three, place 0 gets the two
            // downward rows, place 1 all four and place 2 the two upward ones; a queue of one gets
            // none.
            if (place != 0) {
                add(kMicOrderUp, &CGameMenu::onMicOrderUp);
                add(kMicOrderTop, &CGameMenu::onMicOrderTop);
            }
            if (place != length - 1) {
                add(kMicOrderDown, &CGameMenu::onMicOrderDown);
                add(kMicOrderBottom, &CGameMenu::onMicOrderBottom);
            }
        }
    }
    if (!performer && !hostMic) {
        // One caption with two handlers: for oneself the row gives up the own place, for another
        // user it needs a right and sends a kick for that id.
        if (s.isMe)
            add(kGiveupMicOrder, &CGameMenu::onGiveupMicOrder);
        else if (right(kRightKickQueued, s, true))
            add(kGiveupMicOrder, &CGameMenu::onKickMicOrder);
    }
    // Longer time is offered for the current performer, and just while the performer's queue entry
    // has song id 0.
    if (performer && right(kRightExtend, s, true) && gameInfo_ && gameInfo_->singerMicOrder.songId == 0) {
        add(kExtend300, &CGameMenu::onExtendMicTime300);
        add(kExtend1800, &CGameMenu::onExtendMicTime1800);
        add(kExtend3600, &CGameMenu::onExtendMicTime3600);
    }
    if (performer) {
        // The same split as for queued users: oneself leaves by sending a score, another user is
        // removed by the handler that also serves the queue.
        if (s.isMe)
            add(kLeavePerformMic, &CGameMenu::onLeavePerformMic);
        else if (right(kRightKickPerformer, s, true))
            add(kLeavePerformMic, &CGameMenu::onKickMicOrder);
    }
    if (right(kRightFreeMic, s, false)) {
        const bool freeMic = gameInfo_ && gameInfo_->getMyRoomInfo().onMicSwitch != 0;
        // Has to be set before popupMenu, since rows() reads captions_ at that point. Caption and
        // handler both follow freeMic, so the row names the change a click will request.
        captions_[kFreeMic] = freeMic ? kRestrictMicCaption : kFreeMicCaption;
        add(kFreeMic, freeMic ? &CGameMenu::onRestrictMic : &CGameMenu::onFreeMic);
    }
    popupMenu(kListCode);
}

void CGameMenu::showHundredListMenu(const Net::_tNetPlayerInfo& player) {
    const Sides s = sides(player);
    begin(player.playerIdx);
    add(kCopyNickname, &CGameMenu::onCopyNickname);
    add(kCopyNumber, &CGameMenu::onCopyNumber);
    add(kSelectUser, &CGameMenu::onSelectUser);
    if (!s.isMe) {
        if (s.noGuest) {
            add(kAddFriend, &CGameMenu::onAddFriend);
            add(kAddBlack, &CGameMenu::onAddBlack);
        }
        // Starts at 0 because right() writes nothing without a permission manager; the chain then
        // falls through to the denied row. A grant of 1 together with the right leads to
        // kickoutRoom, a grant of 2 to crownKickout.
        int grant = 0;
        if (right(kRightKick, s, true, &grant) && grant == kGrantedByRoomRole)
            add(kKickout, &CGameMenu::onKickout);
        else if (grant == kGrantedByOtherRole)
            add(kKickout, &CGameMenu::onCrownKickout);
        else
            add(kKickoutDenied, &CGameMenu::onKickoutDenied);
        if (right(kRightKickAndBlack, s, true))
            add(kKickoutAndBlack, &CGameMenu::onKickoutAndBlack);
        if (right(kRightForbidChat, s, true))
            add(kForbidChat, &CGameMenu::onForbidChat);
        if (right(kRightInviteToVjMic, s, true))
            add(kInviteToVjMic, &CGameMenu::onInviteToVjMic);
        if (right(kRightInviteJoinRoom, s, true) && s.targetRole != kGuestRole && player.roleRoomIdx == 0)
            add(kInviteJoinRoom, &CGameMenu::onInviteJoinRoom);
        if (right(kRightBan, s, true)) {
            add(kKickByMac, &CGameMenu::onKickByMac);
            add(kKickByIp, &CGameMenu::onKickByIp);
        }
        // Here the target is the acting party: its own role and levels go in first and the other
        // side is -1, because the question is whether the target may watch. The row also needs me
        // to hold a private microphone.
        const bool targetMayWatch =
            permissions_ &&
            permissions_->hasRight(s.targetRole, kRightWatchInvite, player.vipLevel, player.isVip, -1, -1, -1);
        if (gameInfo_ && gameInfo_->hasPrivateVjMic(s.me.playerIdx) && targetMayWatch)
            add(kInviteToWatch, &CGameMenu::onInviteToWatch);
        if (right(kRightMasterIp, s, true))
            add(kKickByIpByRoomMaster, &CGameMenu::onKickByIpByRoomMaster);
        if (right(kRightUploadSong, s, true))
            add(kUploadSong, &CGameMenu::onUploadSong);
    }
    popupMenu(kListCode);
}

void CGameMenu::showGreenPlayerMenu(const Net::_tNetPlayerInfo& player) { showGreenMenu(player, false); }

void CGameMenu::showGreenListMenu(const Net::_tNetPlayerInfo& player) { showGreenMenu(player, true); }

void CGameMenu::showGreenMenu(const Net::_tNetPlayerInfo& player, bool withStamp) {
    const Sides s = sides(player);
    begin(player.playerIdx);
    add(kCopyNickname, &CGameMenu::onCopyNickname);
    add(kCopyNumber, &CGameMenu::onCopyNumber);
    add(kSelectUser, &CGameMenu::onSelectUser);
    if (withStamp)
        add(kStamp, &CGameMenu::onStamp);
    if (!s.isMe && s.noGuest) {
        add(kAddFriend, &CGameMenu::onAddFriend);
        add(kAddBlack, &CGameMenu::onAddBlack);
    }
    popupMenu(kListCode);
}

void CGameMenu::showPlayerCardMenu(const Net::_tNetPlayerInfo& player, bool videoMenu) {
    const Sides s = sides(player);
    begin(player.playerIdx);
    add(kCopyNickname, &CGameMenu::onCopyNickname);
    add(kCopyNumber, &CGameMenu::onCopyNumber);
    if (!s.isMe && s.noGuest)
        add(kAddFriend, &CGameMenu::onAddFriend);
    add(kStamp, &CGameMenu::onStamp);
    // The video popup is given the player's id, while the ordinary popup gets a code that tells
    // the GUI which kind of menu this is.
    if (videoMenu)
        popupVideoMenu(player.playerIdx);
    else
        popupMenu(kSingerVideoCode);
}

void CGameMenu::showSingerVideoMenu(const Net::_tNetPlayerInfo& player) { showPlayerCardMenu(player, false); }

void CGameMenu::showPrivateVideoMenu(const Net::_tNetPlayerInfo& player) { showPlayerCardMenu(player, true); }

void CGameMenu::showRoomButtonMenu() {
    // No target: the pack stays empty, and both handlers added here leave it unread.
    begin(0);
    add(kPrivateMicVip, &CGameMenu::onOpenPrivateMicVip);
    add(kPrivateMicConfirm, &CGameMenu::onOpenPrivateMicConfirm);
    popupButtonMenu();
}

void CGameMenu::showPrivateMicMenu(const Net::_tNetPlayerInfo& me) {
    begin(me.playerIdx);
    add(kInviteUsers, &CGameMenu::onInviteUsers);
    // The middle row shows how the open private microphone is being watched. With no entry, or a
    // type other than these two, it is left out.
    if (const Net::_tNetPrivateMicInfo* entry = gameInfo_ ? gameInfo_->findPrivateVjMic(me.playerIdx) : nullptr) {
        if (entry->micType == kMicTypeVip)
            add(kModeVip, &CGameMenu::onPrivateMicMode);
        else if (entry->micType == kMicTypeConfirm)
            add(kModeConfirm, &CGameMenu::onPrivateMicMode);
    }
    add(kClosePrivateMic, &CGameMenu::onClosePrivateMic);
    popupButtonMenu();
}

// ---- showing and clicks ------------------------------------------------------------------

std::vector<_tGuiMenuRow> CGameMenu::rows() const {
    std::vector<_tGuiMenuRow> out(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        // Value initialisation clears the row first, so an id without a caption goes out with
        // empty text.
        out[i] = _tGuiMenuRow{};
        out[i].id = items_[i].id;
        const auto caption = captions_.find(items_[i].id);
        // The caption is passed as an argument to "%s", so a percent sign in it is not read as a
        // format. snprintf cuts a long caption to the row's buffer and still ends it with a null.
        if (caption != captions_.end())
            std::snprintf(out[i].text, sizeof out[i].text, "%s", caption->second.c_str());
        out[i].flag = items_[i].flag ? 1 : 0;
    }
    return out;
}

void CGameMenu::popupMenu(int code) {
    IGuiMenu* menu = gui_ ? gui_->getMenu() : nullptr;
    if (!menu || items_.empty())
        return;
    // The vector is destroyed when this method returns, so its rows may be used just during the
    // showMenu call.
    const std::vector<_tGuiMenuRow> r = rows();
    menu->showMenu(r.data(), static_cast<int>(r.size()), code);
}

void CGameMenu::popupButtonMenu() {
    IGuiMenu* menu = gui_ ? gui_->getMenu() : nullptr;
    if (!menu || items_.empty())
        return;
    const std::vector<_tGuiMenuRow> r = rows();
    menu->showButtonMenu(r.data(), static_cast<int>(r.size()));
}

void CGameMenu::popupVideoMenu(int userId) {
    IGuiMenu* menu = gui_ ? gui_->getMenu() : nullptr;
    if (!menu || items_.empty())
        return;
    const std::vector<_tGuiMenuRow> r = rows();
    menu->showVideoMenu(r.data(), static_cast<int>(r.size()), userId);
}

int CGameMenu::onClickedMenuItem(int captionId) {
    for (_tMenuItem& item : items_) {
        if (item.id == captionId) {
            // The handler gets a copy, so whatever it reads leaves the row's own pack whole for
            // another click. Returning right after the call also means that a handler may rebuild
            // items_ without upsetting this loop.
            CDataPack argument = item.argument;
            (this->*item.handler)(argument);
            return 0;
        }
    }
    GAME_LOG(ERROR_GAME_TAG, "CGameMenu::onClickedMenuItem 未找到对应菜单项");
    return 0;
}

int CGameMenu::onSelectPlayer(int userId) {
    select(userId);
    return 0;
}

void CGameMenu::copyToClipboard(const std::string& text) {
    plat::IClipboard* clipboard = plat::clipboard();
    // On either failure the clipboard is neither emptied nor left open. open() is not tried
    // without a clipboard object, and ENODEV is logged then in place of errno.
    if (!clipboard || !clipboard->open()) {
        GAME_LOG(ERROR_GAME_TAG, "Open clipboard error:", clipboard ? errno : ENODEV);
        return;
    }
    clipboard->empty();
    clipboard->setText(text);
    clipboard->close();
}

// ---- actions ----------------------------------------------------------------------------------

void CGameMenu::prompt(const char* text) {
    // The text is handed over as an argument for "%s", so its own characters are not taken for a
    // format.
    if (chat_)
        chat_->showPromptInfo(0, 0, 2, "%s", text);
}

void CGameMenu::select(int userId) {
    // Without a friends list the flag counts as set. chatTarget is false when the user picks
    // themselves. Both are worked out now, at the click, and stored in the queued transaction.
    const bool friendFlag = friends_ ? friends_->isFlagged(userId) : true;
    const bool chatTarget = userId != myId();
    if (CTransactionMgr* manager = CTransactionMgr::instance())
        manager->add(new CTransSelectPlayer(net_, actions_.get(), chat_, userId, chatTarget, friendFlag));
}

void CGameMenu::onAddFriend(CDataPack& pack) {
    logItem("点击菜单项：添加好友");
    const int id = targetOf(pack);
    if (net_)
        net_->addFriend(id, 0);
}

void CGameMenu::onCopyNickname(CDataPack& pack) {
    logItem("点击菜单项：复制昵称");
    const int id = targetOf(pack);
    // The pack holds the id alone, so the nickname is left to a transaction that gets this menu
    // and the id.
    if (CTransactionMgr* manager = CTransactionMgr::instance())
        manager->add(new CTransCopyNickName(net_, this, 0, 0, id));
}

void CGameMenu::onCopyNumber(CDataPack& pack) {
    logItem("点击菜单项：复制号码");
    // Large enough for any 32-bit int: the longest, -2147483648, takes 11 characters and the final
    // null.
    char number[16];
    std::snprintf(number, sizeof number, "%d", targetOf(pack));
    copyToClipboard(number);
}

void CGameMenu::onSelectUser(CDataPack& pack) {
    logItem("点击菜单项：选中玩家");
    select(targetOf(pack));
}

// The third argument is pasted into the body after id is declared, which is why the uses below can
// name id. onMicOrderTop, for example, ends in net_->changeMicOrder(id, kMoveTop). The click is
// logged even when there is no network object.
#define MENU_FORWARD(handler, text, call) \
    void CGameMenu::handler(CDataPack& pack) { \
        logItem(text); \
        const int id = targetOf(pack); \
        if (net_) \
            net_->call; \
    }

MENU_FORWARD(onAddBlack, "点击菜单项：添加黑名单", addBlack(id))
MENU_FORWARD(onDeleteBlack, "点击菜单项：删除黑名单", deleteBlack(id))
MENU_FORWARD(onMicOrderTop, "点击菜单项：麦序置顶", changeMicOrder(id, kMoveTop))
MENU_FORWARD(onMicOrderBottom, "点击菜单项：麦序置底", changeMicOrder(id, kMoveBottom))
MENU_FORWARD(onMicOrderUp, "点击菜单项：麦序上移", changeMicOrder(id, kMoveUp))
MENU_FORWARD(onMicOrderDown, "点击菜单项：麦序下移", changeMicOrder(id, kMoveDown))
MENU_FORWARD(onKickout, "点击菜单项：踢出房间", kickoutRoom(id))
MENU_FORWARD(onCrownKickout, "点击菜单项：房间", crownKickout(id))
MENU_FORWARD(onForbidChat, "点击菜单项：禁言", forbidRoomChat(id))
MENU_FORWARD(onKickMicOrder, "点击菜单项：取消排麦", kickMicOrder(id))
MENU_FORWARD(onInviteJoinRoom, "点击菜单项：邀请加入房间", inviteJoinRoom(id))
MENU_FORWARD(onKickByMac, "点击菜单项：封闭MAC", kickPlayerByMac(id))
MENU_FORWARD(onKickByIp, "点击菜单项：封闭IP", kickPlayerByIp(id))
MENU_FORWARD(onKickByIpByRoomMaster, "点击菜单项：踢出房间并禁止IP", kickPlayerByIpByRoomMaster(id))

#undef MENU_FORWARD

void CGameMenu::onKickoutAndBlack(CDataPack& pack) {
    logItem("点击菜单项：踢出并拉黑");
    const int id = targetOf(pack);
    if (!net_)
        return;
    // Two separate requests: the first is the one onKickout sends, the second adds the same id to
    // the room's blacklist.
    net_->kickoutRoom(id);
    net_->addRoomBlackListItem(id);
}

void CGameMenu::onKickoutDenied(CDataPack&) {
    logItem("点击菜单项：没有权限踢人出房间");
    prompt("对不起！您的皇冠级别不够，无法踢出该用户。");
}

void CGameMenu::onGiveupMicOrder(CDataPack&) {
    logItem("点击菜单项：取消排麦");
    if (net_)
        net_->giveupMicOrder();
}

void CGameMenu::onDeleteFriend(CDataPack& pack) {
    logItem("点击菜单项：删除好友");
    const int id = targetOf(pack);
    Net::INetGameInfo* info = netInfo();
    const Net::_tNetPlayerInfo* record = info ? info->getPlayerInfo(id) : nullptr;
    // The name is looked up at the click. A player who is not found gives an empty string, and the
    // form still opens with the id. Nothing is deleted here; that is left to the form.
    const std::string name = record ? record->nickName : std::string();
    if (IGuiDeleteFriendMsg* form = gui_ ? gui_->getDeleteFriendMsg() : nullptr)
        form->show(id, name.c_str(), "");
}

void CGameMenu::onInviteToVjMic(CDataPack& pack) {
    logItem("点击菜单项：邀请上主持麦");
    const int id = targetOf(pack);
    Net::INetGameInfo* info = netInfo();
    const Net::_tNetPlayerInfo* host = info ? info->getMicPlayerInfo() : nullptr;
    // A host record with id 0 means that the host microphone is free. The checks run in order and
    // the first that fails gives its prompt and ends the request, so the user sees one reason at a
    // time.
    if (host && host->playerIdx != 0) {
        prompt("现在有用户正在主持，请先下麦，再邀请！");
        return;
    }
    if (id == performerId()) {
        prompt("您所邀请的用户正在表演麦上，请先下麦，再邀请！");
        return;
    }
    // The record is needed for the role: a user who cannot be found and one with kNoRole get the
    // same refusal.
    const Net::_tNetPlayerInfo* record = info ? info->getPlayerInfo(id) : nullptr;
    if (!record || record->roomRole == kNoRole) {
        prompt("您所邀请的用户不是本房间会员，无法被邀请！");
        return;
    }
    if (net_)
        net_->inviteToVjMic(id);
}

void CGameMenu::onLeavePerformMic(CDataPack&) {
    logItem("点击菜单项：下表演麦");
    // Leaving the stage is requested with a default-constructed score, not with one of the queue
    // calls.
    const Net::_tNetSingScore zero;
    if (net_)
        net_->sendRoomScore(&zero);
}

void CGameMenu::onStamp(CDataPack& pack) {
    logItem("点击菜单项：盖章");
    const int id = targetOf(pack);
    // The receiver is set before the gifts are refreshed. The panel and the shop are tested
    // separately, so one works without the other.
    if (IGuiGiftPanel* panel = gui_ ? gui_->getGiftPanel() : nullptr)
        panel->setReceiver(id);
    if (shop_)
        shop_->refreshRoomGifts();
}

void CGameMenu::onFreeMic(CDataPack&) {
    logItem("点击菜单项：自由上麦");
    if (!gameInfo_ || !net_)
        return;
    const Net::_tNetRoomInfo room = gameInfo_->getMyRoomInfo();
    // setRoomInfo takes the whole set of room data, so the current name, password and switches are
    // sent back with just onMicSwitch changed. Building switches from anything but the current
    // room would alter the others too.
    Net::_tNetRoomSwitches switches = Net::roomSwitchesOf(room);
    switches.onMicSwitch = 1;
    net_->setRoomInfo(room.roomIdx, room.roomName, room.hasPassword, room.password, switches);
}

void CGameMenu::onRestrictMic(CDataPack&) {
    logItem("点击菜单项：限制上麦");
    if (!gameInfo_ || !net_)
        return;
    const Net::_tNetRoomInfo room = gameInfo_->getMyRoomInfo();
    // The same round trip as onFreeMic, with the switch turned off.
    Net::_tNetRoomSwitches switches = Net::roomSwitchesOf(room);
    switches.onMicSwitch = 0;
    net_->setRoomInfo(room.roomIdx, room.roomName, room.hasPassword, room.password, switches);
}

void CGameMenu::extendMicTime(CDataPack& pack, int seconds) {
    char text[128];
    std::snprintf(text, sizeof text, "点击菜单项：延长麦序%d秒", seconds);
    logItem(text);
    IGuiStage* stage = gui_ ? gui_->getStage() : nullptr;
    // The time left is taken from the stage window; without one it counts as 0, and the extension
    // alone is the new total.
    const int remaining = stage ? stage->getMicRemainTime() : 0;
    const int extended = remaining + seconds;
    std::snprintf(text, sizeof text, " 延长%d秒麦序请求, 当前麦序剩余时间为：%d。延长后的麦序剩余时间为：%d。",
                  seconds, remaining, extended);
    logItem(text);
    // The limit applies to the total, not to the seconds added, and a total equal to it still
    // passes. With 1200 seconds left, adding 1800 tests 3000.
    if (extended > kMaxMicSeconds) {
        std::snprintf(text, sizeof text, "，延长%d秒麦序失败, 当前麦序剩余时间为：%d ", seconds, remaining);
        logItem(text);
        prompt("延长麦序失败，不能超过麦序时间上限");
        return;
    }
    // The performer is read again here because the turn may have passed on since the menu was
    // built. The id packed at that time must still be the one performing.
    const int id = targetOf(pack);
    const int performer = performerId();
    if (id == 0 || id != performer) {
        // Nothing is asked of the server, so the form keeps its time: a longer
        // count-down would show a turn the server never extended.
        const char* mark = seconds == 300 ? "" : seconds == 1800 ? "2" : "3";
        // mark tells the three rows apart in the log: empty for 300 seconds, 2 for 1800 and 3 for
        // 3600.
        std::snprintf(text, sizeof text, "，延长%d秒麦序失败%s, player_idx is %d , mic_player is %d ", seconds,
                      mark, id, performer);
        logItem(text);
        return;
    }
    // Window and server both get the new total, not the increment: 1200 left plus 300 is sent as
    // 1500.
    if (stage)
        stage->setMicRemainTime(extended);
    if (net_)
        net_->setOnMicTime(extended, id);
}

// A row's handler takes nothing but the pack, so each duration needs a method of its own to supply
// the seconds.
void CGameMenu::onExtendMicTime300(CDataPack& pack) { extendMicTime(pack, 300); }
void CGameMenu::onExtendMicTime1800(CDataPack& pack) { extendMicTime(pack, 1800); }
void CGameMenu::onExtendMicTime3600(CDataPack& pack) { extendMicTime(pack, 3600); }

void CGameMenu::openPrivateMic(int micType) {
    // Refuses as soon as the known list has reached the limit. Without gameInfo_ there is no list
    // to count, and the request goes straight to the server.
    if (gameInfo_ && gameInfo_->privateMics.size() >= kMaxPrivateMics) {
        prompt("私麦已被全部使用，请稍后再试！");
        return;
    }
    if (net_)
        net_->openPrivateVjMic(micType);
}

void CGameMenu::onOpenPrivateMicVip(CDataPack&) {
    logItem("上私麦（VIP以上身份可观看）");
    openPrivateMic(kMicTypeVip);
}

void CGameMenu::onOpenPrivateMicConfirm(CDataPack&) {
    logItem("上私麦（需要本人确认才可观看）");
    openPrivateMic(kMicTypeConfirm);
}

void CGameMenu::onInviteUsers(CDataPack&) {
    logItem("邀请用户");
    if (IGuiPrivateInvite* form = gui_ ? gui_->getPrivateInvite() : nullptr)
        form->open();
}

void CGameMenu::onClosePrivateMic(CDataPack& pack) {
    logItem("下麦");
    const int id = targetOf(pack);
    // Checked again at the click, as the microphone may have closed since the menu was built. The
    // id must be my own and not 0, because myId() also gives 0 when there is no own record.
    if (id != 0 && id == myId() && gameInfo_ && gameInfo_->hasPrivateVjMic(id) && net_)
        net_->closePrivateVjMic();
}

void CGameMenu::onInviteToWatch(CDataPack& pack) {
    logItem("邀请观看私麦");
    const int id = targetOf(pack);
    // The request takes a list of users, so the single target is wrapped in one. An id of 0, from
    // a pack without a target, is stopped here.
    if (id > 0 && net_)
        net_->inviteToPrivateVjMic(std::vector<int32_t>{id});
}

// The row is there to show the current mode; clicking it is logged and changes nothing.
void CGameMenu::onPrivateMicMode(CDataPack&) { logItem("上麦方式"); }

void CGameMenu::onUploadSong(CDataPack& pack) {
    logItem("点击菜单项：上传歌曲");
    const int id = targetOf(pack);
    // The transaction is queued before the question is put to the user, so it is already with the
    // manager when the box opens.
    if (CTransactionMgr* manager = CTransactionMgr::instance())
        manager->add(new TransUpdateSong(net_, id));
    if (gui_)
        gui_->showMessageBox(gui_->getMainWindow(), "您是否要上传最后演唱的歌曲文件？", "系统提示", kQuestionStyle,
                             kUploadBoxKind, 10);
}
