// The gift-effect launcher: the gift program started for gifts with an
// effect (a recording program in its place), the gift configuration, the
// batch lines counted up frame by frame, the special-effect chains and their
// lines, and the address helpers.
#include "chat/ChatFixture.h"
#include "topstate/Fakes.h"

#include "chat/Giftfx.h"
#include "common/AddressResolver.h"
#include "machine/GameServices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace chattest;

// Default receiver of the gift records, shown in the chat lines as "Anna(12345)". It differs from
// kMe, the default sender, so a line that mixes up the two sides fails its comparison.
constexpr int kAnna = 12345;

// Catalogue items with the texts the gift lines show.
_tShopGift giftItem(const std::string& name, const std::string& unit, const std::string& picture) {
    _tShopGift g;
    g.name = name;
    g.unitName = unit;
    g.picName = picture;
    return g;
}
_tShopProp propItem(const std::string& title, const std::string& unit, const std::string& picture) {
    _tShopProp p;
    p.title = title;
    p.unitName = unit;
    p.picName = picture;
    return p;
}
_tShopStamp stampItem(const std::string& name, const std::string& picture) {
    _tShopStamp s;
    s.name = name;
    s.picName = picture;
    return s;
}

// Gives an empty string when the file can't be opened. starts() relies on that, because it may
// poll before the recording script has created starts.txt.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The broadcast record of one batch.
Net::_tNetFlowerInfo flower(int32_t gift, int32_t count, int step, int32_t total, int32_t sender = kMe,
                            int32_t receiver = kAnna) {
    // `count` gifts are still to be shown and `total` is the sum after the last of them, so the
    // lines count up from total - count. With count 99 and total 520 the start is 421 and the last
    // line says 520.
    Net::_tNetFlowerInfo f;
    f.giftKind = gift;
    f.giftsLeft = count;
    f.number = total;
    // The step travels in one unsigned byte, so -1 is stored as 255. The launcher has to read it
    // back as signed, or a step of -1 would show 255 gifts at once; StepsFramesTurnsAndVerbs
    // covers that.
    f.flag = static_cast<uint8_t>(static_cast<int8_t>(step));
    f.senderIdx = sender;
    f.receiverIdx = receiver;
    return f;
}

// Chat settings reduced to one switch, which a test may flip while a launcher exists. On, a batch
// counts up line by line; off, it ends in one summary line. Loading is overridden to do nothing,
// so no stored settings can change the switch.
class ChatSet : public CChatSet {
public:
    void loadUserPartial(const std::string&) override {}
    bool showGift() const override { return show; }
    bool show = true;
};

// World for one launcher: a folder with the configuration and a recording program, a small
// catalogue, and the setup. A test adjusts `setup`, calls make(), hands in batches through the
// playGiftfx calls and lets time pass with frames(); drawn lines are read back from chat channel
// 2. The launcher gets pointers to shop and chatSet, so it must be gone before the fixture is.
class Gifts : public ChatFixture {
protected:
    Gifts() {
        anna = fakes::player(kAnna, "Anna");
        // Level 150 is why the expected lines put the picture ImageRed before Anna's name; the
        // sender with level 1 further down gets ImageVIP.
        anna.vipLevel = 150;
        // Rose is also listed in the configuration below and so has an effect. Lux is in the
        // catalogue alone: its lines are shown, but no program starts for it.
        shop.gifts = {{150000, giftItem("Rose", "朵", "rose")}, {450000, giftItem("Lux", "台", "lux")}};
        shop.props = {{CGiftfx::kSpecialGift1, propItem("Horn", "个", "horn")},
                      {250000, propItem("Car", "辆", "car")}};
        shop.stamps = {{300005, stampItem("Seal", "seal")}};
        // The program gets a folder apart from the configuration's, so the folder it records tells
        // which of the two it was started in.
        mkdir((dir.path() + "/prog").c_str(), 0755);
        setup.programFolder = dir.path() + "/prog";
        setup.configFolder = dir.path();
        setup.program = recorder("record.sh");
        // The three entries leave the effect ids 150000 and 250000: one gift and one prop of the
        // catalogue. The middle entry has no id and has to be skipped without stopping the read.
        dir.write("giftfx_lm.xml",
                  "<config><gift id=\"150000\" name=\"a\"/><gift name=\"no id\"/><gift id=\"250000\"/></config>");
    }
    ~Gifts() override { topfakes::take(); }

    // A shell script that appends its arguments and folder to starts.txt,
    // then waits while the file "hold" exists.
    std::string recorder(const char* name) {
        // The line is appended before the wait begins, so starts() can see a program that is still
        // held. A start with argument 0 leaves "0|" followed by the working folder.
        const std::string path =
            dir.write(name, "#!/bin/sh\necho \"$*|$(pwd)\" >> '" + dir.path() + "/starts.txt'\nwhile [ -e '" +
                                dir.path() + "/hold' ]; do sleep 0.02; done\n");
        // The script is started by its path, which needs the execute bit.
        chmod(path.c_str(), 0755);
        return path;
    }
    // Creating the launcher reads the configuration and, with a program set, already starts it
    // once with the argument 0. Start counts in the tests therefore begin at 1. Changes to `setup`
    // belong before this call.
    std::unique_ptr<CGiftfx> make() {
        return std::make_unique<CGiftfx>(&net, &gui, &store, &chat, &shop, &chatSet, setup);
    }
    // The lines of the recording program once `n` have come (5 s at most).
    std::vector<std::string> starts(size_t n) {
        // Programs run on their own, so the file is polled: 500 rounds of 10 ms. After the last
        // round whatever has come is returned, possibly fewer than `n` lines, so callers check the
        // size themselves.
        std::vector<std::string> lines;
        for (int i = 0; i < 500; ++i) {
            // The file is read again from its start in each round; without the clear, earlier
            // lines would be counted twice.
            lines.clear();
            std::istringstream in(readAll(dir.path() + "/starts.txt"));
            for (std::string l; std::getline(in, l);)
                lines.push_back(l);
            // A surplus is returned too, not cut to `n`, so a caller comparing sizes notices a
            // start too many.
            if (lines.size() >= n)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
    // Frames of `ms` until `total` ms have passed; the players answered
    // after each, so that every line is drawn.
    void frames(CGiftfx& fx, uint32_t total, uint32_t ms = 10) {
        // Time is rounded up to whole frames: 100 ms in frames of 10 makes ten calls, 25 ms would
        // make three and pass 30. `ms` must not be 0, or the loop would not end.
        for (uint32_t t = 0; t < total; t += ms) {
            fx.processPendingGifts(ms);
            reply(netInfo.me);
            reply(anna);
        }
    }

    Net::_tNetPlayerInfo anna;
    topfakes::Shop shop;
    ChatSet chatSet;
    CGiftfx::Setup setup;
};

// ---- the gift program and the configuration --------------------------------------------

TEST_F(Gifts, TheProgramStartsWithZeroThenForEveryGiftWithAnEffect) {
    auto fx = make();
    EXPECT_EQ(fx->effectIds(), (std::set<int32_t>{150000, 250000})) << "the gift without an id is skipped";
    EXPECT_EQ(starts(1), (std::vector<std::string>{"0|" + setup.programFolder}))
        << "the update run finds the tree's files from the program folder";

    // `queued` is the number of batches waiting after the same record went through the three play
    // calls; `started` tells whether the program ran for it.
    struct Case {
        int32_t gift;
        bool started;
        size_t queued;
    };
    // Queue and program are decided separately: 450000 and 300005 queue a batch but start nothing,
    // while 100000, 0 and 500001 do neither.
    const Case cases[] = {{150000, true, 1}, {250000, true, 1},  {450000, false, 1}, {100000, false, 0},
                          {0, false, 0},     {500001, false, 0}, {300005, false, 1}, {250001, false, 1}};
    size_t expected = 1;
    for (const Case& c : cases) {
        // Empties what the previous case left, so the size checked below counts this batch alone.
        fx->clearGiftQueue();
        const std::vector<Net::_tNetFlowerInfo> batch = {flower(c.gift, 1, 1, 1)};
        // The same record goes to the gift, prop and stamp calls. Since at most one batch may be
        // queued and one program started, each call has to take just the ids of its own kind.
        fx->playGiftfx(batch, true);
        fx->playGiftfx2(batch, true);
        fx->playGiftfx3(batch, true);
        EXPECT_EQ(fx->pendingGifts().size(), c.queued) << c.gift;
        // A bool adds 0 or 1. The count starts at 1 for the run with argument 0 and ends at 3
        // after the two gifts with an effect.
        expected += c.started;
        std::vector<std::string> lines = starts(expected);
        // Has to stop the test on a mismatch, because lines.back() below needs at least one line.
        ASSERT_EQ(lines.size(), expected) << c.gift;
        if (c.started) {
            EXPECT_EQ(lines.back(), std::to_string(c.gift) + "|" + setup.programFolder) << c.gift;
        }
    }
    // Without the file the ids are kept.
    std::remove((dir.path() + "/giftfx_lm.xml").c_str());
    // A failed load must leave the set as it was: the two ids read by the constructor are still
    // there.
    fx->loadGiftConfig();
    EXPECT_EQ(fx->effectIds().size(), 2u);
}

TEST_F(Gifts, AtMostFourProgramsRunAtOnce) {
    // The file has to exist before make(), so that even the start with argument 0 stays running
    // and takes one of the four places.
    dir.write("hold", "");
    auto fx = make();
    // Four gifts on top of the start with 0 ask for five programs. Three of them fit, and the
    // fourth gift's start is the one dropped.
    const std::vector<Net::_tNetFlowerInfo> batch(4, flower(150000, 1, 1, 1));
    fx->playGiftfx(batch, true);
    EXPECT_EQ(starts(4).size(), 4u);
    EXPECT_EQ(fx->runningPrograms(), 4u) << "the fifth start is dropped";
    std::remove((dir.path() + "/hold").c_str());
    for (int i = 0; i < 500 && fx->runningPrograms() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Finished programs are collected during a frame, so frames have to go on while waiting. A
        // frame of 0 ms does this without moving the batch lines forward.
        fx->processPendingGifts(0);
    }
    EXPECT_EQ(fx->runningPrograms(), 0u) << "finished programs are reaped";
    // With the places free again a further gift starts its program, which makes the fifth recorded
    // line.
    fx->playGiftfx({flower(150000, 1, 1, 1)}, true);
    EXPECT_EQ(starts(5).size(), 5u);
}

TEST(GiftConfig, EffectIds) {
    struct Case {
        const char* xml;
        bool read;
        std::set<int32_t> ids;
    };
    // Ids are read leniently: "12abc" gives 12, "x" gives 0, and a number too large for 32 bits
    // becomes 2147483647. A config element without gifts is a successful read and empties the set.
    // A different root, an unclosed element or no text at all fails.
    const Case cases[] = {
        {"<config><gift id=\"12abc\"/><gift id=\"x\"/><other id=\"5\"/><gift id=\"99999999999\"/></config>",
         true,
         {12, 0, 2147483647}},
        {"<config/>", true, {}},
        {"<gifts><gift id=\"1\"/></gifts>", false, {7}},
        {"<config><gift id=\"1\">", false, {7}},
        {"", false, {7}},
    };
    for (const Case& c : cases) {
        // The 7 shows what happens to earlier ids: a successful read replaces them, a failed one
        // leaves them untouched.
        std::set<int32_t> ids = {7};
        EXPECT_EQ(readGiftEffectIds(c.xml, ids), c.read) << c.xml;
        EXPECT_EQ(ids, c.ids) << c.xml;
    }
}

// ---- batch lines ------------------------------------------------------------------------

TEST_F(Gifts, ABatchCountsUpTenGiftsPerHundredMilliseconds) {
    setup.program.clear();
    auto fx = make();
    // 99 gifts in steps of 10 make nine full lines and a last one of nine gifts. The running
    // totals go 431, 441 and so on to 511, then 520.
    fx->playGiftfx({flower(150000, 99, 10, 520)}, true);
    std::vector<std::string> expected;
    for (int i = 1; i <= 9; ++i) {
        frames(*fx, 100);
        expected.push_back(u8" <me(1)>赠送给{ImageRed} <Anna(12345)>10朵Rose{rose},共" +
                           std::to_string(421 + 10 * i) + u8"朵");
        // The whole list is compared after each 100 ms, so a line that comes early, late or twice
        // fails at its own step.
        EXPECT_EQ(read(2), expected) << "at " << i * 100 << " ms";
    }
    // A full step takes 100 ms and a shorter last one its share: nine of ten gifts take 90 ms. At
    // 980 ms the line is therefore still due, and at 990 ms it comes.
    frames(*fx, 80);
    EXPECT_EQ(read(2).size(), 9u) << "the last nine wait for 990 ms";
    frames(*fx, 10);
    expected.push_back(u8" <me(1)>赠送给{ImageRed} <Anna(12345)>9朵Rose{rose},共520朵");
    EXPECT_EQ(read(2), expected);
    EXPECT_TRUE(fx->pendingGifts().empty());
}

TEST_F(Gifts, WithTheSwitchOffOneSummaryComesAfterAHundredMilliseconds) {
    setup.program.clear();
    auto fx = make();
    // Set after make(): the launcher has to ask for the switch while it runs, not keep the value
    // from its creation.
    chatSet.show = false;
    fx->playGiftfx({flower(150000, 99, 10, 520)}, true);
    frames(*fx, 90);
    EXPECT_TRUE(read(2).empty());
    // The summary takes 100 ms whatever the size of the batch, where counting up 99 gifts would
    // take 990. It names the total alone, without a number of gifts per line.
    frames(*fx, 10);
    EXPECT_EQ(read(2), (std::vector<std::string>{u8" <me(1)>赠送给{ImageRed} <Anna(12345)>Rose{rose},共520朵"}));
    EXPECT_TRUE(fx->pendingGifts().empty());
}

TEST_F(Gifts, StepsFramesTurnsAndVerbs) {
    setup.program.clear();
    auto fx = make();
    // A step of 0 or -1 is a step of 1.
    for (int step : {0, -1}) {
        // Two gifts with total 2 count up from 0. The first line must say 1 after 100 ms; a step
        // taken as 255 would go straight to 2.
        fx->playGiftfx({flower(150000, 2, step, 2)}, true);
        frames(*fx, 100);
        EXPECT_EQ(read(2).back(), u8" <me(1)>赠送给{ImageRed} <Anna(12345)>1朵Rose{rose},共1朵") << step;
        frames(*fx, 100);
        EXPECT_EQ(read(2).back(), u8" <me(1)>赠送给{ImageRed} <Anna(12345)>1朵Rose{rose},共2朵") << step;
        EXPECT_TRUE(fx->pendingGifts().empty()) << step;
    }
    // One frame of 2000 ms: nine lines of ten at once, the rest next frame.
    size_t before = read(2).size();
    fx->playGiftfx({flower(150000, 99, 10, 520)}, true);
    // A long frame draws the nine full steps together. The time left over is kept, so the last
    // nine gifts follow in the next frame even though it lasts just 1 ms.
    frames(*fx, 2000, 2000);
    EXPECT_EQ(read(2).size(), before + 9);
    frames(*fx, 1, 1);
    EXPECT_EQ(read(2).back(), u8" <me(1)>赠送给{ImageRed} <Anna(12345)>9朵Rose{rose},共520朵");

    // Two batches take turns; one that waits for its time keeps the turn.
    before = read(2).size();
    // Time counts for the batch whose turn it is. Rose draws at 100 ms and passes the turn; Lux
    // has 50 ms after the second frame, keeps the turn and draws after the third; then Rose needs
    // another 100 ms. Counting both at once would give four lines by then, not three.
    fx->playGiftfx({flower(150000, 2, 1, 2), flower(450000, 2, 1, 2)}, true);
    frames(*fx, 100, 100);
    frames(*fx, 50, 50);
    frames(*fx, 50, 50);
    frames(*fx, 100, 100);
    std::vector<std::string> lines = read(2);
    // Drops the lines of the earlier parts, so the comparison covers this part alone.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    EXPECT_EQ(lines, (std::vector<std::string>{u8" <me(1)>赠送给{ImageRed} <Anna(12345)>1朵Rose{rose},共1朵",
                                               u8" <me(1)>赠送给{ImageRed} <Anna(12345)>1台Lux{lux},共1台",
                                               u8" <me(1)>赠送给{ImageRed} <Anna(12345)>1朵Rose{rose},共2朵"}));

    // A place-naming prop and a gift without a receiver give out; a stamp
    // counts one at a time.
    fx->clearGiftQueue();
    // The record does carry Anna as receiver, but this prop's line leaves her out and uses the
    // verb for giving out.
    fx->playGiftfx2({flower(CGiftfx::kSpecialGift1, 1, 1, 3)}, true);
    frames(*fx, 100);
    EXPECT_EQ(read(2).back(), u8" <me(1)>赠送出1个Horn{horn},共3个");
    fx->playGiftfx({flower(150000, 1, 1, 1, kMe, 0)}, true);
    frames(*fx, 100);
    EXPECT_EQ(read(2).back(), u8" <me(1)>赠送出1朵Rose{rose},共1朵");
    // The step of 5 is ignored for stamps: 8 - 2 = 6 shown before, so the first line says 7. With
    // the step applied, both stamps would go into one line saying 8.
    fx->playGiftfx3({flower(300005, 2, 5, 8)}, true);
    frames(*fx, 100);
    EXPECT_EQ(read(2).back(), u8" <me(1)>赠送给{ImageRed} <Anna(12345)>一枚Seal{seal},共7枚");
}

TEST_F(Gifts, TheQueueIsBoundedKeptOnEnteringARoomAndEmptiedOnLeavingIt) {
    setup.program.clear();
    auto fx = make();
    // Seventy batches go past kMaxPendingGifts; the surplus is dropped and the queue stays at its
    // limit.
    const std::vector<Net::_tNetFlowerInfo> batch(70, flower(150000, 1, 1, 1));
    fx->playGiftfx(batch, true);
    EXPECT_EQ(fx->pendingGifts().size(), CGiftfx::kMaxPendingGifts);
    // Gifts that came in while the room login finished are still shown.
    fx->enterRoom();
    EXPECT_EQ(fx->pendingGifts().size(), CGiftfx::kMaxPendingGifts);
    EXPECT_TRUE(fx->mFirstGiftInRoom);
    frames(*fx, 100);
    // One line after 100 ms although the queue is full: the batches take turns and do not run side
    // by side.
    EXPECT_EQ(read(2).size(), 1u);
    fx->leaveRoom();
    EXPECT_TRUE(fx->pendingGifts().empty());
    EXPECT_FALSE(fx->mFirstGiftInRoom);
    frames(*fx, 100);
    // Still the one line from before leaving: the batches dropped by leaveRoom() must not draw
    // afterwards.
    EXPECT_EQ(read(2).size(), 1u);
}

// Batches the lobby queued are not replayed in the room entered later: a
// room login drops them, and keeps those that come while it finishes.
TEST_F(Gifts, TheLobbysBatchesGoWhenARoomLoginStarts) {
    setup.program.clear();
    auto fx = make();
    fx->playGiftfx({flower(150000, 1, 1, 1)}, true);  // in the lobby
    fx->beginRoomLogin();
    EXPECT_TRUE(fx->pendingGifts().empty());
    // The total of 2 sets this batch apart from the lobby's, whose line would say 1; the check at
    // the end looks for it.
    fx->playGiftfx({flower(150000, 1, 1, 2)}, true);  // during the login
    fx->enterRoom();
    frames(*fx, 100);
    // A second 100 ms gives the lobby's batch time to show up, had it survived the login.
    frames(*fx, 100);
    ASSERT_EQ(read(2).size(), 1u) << "one line: the login's batch";
    EXPECT_NE(read(2).back().find(u8"共2朵"), std::string::npos) << read(2).back();
}

// ---- special effects ------------------------------------------------------------------------

// The markup of the special-effect lines, byte for byte (UTF-8 here).
std::string txt(const std::string& colour, const std::string& text, const std::string& font = "1") {
    return "<txt type=\"txt\" fontid=\"" + font + "\" colour=\"" + colour + "\" fontsize=\"\">" + text + "</txt>";
}
std::string img(const std::string& name) {
    return "<img type=\"img\" set=\"chat_imageset\" image=\"" + name + "\" src=\"\" />";
}
const char kHead[] = "<msg version=\"2.0.2\" type=\"0\">";

TEST_F(Gifts, SpecialEffectLinesInTheirThreeModes) {
    setup.program.clear();
    auto fx = make();
    // The markup characters in the nickname have to be escaped in the written line and come back
    // unchanged when the line is read from the chat window.
    Net::_tNetPlayerInfo vip = fakes::player(7, "V<i>p");
    vip.vipLevel = 1;
    GiftRecord gift;
    gift.giftId = 150000;
    gift.total = 520;
    gift.senderId = 7;
    gift.receiverId = kAnna;
    const GiftTexts texts = {"Rose", "朵", "rose", "", "12:00 & later", "<b>&(501)"};
    // This string hides the fixture's player of the same name, which is why the calls below say
    // this->anna.
    const std::string anna =
        img("ImageRed") + txt("ffff0000", " ") + txt("ffff0000", "Anna") + txt("ffff0000", "(12345)");
    const std::string sender =
        img("ImageVIP") + txt("ffff0000", " ") + txt("ffff0000", "V&lt;i&gt;p") + txt("ffff0000", "(7)");
    // `c` colours the sentence around the names. The names stay red and the time at the end white,
    // whatever the mode.
    auto body = [&](const char* c) {
        return sender + txt(c, u8" 在 ") + txt(c, "&lt;b&gt;&amp;(501)") + txt(c, u8" 房间") +
               txt(c, u8" 赠送给 ") + anna + txt(c, " ") + txt(c, "520") + txt(c, u8"朵") + txt(c, "Rose") +
               img("rose") + txt("ffffffff", "12:00 &amp; later") + "</msg>\n";
    };
    // Called directly, so no player replies are needed: both records are handed in.
    fx->addUserInfoAddWealthAndSinger(gift, vip, this->anna, CGiftfx::kOnStage, texts);
    EXPECT_EQ(gui.screen().get("stage.giftmsg"), kHead + body("ff000000"));

    fx->addUserInfoAddWealthAndSinger(gift, vip, this->anna, CGiftfx::kInRoomChat, texts);
    ASSERT_EQ(read(2).size(), 1u);
    // (The window trims the blanks around each text piece.)
    EXPECT_EQ(read(2)[0],
              u8"[系统提示]{ImageVIP} V<i>p(7)在<b>&(501)房间赠送给{ImageRed} Anna(12345) "
              u8"520朵Rose{rose}12:00 & later");
    // The room line carries a tag of its own, which sets it apart from ordinary chat lines.
    EXPECT_EQ(flags(2), (std::vector<int>{CGiftfx::kEffectLineTag}));

    fx->addUserInfoAddWealthAndSinger(gift, vip, this->anna, CGiftfx::kInLobbyChat, texts);
    ASSERT_EQ(lobby().size(), 1u);
    EXPECT_EQ(lobby()[0].front(), text(kPromptHeadColour, u8"[系统提示]"));

    // A place instead of a receiver.
    GiftTexts place = texts;
    place[kGiftPlace] = "Hall(9)";
    // Clears the earlier stage line, so the check can't pass on old text.
    gui.screen().set("stage.giftmsg", "");
    fx->addUserInfoAddWealthAndSinger(gift, vip, Net::_tNetPlayerInfo(), CGiftfx::kOnStage, place);
    // Without a receiver the blank, the room word and the verb form one piece, " 房间赠送出 ", where
    // the line with a receiver has two.
    EXPECT_EQ(gui.screen().get("stage.giftmsg"),
              kHead + sender + txt("ff000000", u8" 在 ") + txt("ff000000", "Hall(9)") +
                  txt("ff000000", u8" 房间赠送出 ") + txt("ff000000", "520") + txt("ff000000", u8"朵") +
                  txt("ff000000", "Rose") + img("rose") + txt("ffffffff", "12:00 &amp; later") + "</msg>\n");
}

// The chat object's lobby lines as markup.
class LobbyRecorder : public CChat {
public:
    using CChat::CChat;
    // Catches the finished markup before a window parses it; read back from the window, pieces
    // would already be trimmed and decoded.
    void showLobbyMsg(const std::string& msg) override { lines.push_back(msg); }
    std::vector<std::string> lines;
};

TEST_F(Gifts, LobbyLineBytesAndCutsOnWholeCharacters) {
    setup.program.clear();
    LobbyRecorder recorder(&gui, &net, &store);
    recorder.loadConfig(dir.path() + "/gui_chat.xml", dir.path(), dir.path() + "/chat_ani.cfg");
    CGiftfx fx(&net, &gui, &store, &recorder, &shop, &chatSet, setup);
    // 300 bytes of two-byte characters: 127 of them fit into 255 bytes.
    std::string wide;
    for (int i = 0; i < 150; ++i)
        wide += "中";
    Net::_tNetPlayerInfo sender = fakes::player(7, wide);
    GiftRecord gift;
    gift.total = 3;
    gift.senderId = 7;
    const GiftTexts texts = {"Horn", "个", "", "Hall(9)", "t" + wide, "Hall(9)"};
    fx.addUserInfoAddWealthAndSinger(gift, sender, Net::_tNetPlayerInfo(), CGiftfx::kInLobbyChat, texts);
    // 254 bytes are 127 characters of two bytes. Byte 255 would be the first half of the next
    // character, so it is left out.
    const std::string cut = wide.substr(0, 254);
    // The one-byte "t" shifts the boundary: 1 + 254 fills the 255 bytes exactly.
    const std::string timeCut = "t" + wide.substr(0, 254);
    auto w = [](const std::string& t) { return txt("ffffffff", t); };
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0], kHead + txt("ffaa0000", "[系统提示] ", "2") + w(" ") + w(cut) + w("(7)") +
                                     w(" 在 ") + w("Hall(9)") + w(" 房间赠送出 ") + w("3") + w("个") + w("Horn") +
                                     w(timeCut) + "</msg>\n");
}

TEST_F(Gifts, WithoutAStageWindowTheLineIsDroppedAndTheChainEnds) {
    setup.program.clear();
    // The launcher has no GUI here, while `chat` keeps its own; that is why the lobby line can
    // still appear.
    CGiftfx fx(&net, nullptr, &store, &chat, &shop, &chatSet, setup);
    fx.queueShowFacebook(150000, "t", 0, kAnna, kMe, 9, "Hall(9)");
    // Two rounds of replies, one for the stage step and one for the lobby step.
    for (int i = 0; i < 2; ++i) {
        reply(anna);
        reply(netInfo.me);
    }
    EXPECT_EQ(mgr.registeredCount(), 0u);
    EXPECT_EQ(gui.screen().get("stage.giftmsg"), "");
    EXPECT_EQ(lobby().size(), 1u) << "the lobby step still writes its line";
}

TEST_F(Gifts, TheFirstEffectGiftInARoomIsOneRoomLineTheNextTwoLines) {
    setup.program.clear();
    auto fx = make();
    netInfo.me.vipLevel = 150;
    // Marks the next effect gift as the first in this room; the loop's first round uses that up
    // and its second takes the stage and lobby way.
    fx->enterRoom();
    for (int i = 0; i < 2; ++i) {
        fx->queueShowFacebook(150000, "t", 0, kAnna, kMe, 9, "Hall(9)");
        fx->queueShowFacebook2(150000, "t", 0, kAnna, kMe, 9, "Hall(9)");  // not a prop: no chain
        reply(anna);
        reply(netInfo.me);
        // The single room line needs one round of replies, the stage and lobby lines one each. The
        // second round serves both cases.
        reply(anna);
        reply(netInfo.me);
    }
    EXPECT_EQ(read(2).size(), 1u) << "the first gift: one room line";
    EXPECT_EQ(gui.screen().get("stage.giftmsg").empty(), false) << "the second: a stage line";
    EXPECT_EQ(lobby().size(), 1u) << "and a lobby line";
    EXPECT_EQ(mgr.registeredCount(), 0u);

    // A place-naming prop in mode 1 runs before the sender's reply; its
    // lines name the room as the place.
    fx->queueShowFacebook2(CGiftfx::kSpecialGift1, "t", 1, kAnna, 0, 3, "Hall(9)");
    // An event with an unrelated name comes before Anna's reply; the chain still has to write both
    // of its lines.
    CTransactionEventEx any("any");
    reply(anna);
    reply(anna);
    EXPECT_NE(gui.screen()
                  .get("stage.giftmsg")
                  .find(u8"Hall(9)</txt><txt type=\"txt\" fontid=\"1\" "
                        u8"colour=\"ff000000\" fontsize=\"\"> 房间赠送出 "),
              std::string::npos)
        << gui.screen().get("stage.giftmsg");
    // One line from the loop above and one from this prop.
    EXPECT_EQ(lobby().size(), 2u);

    // A gift no catalogue knows starts nothing.
    fx->queueShowFacebook(999999, "t", 0, kAnna, kMe, 9, "Hall(9)");
    EXPECT_EQ(mgr.pendingCount(), 0u);
}

TEST_F(Gifts, TransactionKeysWrapAfterTheLargestNumber) {
    setup.program.clear();
    auto fx = make();
    // Two below the largest 32-bit number. The first chain takes the counter to 2147483646 and the
    // second back to 0, so 2147483647 itself is not reached and the addition can't overflow.
    store.broadcastSeq = 2147483645;
    fx->queueShowFacebook(150000, "t", 0, kAnna, kMe, 9, "Hall(9)");
    EXPECT_EQ(store.broadcastSeq, 2147483646);
    fx->queueShowFacebook(150000, "t", 0, kAnna, kMe, 9, "Hall(9)");
    EXPECT_EQ(store.broadcastSeq, 0);
}

TEST(GiftUtilities, Addresses) {
    // The highest byte is the first number of the text, so values are in host order: 0xC0 in front
    // gives 192. A name that can't be resolved gives an empty list; the ending .invalid is
    // reserved for names that don't exist.
    EXPECT_EQ(ipToString(2130706433u), "127.0.0.1");
    EXPECT_EQ(ipToString(0xC0A80A01u), "192.168.10.1");
    EXPECT_EQ(resolveHostAddresses("localhost"), (std::vector<uint32_t>{2130706433u}));
    EXPECT_TRUE(resolveHostAddresses("no-such-host.invalid").empty());
}

}  // namespace
