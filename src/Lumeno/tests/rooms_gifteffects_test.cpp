// The gift launcher as the lobby and the rooms use it: special-effect
// notices of kind 1 start the three catalogues' chains with the room label,
// and only the hundred-seat room's frames count gift batches up.
#include "rooms/RoomFixture.h"

#include "lobby/StateRoomGreenNew.h"
#include "lobby/StateRoomHundredNew.h"

#include <gtest/gtest.h>

namespace {

using namespace roomtest;

class RoomGiftEffectsTest : public RoomFixture {
protected:
    // A runway notice of the given kind for room 501 "Room<b>".
    void notice(intptr_t kind) {
        const std::string time = "12:00";
        const std::string room = "Room<b>";
        (*game)->eventNetOnShowFacebook(0, 5, 6, 150000, 9, reinterpret_cast<intptr_t>(&time), kind, 501,
                                        reinterpret_cast<intptr_t>(&room));
    }
};

TEST_F(RoomGiftEffectsTest, KindOneStartsTheThreeChainsInTheLobbyAndTheRooms) {
    const Trace chains = {"giftfx.queueShowFacebook1 150000 12:00 0 5 6 9 Room<b>(501)",
                          "giftfx.queueShowFacebook2 150000 12:00 0 5 6 9 Room<b>(501)",
                          "giftfx.queueShowFacebook3 150000 12:00 0 5 6 9 Room<b>(501)"};
    toLobby();
    notice(0);
    notice(1);
    EXPECT_EQ(only(take(), {"giftfx."}), chains) << "lobby";
    state()->setState<CStateRoomGreenNew>(roomOf(601, Net::kPracticeRoom), ::Net::_tNetPlayerInfo());
    game->rattleOn();
    take();
    notice(1);
    EXPECT_EQ(only(take(), {"giftfx."}), chains) << "practice room";
    state()->setState<CStateLobbyNew>();
    game->rattleOn();
    state()->setState<CStateRoomHundredNew>(roomOf(501, Net::kHundredSeatRoom), ::Net::_tNetPlayerInfo());
    game->rattleOn();
    take();
    notice(1);
    EXPECT_EQ(only(take(), {"giftfx."}), chains) << "hundred-seat room";
}

TEST_F(RoomGiftEffectsTest, OnlyTheHundredSeatRoomCountsBatchesUp) {
    toRoom(601, Net::kPracticeRoom);
    (*game)->eventMainUpdate(16);
    EXPECT_TRUE(only(take(), {"giftfx."}).empty());
    state()->setState<CStateLobbyNew>();
    game->rattleOn();
    state()->setState<CStateRoomHundredNew>(roomOf(501, Net::kHundredSeatRoom), ::Net::_tNetPlayerInfo());
    game->rattleOn();
    take();
    (*game)->eventMainUpdate(16);
    EXPECT_EQ(only(take(), {"giftfx."}), (Trace{"giftfx.processPendingGifts 16"}));
}

}  // namespace
