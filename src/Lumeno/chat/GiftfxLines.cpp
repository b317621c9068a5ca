// The gift lines: the hundred-seat room's batch lines, counted up a few gifts
// per line while the frames pass, and the special-effect lines that name
// sender, place, receiver and gift on the stage or in a chat window.
#include "chat/Giftfx.h"

#include "common/GameLog.h"
#include "common/XmlEscape.h"
#include "chat/Chat.h"
#include "chat/ChatMarkup.h"
#include "chat/ChatStyles.h"
#include "chat/IMOperater.h"
#include "store/GuiRows.h"
#include "machine/GameServices.h"
#include "store/ShopCatalogues.h"
#include "store/GameInfo.h"

#include <algorithm>
#include <string>

namespace {

// Every text piece of the gift lines.
constexpr char kFont[] = "1";
constexpr char kWhite[] = "ffffffff";
constexpr char kBlack[] = "ff000000";
// Batch lines.
constexpr char kBatchColour[] = "ff00ffff";
// The name colour of the two VIP ranks in gift lines.
constexpr char kVipColour[] = "ffff0000";
constexpr char kVipImage[] = "ImageVIP";
constexpr char kLifeVipImage[] = "ImageLIFEVIP";
constexpr char kPromptHead[] = "[系统提示] ";
constexpr char kGiveTo[] = "赠送给";
constexpr char kGiveOut[] = "赠送出";
constexpr char kStampCount[] = "一";

// Takes its argument by value because the escaping works in place. Callers can pass a catalogue
// field or a temporary and keep their own text unchanged.
std::string escaped(std::string text) {
    escapeXmlText(text);
    return text;
}
// The cut comes before the escaping, so the limit counts the player's own characters and cannot
// split an escape sequence in two. Swapping the two steps could leave half an entity and spoil the
// markup of the whole line.
std::string cutEscaped(std::string text) {
    chatmarkup::cutWhole(text, CGiftfx::kTextLimit);
    return escaped(std::move(text));
}

// What a batch line takes from its catalogue.
struct LineItem {
    // Also decides how the batch ends: writeBatchLine stops at an item that is off, and the
    // pending entry is then dropped.
    bool on;            // the catalogue's switch
    std::string count;  // shown before the unit
    std::string unit;
    std::string name;
    std::string picture;
    // The total after this one line while the switch is on, or the final total of the gift when it
    // is off and a single line stands for the whole batch.
    int32_t runningTotal;
    // Picks between the queue call that names a receiver and the one that ends after the verb.
    bool withReceiver;
};

}  // namespace

// ---- pieces ----------------------------------------------------------------------------------

bool CGiftfx::appendUserInfo(std::string& out, const Net::_tNetPlayerInfo& player) const {
    // Writes the badge images, a blank, the cut and escaped nickname, then the id in brackets.
    // Rank, wealth and singer images keep this order, and an empty image name is skipped, so a
    // player without badges starts with the blank.
    std::string rank;
    std::string colour = kWhite;
    chatRankImage(player, rank, colour);
    // Must follow chatRankImage, which may have set a colour of its own; the two VIP ranks
    // override whatever it left there.
    if (rank == kVipImage || rank == kLifeVipImage)
        colour = kVipColour;
    std::string wealth;
    std::string singer;
    // Wealth and singer images come from the player row that the game info builds. Without it the
    // line still shows the rank, name and id.
    if (gameInfo_) {
        GuiRoomPlayerItem block;
        gameInfo_->makeGuiPlayerLine(player, block);
        wealth = block.wealth.image;
        singer = block.singer.image;
    }
    for (const std::string* image : {&rank, &wealth, &singer})
        if (!image->empty())
            CChat::appendImg(out, chatmarkup::kImageSet, *image);
    CChat::appendTxt(out, kFont, colour, " ");
    CChat::appendTxt(out, kFont, colour, cutEscaped(player.nickName));
    CChat::appendTxt(out, kFont, colour, escaped("(" + std::to_string(player.playerIdx) + ")"));
    return true;
}

// Writes nothing and returns false for a gift without a picture, so no image piece with an empty
// name gets into the markup.
bool CGiftfx::appendGiftImage(const std::string& picture, std::string& out) {
    if (picture.empty())
        return false;
    CChat::appendImg(out, chatmarkup::kImageSet, escaped(picture));
    return true;
}

void CGiftfx::appendPlainText(std::string& out, const std::string& text) {
    CChat::appendTxt(out, kFont, kWhite, escaped(text));
}

// ---- special-effect lines ---------------------------------------------------------------------

void CGiftfx::addUserInfoAddWealthAndSinger(const GiftRecord& gift, const Net::_tNetPlayerInfo& sender,
                                            const Net::_tNetPlayerInfo& receiver, int mode,
                                            const GiftTexts& texts) {
    GAME_LOG(GAME_TAG, "CGiftfx::addUserInfoAddWealthAndSinger player_info_send_name is ", sender.nickName,
             ", giftname is ", texts[kGiftName]);
    // The mode chooses both the colour of the fixed text here and the window at the end. The
    // system prompt head is for the two chat modes and also needs the chat object for its style.
    const char* colour = mode == kOnStage ? kBlack : kWhite;
    auto fixed = [&](std::string& out, const std::string& text) { CChat::appendTxt(out, kFont, colour, text); };
    std::string line;
    CChat::beginMsg(line);
    if ((mode == kInRoomChat || mode == kInLobbyChat) && chat_) {
        const ChatStyle& head = chat_->promptHeadStyle();
        CChat::appendTxt(line, head.fontId, head.colour, kPromptHead);
    }
    appendUserInfo(line, sender);
    // An empty place gives the form with room label and receiver. A filled place gives the shorter
    // form, which names the place and leaves the receiver out.
    if (texts[kGiftPlace].empty()) {
        fixed(line, " 在 ");
        fixed(line, escaped(texts[kGiftRoomLabel]));
        fixed(line, " 房间");
        fixed(line, " 赠送给 ");
        appendUserInfo(line, receiver);
        fixed(line, " ");
    } else {
        fixed(line, " 在 ");
        fixed(line, escaped(texts[kGiftPlace]));
        fixed(line, " 房间赠送出 ");
    }
    fixed(line, std::to_string(gift.total));
    fixed(line, escaped(texts[kGiftUnit]));
    fixed(line, escaped(texts[kGiftName]));
    appendGiftImage(texts[kGiftPicture], line);
    std::string time = texts[kGiftTime];
    chatmarkup::cutWhole(time, kTextLimit);
    appendPlainText(line, time);
    line += chatmarkup::kTail;

    switch (mode) {
        case kOnStage:
            if (IGuiStage* stage = gui_ ? gui_->getStage() : nullptr)
                stage->showGiftMsg(line.c_str());
            break;
        case kInRoomChat: {
            // The window's begin and end calls must enclose renderMsg with the same channel and
            // tag, because renderMsg adds pieces without opening or closing a line. This line is
            // drawn at once and does not wait in the operater's line order.
            IGuiChat* window = gui_ ? gui_->getChat() : nullptr;
            if (window)
                window->beginLine(CIMOperater::kRoomChannel, kEffectLineTag);
            if (chat_)
                chat_->imOperater()->renderMsg(line, CIMOperater::kRoomChannel);
            if (window)
                window->endLine(CIMOperater::kRoomChannel, kEffectLineTag);
            break;
        }
        case kInLobbyChat:
            if (chat_)
                chat_->showLobbyMsg(line);
            break;
        default: break;
    }
    GAME_LOG(GAME_TAG, "CGiftfx::addUserInfoAddWealthAndSinger end");
}

// ---- batch lines ------------------------------------------------------------------------------

bool CGiftfx::writeBatchLine(const PendingGift& pending, int left, int step, int32_t notShownBefore, int line) {
    // Looks the gift id up in three catalogues and queues one line per match. An id found in none
    // of them, or a missing shop, writes nothing but still returns true, so the countdown goes on.
    const GiftRecord& g = pending.gift;
    const std::string shown = std::to_string(left < step ? left : step);
    const int32_t counted = g.total - std::max(notShownBefore - line * step, 0);
    std::vector<LineItem> items;
    if (shop_) {
        if (const auto* gift = shop_->findGift(g.giftId))
            items.push_back({mShowGift, shown, gift->unitName, gift->name, gift->picName,
                             mShowGift ? counted : g.total, g.receiverId != 0});
        if (const auto* prop = shop_->findProp(g.giftId))
            items.push_back({mShowProp, shown, prop->unitName, prop->title, prop->picName,
                             mShowProp ? counted : g.total, !isPlaceNaming(g.giftId)});
        if (const auto* stamp = shop_->findStamp(g.giftId))
            items.push_back({mShowStamp, kStampCount, kStampUnit, stamp->name, stamp->picName,
                             mShowStamp ? g.total - (notShownBefore - line) : g.total, true});
    }
    for (const LineItem& item : items) {
        std::string markup;
        CChat::beginMsg(markup);
        const std::string unit = escaped(item.unit);
        // With the switch off, the count and unit in front are left out and the line holds name,
        // picture and final total.
        if (item.on) {
            CChat::appendTxt(markup, kFont, kBatchColour, item.count);
            CChat::appendTxt(markup, kFont, kBatchColour, unit);
        }
        CChat::appendTxt(markup, kFont, kBatchColour, escaped(item.name));
        appendGiftImage(item.picture, markup);
        CChat::appendTxt(markup, kFont, kBatchColour, ",共");
        CChat::appendTxt(markup, kFont, kBatchColour, std::to_string(item.runningTotal));
        CChat::appendTxt(markup, kFont, kBatchColour, unit);
        markup += chatmarkup::kTail;
        if (CIMOperater* op = chat_ ? chat_->imOperater() : nullptr) {
            if (item.withReceiver)
                op->queueSendGift(g.senderId, kGiveTo, g.receiverId, markup);
            else
                op->queueSendGiftNoReceiver(g.senderId, kGiveOut, markup);
        }
        // False tells processPendingGifts to drop the entry after this single line. Matches from
        // later catalogues are not written then.
        if (!item.on)
            return false;
    }
    return true;
}

// Serves one pending gift per call, and the frame's time goes to that gift alone. The cursor moves
// on when a gift has written its lines or is erased; a gift that is not due yet keeps the turn.
void CGiftfx::processPendingGifts(uint32_t elapsedMs) {
    reapPrograms();
    if (mPendingGifts.empty())
        return;
    if (chatSet_)
        mShowGift = chatSet_->showGift();
    if (mCurrentPending == mPendingGifts.end())
        mCurrentPending = mPendingGifts.begin();
    PendingGift& p = *mCurrentPending;
    // Added as unsigned so that a very long wait wraps around instead of overflowing a signed
    // number.
    p.elapsedMs = static_cast<int32_t>(static_cast<uint32_t>(p.elapsedMs) + elapsedMs);
    p.gift.pacing = kLinePacingMs;
    const int step = std::max<int>(1, p.gift.step);
    // Gifts that should be out by now: step gifts per pacing interval, multiplied in 64 bits
    // before the division. With step 3, two intervals make 6 due, so a count of 10 has a target of
    // 4 left.
    const int64_t due = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(p.elapsedMs)) *
                                             static_cast<uint64_t>(step) / kLinePacingMs);
    int64_t target = std::max<int64_t>(static_cast<int64_t>(p.gift.count) - due, 0);
    int64_t show = p.notShown - target;
    // Less than a full step is due. The gift waits, unless the time is up and what remains is
    // itself smaller than a step: with 1 left of 10 at step 3, the last line shows 1.
    if (show < step) {
        if (p.notShown >= step || target > 0)
            return;
        show = p.notShown;
    } else {
        // Rounds down to whole lines and hands the rest back to the target. If 4 are due at step
        // 3, 3 are shown and 7 of 10 stay; the fourth is not lost, since the due amount is worked
        // out from the full count each time.
        show = show / step * step;
        target = std::max<int64_t>(p.notShown - show, 0);
    }
    const int32_t before = p.notShown;
    int line = 0;
    for (int64_t i = 0; i < show; i += step)
        if (!writeBatchLine(p, static_cast<int>(show - i), step, before, ++line)) {
            // Erasing yields the next entry or the end, and the end is turned back to the first
            // entry on the next call.
            mCurrentPending = mPendingGifts.erase(mCurrentPending);
            return;
        }
    p.notShown = static_cast<int32_t>(target);
    if (p.notShown == 0)
        mCurrentPending = mPendingGifts.erase(mCurrentPending);
    else
        ++mCurrentPending;
}
