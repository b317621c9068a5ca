// Special-effect gifts in the lobby and both rooms: the launcher starts the
// chain of each catalogue that knows the gift (broadcast batches:
// StateLobbyNew_Gifts.cpp).
#include "lobby/StateLobbyNew.h"

#include "chat/Giftfx.h"
#include "machine/GameServices.h"

#include <string>

namespace {
// The kind of the runway notice whose gift has a special effect.
constexpr intptr_t kEffectKind = 1;

const std::string& textAt(intptr_t address) {
    static const std::string empty;
    return address ? *reinterpret_cast<const std::string*>(address) : empty;
}
}  // namespace

void CStateLobbyNew::eventNetOnShowFacebook(intptr_t mode, intptr_t senderId, intptr_t receiverId, intptr_t giftId,
                                            intptr_t total, intptr_t time, intptr_t kind, intptr_t roomId,
                                            intptr_t roomName) {
    GameBox* b = box();
    if (kind != kEffectKind || !b || !b->giftfx)
        return;
    const std::string label = textAt(roomName) + "(" + std::to_string(static_cast<int32_t>(roomId)) + ")";
    const std::string& when = textAt(time);
    const auto id = static_cast<int32_t>(giftId);
    const auto sender = static_cast<int32_t>(senderId);
    const auto receiver = static_cast<int32_t>(receiverId);
    const auto sum = static_cast<int32_t>(total);
    const int m = static_cast<int>(mode);
    b->giftfx->queueShowFacebook(id, when, m, sender, receiver, sum, label);
    b->giftfx->queueShowFacebook2(id, when, m, sender, receiver, sum, label);
    b->giftfx->queueShowFacebook3(id, when, m, sender, receiver, sum, label);
}
