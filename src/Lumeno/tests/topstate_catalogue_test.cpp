// The game machine's event catalogue: every event its own virtual slot in the
// catalogue's order, and the top state's empty defaults.
#include "machine/StateGameNew.h"

#include "topstate/GameFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The virtual-table index of a virtual member function (Itanium ABI: the
// pointer holds 1 + the byte offset into the table).
template <class M>
ptrdiff_t vtableIndex(M member) {
    // In this layout a pointer to member is two words, the function part and the adjustment of
    // "this". Another layout would make the arithmetic below meaningless, so it stops the build.
    static_assert(sizeof(M) == 2 * sizeof(ptrdiff_t), "pointer to member layout");
    ptrdiff_t raw;
    // Copies the first word alone. With 8-byte pointers a raw value of 25 gives (25 - 1) / 8,
    // which is index 3.
    std::memcpy(&raw, &member, sizeof raw);
    return (raw - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

// Pairs the number written in the catalogue with the index the compiler really gave the function,
// so the two can be checked against each other.
struct Entry {
    int slot;
    const char* name;
    ptrdiff_t index;
};

const std::vector<Entry>& catalogue() {
    // Both macros expand to the same kind of row, so events marked GAME_EVENT_OWN are listed and
    // counted like the others. The list is built once and shared by the tests.
    static const std::vector<Entry> entries = {
#define GAME_EVENT(slot, result, name, params) {slot, #name, vtableIndex(&CStateGameNew::name)},
#define GAME_EVENT_OWN GAME_EVENT
#include "machine/GameEvents.def"
#undef GAME_EVENT
#undef GAME_EVENT_OWN
    };
    return entries;
}

// With 472 entries starting at 11, the slots run without a gap to 482. An event inserted in the
// middle shifts all later ones and shows up here.
TEST(EventCatalogue, HoldsEveryEventOnceInSlotOrder) {
    const auto& entries = catalogue();
    ASSERT_EQ(entries.size(), 472u);
    // insert() reports false for a name that is already there, which is how a duplicate is found.
    std::set<std::string> names;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].slot, static_cast<int>(11 + i)) << entries[i].name;
        // Consecutive virtual slots, right after the framework's.
        EXPECT_EQ(entries[i].index - entries[0].index, static_cast<ptrdiff_t>(i)) << entries[i].name;
        EXPECT_TRUE(names.insert(entries[i].name).second) << entries[i].name;
    }
}

TEST(EventCatalogue, NamesSitAtTheirSlots) {
    struct Case {
        int slot;
        const char* name;
    };
    const Case cases[] = {
        {11, "eventMainStart"},
        {13, "eventMainUpdate"},
        {30, "eventMainConfirmQuit"},
        {34, "eventGuiLoginOnClickedLogin"},
        {64, "eventDownloadFinished"},
        {86, "eventGuiRoomListOnEnterRoom"},
        {131, "eventGuiChatOnSend"},
        {195, "eventGuiCreateGreenRoomOnCreate"},
        {229, "eventGuiMessageBoxOnClickBtnOK"},
        {253, "eventGuiOnAvServItemClicked"},
        {274, "eventNetOnLogin"},
        {286, "eventLobbyReturnLogin"},
        {381, "eventNetOnGetSingerMicState"},
        {406, "eventNetUploadLogRecord"},
        {440, "eventNetOnRecvDomain"},
        {459, "eventGuiChatOnCrownFaceSend"},
        {461, "eventMainActivate"},
        {477, "eventNetRecvKtvRoomInfo2"},
    };
    // Indexing by slot minus 11 relies on the gapless order that the test above checks.
    const auto& entries = catalogue();
    for (const Case& c : cases)
        EXPECT_STREQ(entries[c.slot - 11].name, c.name) << c.slot;
}

class EventDefaults : public topfakes::GameFixture {};

// A stub must neither change the state nor call a fake, so the trace after all these calls has to
// be empty. The arguments are arbitrary because nothing may depend on them.
TEST_F(EventDefaults, StubsDoNothingAndTheBoolEventsRefuse) {
    start();
    topfakes::take();
    CStateGameNew* s = game->state();
    EXPECT_FALSE(s->eventReserved14(1, 2, 3, 4));
    EXPECT_FALSE(s->eventGuiChatOnSend(0x1234));
    EXPECT_FALSE(s->eventGuiSpeakerOnSend(-1));
    EXPECT_FALSE(s->eventGuiChatOnCrownFaceSend(7));
    // Garbage arguments to stub events, by-value texts included.
    s->eventNetOnUseGift(1, std::string(1000, 'y'), 3, 4, 5, std::string(), 7, -1);
    s->eventGuiFriendListOnClicked9(std::string(1000, 'x'));
    s->eventNetGetSongInfo(1, std::string("song"), 2, 3);
    s->eventDownloadFinished(2, 1, std::string(), "done");
    EXPECT_EQ(current(), "CStateLoginNew");
    EXPECT_TRUE(topfakes::take().empty());
}

}  // namespace
