/*
 * Checks how CGameInfo takes an audio and video configuration from XML text and how it counts lost
 * sequence numbers. A message fills three records, the mute flag and the switch settings, all kept
 * on the store, and the result tells whether it was readable, accepted and different from before.
 * Rejected records leave the old ones in place, but the switch settings apply all the same. The
 * loss counter builds on the numbers seen earlier, so their order matters until lossStarted is
 * cleared.
 */
#include "store/GameInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A complete configuration; `attrs` go on "cfg", `vw` is the singer's width.
std::string config(const std::string& attrs, int vw = 320) {
    return "<cfg " + attrs + "><v><t>1</t><w>" + std::to_string(vw) +
           "</w><h>240</h><f>15</f><r>9</r><b>2</b></v>"
           "<vjv><w>160</w><h>120</h></vjv><pv><w>176</w><h>144</h></pv>"
           "<a><t>2</t><s>22050</s><c>1</c><bs>16</bs><r>32000</r><b>3</b><bt>500</bt></a></cfg>";
}

class AvConfigTest : public ::testing::Test {
protected:
    // Gives the records their starting values, which the first test relies on when it compares
    // avc_player with the defaults.
    void SetUp() override { store.resetForLobby(); }
    CGameInfo store{nullptr, ""};
};

TEST_F(AvConfigTest, ResultsAndWhatIsStored) {
    // -1 means that the text does not parse, -2 that it parses but its records are not usable. An
    // accepted message gives 1 if it changed something and 0 if it repeats what is stored.
    EXPECT_EQ(store.ChangeAvCfgFromNetChar("<cfg"), -1);
    EXPECT_EQ(store.ChangeAvCfgFromNetChar(""), -1);
    EXPECT_EQ(store.ChangeAvCfgFromNetChar("<other/>"), -2);  // no "cfg": zero records
    EXPECT_TRUE(store.avc_player == AvConfig::defaults());

    EXPECT_EQ(store.ChangeAvCfgFromNetChar(config("mute='0'")), 1);
    EXPECT_EQ(store.avc_player.vt, 1);
    EXPECT_EQ(store.avc_player.vf, 15);
    EXPECT_EQ(store.avc_vj.vw, 160);
    EXPECT_EQ(store.avc_vj.vf, 0);  // missing element: 0
    EXPECT_EQ(store.avc_private.vh, 144);
    // The message has a single audio element, and its values go into all three records.
    for (const AvConfig* c : {&store.avc_player, &store.avc_vj, &store.avc_private}) {
        EXPECT_EQ(c->at, 2);
        EXPECT_EQ(c->as, 22050);
        EXPECT_EQ(c->abt, 500);
    }
    EXPECT_FALSE(store.avMute);

    EXPECT_EQ(store.ChangeAvCfgFromNetChar(config("mute='0'")), 0);
    EXPECT_EQ(store.ChangeAvCfgFromNetChar(config("mute='1'")), 1);
    EXPECT_TRUE(store.avMute);

    // Incomplete: nothing stored.
    EXPECT_EQ(store.ChangeAvCfgFromNetChar(config("mute='0'", 0)), -2);
    EXPECT_EQ(store.avc_player.vw, 320);
    EXPECT_TRUE(store.avMute);
}

// i is in seconds, d0 and d1 in minutes, and all are stored in milliseconds. With u='1' a value
// out of range falls back to its default: i='2' gives 5000 and d0='2' gives 600000. With u='0'
// such values are kept, so i='2' gives 2000 and d0='1' gives 60000.
TEST_F(AvConfigTest, SwitchSettings) {
    const struct {
        const char* attrs;
        bool autoSwitch;
        int interval, bad, threshold, holdAuto, holdManual;
        bool fec;
    } cases[] = {
        {"u='1' i='2'", true, 5000, 3, 10, 600000, 600000, false},
        {"u='0' i='2'", false, 2000, 3, 10, 600000, 600000, false},
        {"u='1' i='20' c='25' t='4' d0='2' d1='60' fec='1'", true, 20000, 3, 10, 600000, 3600000, true},
        {"u='1' i='300' c='20' t='49' d0='3' d1='61'", true, 5000, 20, 49, 180000, 600000, false},
        {"u='0' c='0' t='80' d0='1' fec='2'", false, 5000, 0, 80, 60000, 600000, false},
        // Beyond the range of an int: held at its end.
        {"u='0' i='3000000' d0='-99999999999'", false, INT32_MAX, 3, 10, INT32_MIN, 600000, false},
    };
    for (const auto& c : cases) {
        // A new store for each case, so an attribute that is absent shows its default and not the
        // previous case's value.
        CGameInfo s(nullptr, "");
        s.ChangeAvCfgFromNetChar(std::string("<cfg ") + c.attrs + "/>");
        EXPECT_EQ(s.avAutoSwitch, c.autoSwitch) << c.attrs;
        EXPECT_EQ(s.avCheckInterval, c.interval) << c.attrs;
        EXPECT_EQ(s.avBadSamples, c.bad) << c.attrs;
        EXPECT_EQ(s.avLossThreshold, c.threshold) << c.attrs;
        EXPECT_EQ(s.avHoldAfterAuto, c.holdAuto) << c.attrs;
        EXPECT_EQ(s.avHoldAfterManual, c.holdManual) << c.attrs;
        EXPECT_EQ(s.avFec, c.fec) << c.attrs;
    }
}

TEST_F(AvConfigTest, SwitchSettingsApplyEvenWhenTheRecordsAreRejected) {
    EXPECT_EQ(store.ChangeAvCfgFromNetChar("<cfg u='1' c='7'/>"), -2);
    EXPECT_TRUE(store.avAutoSwitch);
    EXPECT_EQ(store.avBadSamples, 7);
}

// The ratio is the lost count over the distance from the first number: 10, 11, 14 gives 2 lost
// over 4. Negative numbers are skipped, so the fourth case runs 4, 5, 9 and gives 3 over 5.
TEST(LossCounter, CountsTheMissingNumbers) {
    const struct {
        std::vector<int> seq;
        int count;
        float ratio;
    } cases[] = {
        {{10, 11, 14}, 2, 0.5f},  // 12 and 13 are lost
        {{10, 10}, 0, -1.0f},     // no span: no ratio stored
        {{5, 6, 7, 8}, 0, 0.0f}, {{-3, 4, -1, 5, 9}, 3, 0.6f},
        {{1, 3, 2}, 1, 0.5f},  // then 1/1, not below 1: the earlier 1/2 stays
    };
    for (const auto& c : cases) {
        CGameInfo store(nullptr, "");
        // A value that no ratio can have, so that a case which stores none is visible.
        store.lossRatio = -1.0f;
        for (int s : c.seq)
            store.trackAvSequence(s);
        EXPECT_EQ(store.lossCount, c.count);
        EXPECT_FLOAT_EQ(store.lossRatio, c.ratio);
    }
}

TEST(LossCounter, ClearingRestartsIt) {
    CGameInfo store(nullptr, "");
    for (int s : {1, 5})
        store.trackAvSequence(s);
    EXPECT_FLOAT_EQ(store.lossRatio, 0.75f);
    // Clearing this flag is enough: the next number becomes the new first one and the count
    // returns to 0, so the jump from 5 to 100 is not taken as loss.
    store.lossStarted = false;
    store.trackAvSequence(100);
    EXPECT_EQ(store.lossCount, 0);
    EXPECT_EQ(store.lossFirstSeq, 100);
    EXPECT_FLOAT_EQ(store.lossRatio, 0.75f);  // kept until a new ratio is worked out
}

}  // namespace
