// The room's mini-games through the real game machine: sea-adventure bets,
// answers and turn results with my coins, the room's reward line, the dice
// game with the host program's records and the dice form, and the user
// panel's notices; and the sea-adventure key reader on its own.
#include "rooms/RoomFixture.h"

#include "lobby/SeaGameText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace roomtest {
namespace {

// Widens byte by byte, which is right for ASCII alone: a byte of a longer UTF-8 character would
// become a unit of its own. The bets here are plain ASCII, so the text keeps its length and bet()
// can pass the size on unchanged.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class GamesTest : public RoomFixture {
protected:
    // My index 12 is the beginning of 123, so a list holding both tells a whole match from a match
    // on the first digits. The index is set before the room is entered, the balances after it, so
    // each test starts from gold 1000 and silver 77.
    void SetUp() override {
        RoomFixture::SetUp();
        data.me.playerIdx = 12;
        data.me.nickName = "Me";
        toRoom(601, Net::kPracticeRoom);
        box()->gameInfo->gold = 1000;
        box()->gameInfo->silver = 77;
    }
    // Bets take the GUI's way in, as wide text with its length, while receive() takes the
    // network's way, as bytes. Both name game 4, and the same number shows up in the traced
    // net.sendGameHandle.
    void bet(const std::string& json) {
        const std::u16string w = wide(json);
        state()->eventGuiSendGameHandle(4, w.c_str(), static_cast<int32_t>(w.size()));
    }
    void receive(const std::string& json) {
        state()->eventRecvGameInfo(4, json.c_str(), static_cast<int32_t>(json.size()));
    }
};

TEST_F(GamesTest, BetsOfOneTurnAndItsResultSumUpWithMyWholeIndex) {
    // The third bet repeats id 5 within the turn, so it is logged and neither sent nor counted.
    // The turn's sum is therefore 100 + 200 = 300, not 500.
    bet(R"({"type":100,"id":3,"bet":100})");
    bet(R"({"type":100,"id":5,"bet":200})");
    bet(R"({"type":100,"id":5,"bet":200})");
    Trace t = take();
    EXPECT_EQ(only(t, {"net.sendGameHandle"}), Trace({R"(net.sendGameHandle 4 {"type":100,"id":3,"bet":100})",
                                                      R"(net.sendGameHandle 4 {"type":100,"id":5,"bet":200})"}));
    EXPECT_TRUE(has(t, "log error-game  : bet error! id=5 bet=200"));

    // Entry 123 comes first and is not mine.
    receive(R"({"type":201,"list":[{"i":123,"m":900},{"i":12,"m":250}]})");
    // My entry wins 250 against 300 bet, which gives the -50 of the line. The gold goes from 1000
    // to 1250: sending a bet has not lowered it, and the winnings are added in full. The order
    // matters too: coins first, then the chat line, then the raw text to the game's form.
    t = take();
    EXPECT_EQ(only(t, {"chat.showPromptInfo ", "myInfo.setCoins", "seaBet"}),
              Trace({"myInfo.setCoins 1250 77", "chat.showPromptInfo 上轮金币下注数：[300]，上轮金币小结：[-50]",
                     R"(seaBet.setGameInfo 4 {"type":201,"list":[{"i":123,"m":900},{"i":12,"m":250}]})"}));
    EXPECT_EQ(box()->gameInfo->gold, 1250);
    EXPECT_EQ(box()->gameInfo->silver, 77);

    // The turn emptied the bets: the same id goes out again, and a turn
    // without bets says nothing.
    bet(R"({"type":100,"id":5,"bet":250})");
    receive(R"({"type":201,"list":[{"i":12,"m":250}]})");
    bet(R"({"type":100,"id":5,"bet":10})");
    receive(R"({"type":201,"list":[{"i":1,"m":250}]})");
    t = take();
    EXPECT_EQ(only(t, {"chat.showPromptInfo "}),
              Trace({"chat.showPromptInfo 上轮金币下注数：[250]，上轮金币小结：[0]",
                     "chat.showPromptInfo 上轮金币下注数：[10]，上轮金币小结：[-10]"}));
    // No bet is open now, so even a list with winnings for me brings no summary line.
    receive(R"({"type":201,"list":[{"i":12,"m":250}]})");
    EXPECT_EQ(only(take(), {"chat.showPromptInfo "}), Trace());
}

// Winnings that would carry the balance past 32 bits leave it at its
// largest value, never wrapped to a debt.
TEST_F(GamesTest, WinningsPastTheLargestBalanceStopThere) {
    // 250 more would end 150 above INT32_MAX, so the balance has to stop at the limit.
    box()->gameInfo->gold = INT32_MAX - 100;
    receive(R"({"type":201,"list":[{"i":12,"m":250}]})");
    EXPECT_EQ(box()->gameInfo->gold, INT32_MAX);
    EXPECT_TRUE(has(take(), "myInfo.setCoins 2147483647 77"));
    // The hardest sum: balance and winnings are both at the largest value, so the addition must
    // not be done in plain 32-bit arithmetic.
    receive(R"({"type":201,"list":[{"i":12,"m":2147483647}]})");
    EXPECT_EQ(box()->gameInfo->gold, INT32_MAX);
}

TEST_F(GamesTest, BetAnswersUpdateMyGoldOrDropTheRefusedBet) {
    bet(R"({"type":100,"id":3,"bet":100})");
    bet(R"({"type":100,"id":5,"bet":200})");
    // The money of an accepted bet is the new balance, not a change to it: gold becomes 640
    // whatever it was before. Silver is not part of the answer and stays at 77.
    receive(R"({"type":101,"result":1,"money":640,"id":3})");
    EXPECT_EQ(box()->gameInfo->gold, 640);
    EXPECT_EQ(box()->gameInfo->silver, 77);
    // "result":10 is no acceptance: bet 5 is refused and leaves the turn.
    receive(R"({"type":101,"result":10,"id":5})");
    take();
    // An empty list still closes the turn. Only bet 3 is left in it, so the result is 0 - 100 =
    // -100; had the refused bet stayed, the sum would read 300.
    receive(R"({"type":201,"list":[]})");
    EXPECT_EQ(only(take(), {"chat.showPromptInfo "}),
              Trace({"chat.showPromptInfo 上轮金币下注数：[100]，上轮金币小结：[-100]"}));
}

TEST_F(GamesTest, RoomRewardShowsTheNameAsItStands) {
    // The array has a zero byte in the middle and sizeof counts past it, yet the name shown ends
    // at that zero. The %s%n in front must come out as plain text, so the name may never serve as
    // a format string.
    const char name[] = "%s%n\0tail";
    state()->eventNetBroadcastRoomGameReward(1, 88, name, sizeof name, 300);
    // A null name with a length of 5 must not be read; the line then shows an empty name before
    // the index. Kind 2 also leaves out the game's title, which kind 1 puts in.
    state()->eventNetBroadcastRoomGameReward(2, 89, nullptr, 5, 10);
    EXPECT_EQ(only(take(), {"chat.showPromptInfo "}),
              Trace({"chat.showPromptInfo 恭喜！用户%s%n(88)在深海大冒险游戏中，得到奖励共300金币！",
                     "chat.showPromptInfo 恭喜！用户(89)在游戏中，得到奖励共10金币！"}));
}

TEST_F(GamesTest, DiceCountsStartAndOpen) {
    state()->eventGuiDicingViewOnOpen();  // right after entering: no start yet
    // 1 and 10 are the ends of the accepted range and go out. 0 and 11 lie just outside it and
    // each leave a log line instead, hence the two log entries expected below.
    for (int32_t count : {0, 1, 10, 11})
        state()->eventGuiOnClickedSetDiceNum(count);
    state()->eventGuiDicingViewOnStart();
    state()->eventGuiDicingViewOnOpen();
    // One start allows one open: the second open sends nothing, just like the open before any
    // start.
    state()->eventGuiDicingViewOnOpen();
    const Trace t = take();
    EXPECT_EQ(only(t, {"net."}),
              Trace({"net.setDiceNum 1", "net.setDiceNum 10", "net.diceStart", "net.diceOpen"}));
    EXPECT_EQ(only(t, {"log game        : CStateRoomBaseNew-eventGuiOnClickedSetDiceNum"}).size(), 2u);
}

TEST_F(GamesTest, DiceRecordsReachTheHostAndTheForm) {
    data.players[kHost].nickName = "Owner";
    // Seventeen values, one more than a record takes, so the case with count 17 has real data
    // behind it and is refused for its count alone.
    const uint8_t values[17] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        int32_t user, count;
        // Kept apart from count because the host's record and the forms treat a bad count
        // differently: 17 reaches the host as -1 and -3 as 0, while the form and the chat show 0
        // for both.
        int32_t hostCount;
        const char* form;
        const char* chat;
    };
    // The form's line has sixteen digits in every case, with zeros after the last die: three dice
    // give 123 and thirteen zeros. The chat gets only the digits that count. The figure 1 or 0 in
    // both lines tells my own result from another player's.
    const Case cases[] = {
        {"three of the host's", kHost, 3, 3, "dice.setDiceRecord 0 700009 Owner 3 [1230000000000000]",
         "chat.showDiceResult Owner 3 0 123"},
        {"sixteen of mine", 12, 16, 16, "dice.setDiceRecord 1 12 Me 16 [1234561234561234]",
         "chat.showDiceResult Me 16 1 1234561234561234"},
        {"seventeen", kHost, 17, -1, "dice.setDiceRecord 0 700009 Owner 0 [0000000000000000]",
         "chat.showDiceResult Owner 0 0 "},
        {"below zero", kHost, -3, 0, "dice.setDiceRecord 0 700009 Owner 0 [0000000000000000]",
         "chat.showDiceResult Owner 0 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the single posted message checked below is this case's
        // own.
        hostlink::clearPosted();
        state()->eventNetDiceResult(c.user, c.count, values);
        EXPECT_EQ(only(take(), {"dice.", "chat.showDiceResult"}), Trace({c.chat, c.form}));
        ASSERT_EQ(hostlink::posted().size(), 1u);
        const hostlink::Posted& p = hostlink::posted()[0];
        EXPECT_EQ(p.message, HOST_MSG_DICE);
        ASSERT_EQ(p.bytes.size(), 292u);
        int32_t userId, count;
        // Copied out with memcpy because the record is a plain byte buffer. The offsets are part
        // of the layout shared with the host: the flag for my own result at 4, the user at 8, the
        // count at 272, and 292 bytes in all. Changing a field's place or size breaks the host's
        // reading.
        std::memcpy(&userId, &p.bytes[8], 4);
        std::memcpy(&count, &p.bytes[272], 4);
        EXPECT_EQ(userId, c.user);
        EXPECT_EQ(count, c.hostCount);
        EXPECT_EQ(p.bytes[4], c.user == 12 ? 1 : 0);
    }
    hostlink::clearPosted();
    state()->eventNetDiceView(12, 4);
    EXPECT_EQ(only(take(), {"dice."}), Trace({"dice.setDiceTimes 1 12 4"}));
    ASSERT_EQ(hostlink::posted().size(), 1u);
    // Four little-endian 32-bit values: 0, then 1 for my own view, the user 12 and the times 4.
    const std::vector<uint8_t> view = {0, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(hostlink::posted()[0].message, HOST_MSG_DICE_VIEW);
    EXPECT_EQ(hostlink::posted()[0].bytes, view);
}

TEST_F(GamesTest, PanelNoticesCutTheSongName) {
    // 300 characters go in and 259 come out. The score figures follow the name in the trace, so
    // they also show that the cut did not disturb them.
    const std::string longName(300, 'x');
    state()->eventNetRoomGame169(7, 9100, longName.c_str(), static_cast<int32_t>(longName.size()));
    state()->eventNetRoomGame171(33);
    EXPECT_EQ(only(take(), {"myInfo.setTopMusicScore", "myInfo.setFlowerCount"}),
              Trace({"myInfo.setTopMusicScore " + std::string(259, 'x') + " 7 9100", "myInfo.setFlowerCount 33"}));
}

TEST(SeaGameText, KeysMatchWholeAndNumbersReadLikeTheServersTexts) {
    struct Case {
        const char* text;
        const char* key;
        bool found;
        int32_t value;
    };
    // The key includes its number where it has one, so "type":100 must not match 1001, and the
    // search goes on past such a near miss to a later true match. After the match a number is read
    // leniently: a space is skipped, reading stops at the x of -42x, and a quote or the end of the
    // text gives 0. 4294967297 is 2^32 + 1 and keeps its low 32 bits, 1.
    const Case cases[] = {
        {R"({"type":100})", seagame::kBetType, true, 0},
        {R"({"type":1001})", seagame::kBetType, false, 0},
        {R"({"type":1001,"type":100})", seagame::kBetType, true, 0},
        {R"({"result":12})", seagame::kAccepted, false, 0},
        {R"({"id":-42x})", seagame::kId, true, -42},
        {R"({"id": 7})", seagame::kId, true, 7},
        {R"({"id":"7"})", seagame::kId, true, 0},
        {R"({"id":)", seagame::kId, true, 0},
        {R"({"id":4294967297})", seagame::kId, true, 1},
        {R"({"bet":5})", seagame::kId, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 0 so that a key not found, which must leave the value alone, is seen as 0 too.
        int32_t value = 0;
        EXPECT_EQ(seagame::numberAfter(c.text, c.key, value), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(seagame::myWinnings(R"([{"i":123,"m":5},{"i":12,"m":250}])", 12), 250);
    // A missing entry and an entry without "m" both count as no winnings, so callers can't tell
    // them from a win of 0.
    EXPECT_EQ(seagame::myWinnings(R"([{"i":123,"m":5}])", 12), 0);
    EXPECT_EQ(seagame::myWinnings(R"([{"i":12}])", 12), 0);
}

}  // namespace
}  // namespace roomtest
