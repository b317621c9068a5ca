// The gift-effect launcher's operations that the gift transactions call.
#pragma once

#include "Netweave/INet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One gift as the launcher announces it.
struct GiftRecord {
    int32_t giftId = 0;
    int32_t total = 0;
    int32_t senderId = 0;
    int32_t receiverId = 0;
    int32_t count = 0;
    std::string senderName;
    std::string receiverName;
};

using GiftTexts = std::array<std::string, 6>;

class CGiftfx {
public:
    static constexpr int32_t kSpecialGift1 = 200001;
    static constexpr int32_t kSpecialGift2 = 200002;

    virtual ~CGiftfx() = default;

    virtual void addUserInfoAddWealthAndSinger(const GiftRecord& gift, const Net::_tNetPlayerInfo& sender,
                                               const Net::_tNetPlayerInfo& receiver, int value,
                                               const GiftTexts& texts) = 0;
    virtual void queueGiftfxFirst(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSecond(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSingle(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxFirstForCode(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSecondForCode(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSingleForCode(const GiftRecord& gift, const GiftTexts& texts) = 0;

    // The room's queue of gift lines: shown as the frames pass, emptied (its
    // read position back at the start) when the room is left.
    virtual void processPendingGifts(uint32_t elapsedMs) = 0;
    virtual void clearGiftQueue() = 0;

    // A flower broadcast: the effects and gift lines of the entries that
    // belong to the gift, the second and the third catalogue (the lines only
    // while the chat's gift switch is on).
    virtual void playGiftfx(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) {
        (void)gifts;
        (void)showGift;
    }
    virtual void playGiftfx2(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) {
        (void)gifts;
        (void)showGift;
    }
    virtual void playGiftfx3(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) {
        (void)gifts;
        (void)showGift;
    }

    // Set while the next effect in the room is the first one: it plays alone.
    bool mFirstGiftInRoom = false;
    // Set while the user is in a room: gift effects may play.
    bool m_bReady = false;
};
