// What both room kinds do alike with gifts and stamps: stamps sent and shown
// on users, the singer's received gifts, the luxury catalogue, and the stamp
// form opened from the gift list. Each room kind checks a gift before it
// goes out (StateRoom*New_Gifts.cpp).
#include "lobby/StateRoomBaseNew.h"

#include "machine/BoxGui.h"
#include "common/AppContext.h"
#include "lobby/RoomPeople.h"
#include "store/ShopCatalogues.h"

#include "common/FrameMedia.h"
#include "chat/Giftfx.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

// Takes the array by reference, so the size is fixed at 260 and a plain pointer does not compile.
// At most 259 bytes are kept and the rest is zeroed.
void copyField(char (&field)[260], const std::string& text) {
    const size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, sizeof field - n);
}

// The downloaded copy of a goods picture, when there is one.
std::string localGoodsPicture(const std::string& picture) {
    std::string name = picture;
    std::replace(name.begin(), name.end(), '\\', '/');
    // Keeps what follows the last slash: "a\b\c.png" becomes "c.png". Without a slash find_last_of
    // gives npos, and npos + 1 is 0, so the whole name stays.
    name = name.substr(name.find_last_of('/') + 1);
    // A picture ending in a slash leaves no name. Without this check the path would be the folder
    // itself, for which stat can succeed.
    if (name.empty())
        return std::string();
    const std::string path = mediaFolder(&CFrameMedia::DirGoodsImage) + "/" + name;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? path : std::string();
}

}  // namespace

// A stamp goes out through sendFireworks. A receiver of 0 or less means nobody is chosen, and the
// user is told so instead.
void CStateRoomBaseNew::eventGuiStampOnSend(int32_t receiverId, int32_t stampId) {
    const GameBox* b = box();
    if (receiverId <= 0) {
        rooms::roomPrompt(b, "送礼对象不能为空，请选择用户");
        return;
    }
    if (b && b->net)
        b->net->sendFireworks(stampId, 1, receiverId);
}

void CStateRoomBaseNew::eventGuiGiftsOnClicked2() {
    if (GameBox* b = box(); b && b->shop)
        b->shop->eventGuiShopOnLuxurySearch();
}

void CStateRoomBaseNew::openStampBox(int32_t receiverId) {
    const GameBox* b = box();
    if (IGuiStampBox* stamps = boxgui::form(b, &IGuiApplication::getStampBox)) {
        // The form is shown first and then given its receiver. The gift refresh below does not
        // depend on the form being there.
        stamps->show();
        stamps->setTarget(receiverId);
    }
    if (b && b->shop)
        b->shop->refreshRoomGifts();
}

// The base class handles the whole list first; this part then shows the singer's own gifts on the
// gift form. It ends early without game data, singer, shop or form.
void CStateRoomBaseNew::eventNetBroadcastSendFlower(const std::vector<Net::_tNetFlowerInfo>& gifts) {
    CStateLobbyNew::eventNetBroadcastSendFlower(gifts);
    const GameBox* b = box();
    const CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (!store || !store->hasSinger || !b->shop)
        return;
    IGuiSingerGift* form = boxgui::form(b, &IGuiApplication::getSingerGift);
    if (!form)
        return;
    // Read only after hasSinger was checked, since the entry is blank when nobody sings.
    const int32_t singer = store->singerMicOrder.playerIdx;
    for (const Net::_tNetFlowerInfo& gift : gifts) {
        // Both ends of the gift range count as gifts. Other goods in the list and gifts to other
        // users are skipped one by one, and the loop goes on.
        if (gift.giftKind < shopid::kFirstGift || gift.giftKind > shopid::kLastGift || gift.receiverIdx != singer)
            continue;
        if (const _tShopGift* item = b->shop->findGift(gift.giftKind))
            form->showGift(item->picName.c_str(), gift.giftKind, gift.number, gift.senderName.c_str(),
                           gift.senderIdx, item->bigPicName.c_str());
    }
}

// Turns a stamp id into a full row from the shop catalogue, shows it on the user and keeps it in
// userStamps. An id outside the stamp range or missing from the catalogue changes nothing, so an
// earlier stamp stays.
void CStateRoomBaseNew::eventNetGetStampPlayerList(int32_t userId, int32_t stampId) {
    GameBox* b = box();
    if (stampId < shopid::kFirstStamp || stampId > shopid::kLastStamp || !b || !b->shop)
        return;
    const _tShopStamp* stamp = b->shop->findStamp(stampId);
    if (!stamp)
        return;
    _tShopStampItem row{};
    row.id = stampId;
    copyField(row.name, stamp->name);
    copyField(row.picName, stamp->picName);
    row.gold = stamp->gold;
    row.silver = stamp->silver;
    row.time = stamp->time;
    row.type = stamp->type;
    if (localStampPictures() && !stamp->picName.empty()) {
        // The catalogue's picture name is replaced only when the downloaded file exists; otherwise
        // it stays in the row.
        const std::string local = localGoodsPicture(stamp->picName);
        if (!local.empty())
            copyField(row.picName, local);
    }
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->setUserStamp(&row, userId);
    if (b->gameInfo) {
        // One stamp is kept per user: the index operator makes the entry or reuses the old one,
        // which is then overwritten.
        CGameInfo::UserStamp& kept = b->gameInfo->userStamps[userId];
        kept.stampId = stampId;
        // Copied from the row, not from the catalogue, so the kept picture is the one that was
        // shown, including a local path.
        kept.name = row.name;
        kept.picture = row.picName;
        // The order is fixed as gold, silver, time, type. Whoever reads kept.values must use the
        // same one.
        const int32_t values[4] = {row.gold, row.silver, row.time, row.type};
        std::copy(std::begin(values), std::end(values), kept.values);
    }
}

void CStateRoomBaseNew::eventNetBroadcastRemoveStamp(int32_t userId) {
    CStateLobbyNew::eventNetBroadcastRemoveStamp(userId);
    // Without this the stamp would stay in the room's data after the base class has handled its
    // removal.
    if (GameBox* b = box(); b && b->gameInfo)
        b->gameInfo->userStamps.erase(userId);
}

// With false, eventNetGetStampPlayerList skips the search for a downloaded file and the row keeps
// the catalogue's picture name.
bool CStateRoomBaseNew::localStampPictures() const { return false; }
