// The A/V path in the rooms through the real game machine: the automatic
// server switch fed by relayed loss, the user's choice, a new server list,
// the network statistics report with its three texts, the server's
// statistics and state messages, and the A/V module's capture state.
#include "rooms/RoomFixture.h"

#include "base/Base64.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace roomtest;

// Two users other than me (kMe is 700001). Their loss reports are told apart by id, so the values
// must differ.
constexpr int32_t kSinger = 700005;
constexpr int32_t kHolder = 700007;

// Puts me in a hundred-seat room as a listener, with one user singing and another holding the host
// microphone. These are the two whose relayed loss counts.
class RoomAvPathTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        toRoom(501, Net::kHundredSeatRoom);
        store()->singerMicOrder.playerIdx = kSinger;
        data.vj.playerIdx = kHolder;
    }
    CGameInfo* store() { return box()->gameInfo.get(); }
    // setState() only asks for the transition; rattleOn() runs it. The assertion makes sure that
    // the lobby is really current before a test relies on it.
    void backToLobby() {
        state()->setState<CStateLobbyNew>();
        game->rattleOn();
        ASSERT_EQ(current(), "CStateLobbyNew");
        take();
    }
    // Looked up at each call, so no state pointer is kept across a transition.
    CStateRoomBaseNew* room() { return stateAs<CStateRoomBaseNew>(); }
    // Delivers a server list as the network would, then empties the trace and the posted host
    // messages, so that a test sees just what follows the list.
    void servers(std::vector<::Net::_tNetAvServerInfo> list) {
        (*game)->eventNetOnUpdateAVIpAndPort(list);
        take();
        hostlink::clearPosted();
    }
    // A relayed report of the singer whose loss reaches me as `down`.
    void singerDown(int down) {
        // The singer reports 0 upstream, so the whole measured loss is taken as mine:
        // singerDown(50) is a sample of 50. The cast keeps the facade's int8_t, which still holds
        // the out-of-range 101.
        av->downLoss = static_cast<int8_t>(down);
        (*game)->eventNetBroadcastLossRate(kSinger, 0);
    }
    void holderDown(int down) {
        // The holder's loss is measured in a field of its own, so the two sources can be set
        // independently.
        av->vjDownLoss = static_cast<int8_t>(down);
        (*game)->eventNetBroadcastLossRate(kHolder, 0);
    }
};

// Indexes 0, 1 and 2. The differing ports let a trace line show which entry was used.
const std::vector<::Net::_tNetAvServerInfo> kThree = {{"10.1.2.3", 7000}, {"10.1.2.4", 7001}, {"10.1.2.5", 7002}};

// Three bad samples in a row make one judgement. In the first row server 0 averages 50, server 1
// averages 30 and server 2 averages 40: the first two judgements move on to the untried 1 and 2,
// the third compares 50 with 30 and returns to 1. The quiet time begins when no untried server is
// left; sooner, it would drop the samples for the next one.
TEST_F(RoomAvPathTest, AutomaticSwitchTriesEachServerThenTakesTheBestOther) {
    struct Case {
        const char* name;
        std::vector<::Net::_tNetAvServerInfo> list;
        std::vector<int> downs;        // relayed samples, in order
        std::vector<int32_t> indexes;  // the server in use after each judgement
        bool quiet;                    // the automatic quiet time began
    };
    const Case cases[] = {
        {"three servers: 1, 2, then the best other than 2",
         kThree,
         {50, 50, 50, 30, 30, 30, 40, 40, 40},
         {1, 2, 1},
         true},
        {"equal lowest averages: the higher index", kThree, {30, 30, 30, 30, 30, 30, 50, 50, 50}, {1, 2, 1}, true},
        {"one server: kept, and the quiet time still begins", {{"10.1.2.3", 7000}}, {50, 50, 50}, {0}, true},
        {"101 and -5 count as 0 and clear the samples", kThree, {50, 50, 101, 50, 50, -5, 50, 50}, {}, false},
    };
    for (const Case& c : cases) {
        // The previous row may have left the quiet time running, and samples are dropped while it
        // lasts.
        box()->avSwitchHoldMs = 0;
        servers({{"10.9.9.9", 1}});  // a fresh list resets the averages
        servers(c.list);
        av->netSpeed = 0;
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.downs.size(); ++i) {
            // The loss is the measured total less the reported upstream part, so measuring 0
            // against a report of 5 gives -5.
            if (c.downs[i] == -5) {
                av->downLoss = 0;
                (*game)->eventNetBroadcastLossRate(kSinger, 5);
            } else {
                singerDown(c.downs[i]);
            }
            // Reads the server after every third sample, where a judgement falls. The last row has
            // eight samples, so it records nothing and is checked by its quiet time.
            if ((i + 1) % 3 == 0 && c.downs.size() % 3 == 0)
                seen.push_back(room()->currentAvServer());
        }
        EXPECT_EQ(seen, c.indexes) << c.name;
        // 600000 ms is ten minutes.
        EXPECT_EQ(box()->avSwitchHoldMs, c.quiet ? 600000u : 0u) << c.name;
    }
}

TEST_F(RoomAvPathTest, SwitchTellsStageHostAndFacade) {
    servers(kThree);
    take();
    for (int i = 0; i < 3; ++i)
        singerDown(50);
    const Trace t = take();
    // The order is part of the check: the stage is told first, then the address is logged, then
    // the facade switches.
    EXPECT_EQ(
        only(t, {"stage.selectAvServer", "av.switchAvServer", "log game        : CStateRoomBaseNew::switch"}),
        (Trace{"stage.selectAvServer 1",
               "log game        : CStateRoomBaseNew::switchAvServer ip=10.1.2.4 port=7001",
               "av.switchAvServer 10.1.2.4:7001"}));
    ASSERT_EQ(hostlink::posted().size(), 1u);
    EXPECT_EQ(hostlink::posted()[0].message, HOST_MSG_AV_SERVER_INDEX);
    // The new index, 1, as a four-byte integer with the low byte first.
    EXPECT_EQ(hostlink::posted()[0].bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
}

// Both sources feed one run of samples. After 50, 50 the holder's 5 clears the run, so the next 50
// is the first again and not the third.
TEST_F(RoomAvPathTest, GoodSampleFromAnySourceClearsAllSamples) {
    servers(kThree);
    singerDown(50);
    singerDown(50);
    holderDown(5);  // good, from the host-microphone holder
    singerDown(50);
    // Still server 0: without the clearing, the 50 just sent would have completed a run of three.
    EXPECT_EQ(room()->currentAvServer(), 0);
    singerDown(50);
    singerDown(50);
    EXPECT_EQ(room()->currentAvServer(), 1);
}

// The tick takes its elapsed milliseconds off the quiet time: 1000 less 1000 is 0, and from then
// on three bad samples switch again.
TEST_F(RoomAvPathTest, QuietTimeDropsSamplesUntilTheTickEndsIt) {
    servers(kThree);
    box()->avSwitchHoldMs = 1000;
    take();
    for (int i = 0; i < 3; ++i)
        singerDown(50);
    EXPECT_EQ(only(take(), {"av."}), Trace{});  // not even measured
    (*game)->eventMainUpdate(1000);
    EXPECT_EQ(box()->avSwitchHoldMs, 0u);
    for (int i = 0; i < 3; ++i)
        singerDown(50);
    EXPECT_EQ(room()->currentAvServer(), 1);
}

TEST_F(RoomAvPathTest, RelayedLossIsMineOnlyFromTheSingerOrTheHolder) {
    servers(kThree);
    take();
    // The singer reports 30 up, I measure 35 in all: 5 is mine, a good sample.
    av->downLoss = 35;
    (*game)->eventNetBroadcastLossRate(kSinger, 30);
    EXPECT_TRUE(has(take(),
                    "log game        : CStateRoomBaseNew::eventNetBroadcastLossRate player_idx=700005 "
                    "uploss=30 total_loss=35 down_loss=5"));
    // The holder's share is worked out the same way from its own measurement: 20 in all less 4
    // upstream leaves 16.
    av->vjDownLoss = 20;
    (*game)->eventNetBroadcastLossRate(kHolder, 4);
    EXPECT_TRUE(has(take(),
                    "log game        : CStateRoomBaseNew::eventNetBroadcastLossRate vj player_idx=700007 "
                    "uploss=4 total_loss=20 down_loss=16"));
    // My own report, another user's, and any report while I sing change nothing.
    (*game)->eventNetBroadcastLossRate(kMe, 50);
    (*game)->eventNetBroadcastLossRate(700099, 50);
    // With me as the singer, the same kSinger report that counted above must be ignored without
    // even a log line.
    store()->singerMicOrder.playerIdx = kMe;
    (*game)->eventNetBroadcastLossRate(kSinger, 50);
    EXPECT_EQ(only(take(), {"av.", "log"}), Trace{});
}

// Valid choices are 0 to 2. An index of 3 or -1 is dropped before anything happens, and the quiet
// time does not start either.
TEST_F(RoomAvPathTest, ServerPickedByHand) {
    servers(kThree);
    (*game)->eventGuiOnAvServItemClicked(3);
    (*game)->eventGuiOnAvServItemClicked(-1);
    EXPECT_EQ(only(take(), {"av.", "stage."}), Trace{});
    EXPECT_EQ(box()->avSwitchHoldMs, 0u);

    // A refusal still moves the current index to 2 and starts the quiet time, but the stage and
    // the host are not told.
    av->switchAnswer = false;  // the same server: the facade refuses
    (*game)->eventGuiOnAvServItemClicked(2);
    EXPECT_EQ(only(take(), {"av.", "stage."}), Trace{"av.switchAvServer 10.1.2.5:7002"});
    EXPECT_EQ(room()->currentAvServer(), 2);
    EXPECT_TRUE(hostlink::posted().empty());
    EXPECT_EQ(box()->avSwitchHoldMs, 600000u);

    av->switchAnswer = true;
    // A set value replaces the ten minutes used above: 180000 ms is three. The choice also works
    // while the earlier quiet time is running, which holds back only the automatic switch.
    store()->avHoldAfterManual = 180000;
    (*game)->eventGuiOnAvServItemClicked(1);
    // Here the facade comes before the stage, unlike in the automatic switch, because its answer
    // decides whether the stage is told.
    EXPECT_EQ(only(take(), {"av.", "stage.", "log"}),
              (Trace{"log game        : CStateRoomBaseNew::eventGuiOnAvServItemClicked ip=10.1.2.4 port=7001",
                     "av.switchAvServer 10.1.2.4:7001", "stage.selectAvServer 1"}));
    ASSERT_EQ(hostlink::posted().size(), 1u);
    EXPECT_EQ(hostlink::posted()[0].bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(box()->avSwitchHoldMs, 180000u);
}

// What counts is the first entry's address and port. Adding a second server changes nothing, while
// going from port 7000 to 7009 on the same address enters the room again.
TEST_F(RoomAvPathTest, NewListReentersOnlyWhenTheFirstServerChanged) {
    // The room came with 10.1.2.3:7000 first, which is in use.
    (*game)->eventNetOnUpdateAVIpAndPort({{"10.1.2.3", 7000}, {"10.5.5.5", 7100}});
    EXPECT_EQ(room()->currentAvServer(), 0);
    EXPECT_EQ(only(take(), {"av.update"}), Trace{});

    // The camera the setup form names, by its place among the facade's.
    static char first[] = "Camera One", second[] = "USB Camera", third[] = "Front Cam";
    // Static, because the fake facade keeps pointers to these names after the call that sets them.
    static char* names[] = {first, second, third};
    av->cameras.names = names;
    av->cameras.count = 3;
    // Written in lower case on purpose: it must match "Front Cam" regardless of case, which gives
    // video 2.
    gui.setup.device = "front cam";
    (*game)->eventNetOnUpdateAVIpAndPort({{"10.1.2.3", 7009}});
    EXPECT_EQ(only(take(), {"av.update"}),
              Trace{"av.updateAVIpPortAndEnterRoom 10.1.2.3:7009 user 700001 video 2"});

    (*game)->eventNetOnUpdateAVIpAndPort({});
    // An empty list is ignored, so the last server stays in use.
    EXPECT_EQ(room()->avServers().size(), 1u);
    EXPECT_EQ(room()->currentAvServerPort(), 7009);
}

// ---- the statistics report -----------------------------------------------------------

class RoomStatisticsTest : public RoomAvPathTest {
protected:
    // Each figure is different, so a swapped field shows up in the texts. Byte 1 is the CPU load
    // and byte 2 the game's share of it; byte 3 is the memory load and byte 4 the game's share,
    // which the texts print in varying order.
    void SetUp() override {
        RoomAvPathTest::SetUp();
        app()->config.NetStatistics = "stats.example:8080";
        servers({{"10.1.2.3", 7000}});
        av->upLoss = 12;
        av->downLoss = 4;
        av->netSpeed = 85;
        // Shown as 25%, so the fraction is cut off and not rounded to 26.
        store()->lossRatio = 0.257f;
        report.playerIdx = kMe;
        report.roomIdx = 501;
        report.machineByte1 = 40;
        report.machineByte2 = 7;
        report.machineValue = 2048;
        report.machineByte3 = 63;
        report.machineByte4 = 9;
        // Contains '&', '<' and '>' so that the XML report has to escape them.
        report.text = "cpu A&B <x>";
        // Opened under the name the download manager's binding uses, so that the post lands in the
        // fake, which counts tasks and keeps the last URL and body.
        fetchkit.library.open(CDownloadMgrBinding::libraryName());
    }
    ::Net::_tNetMachineReport report;
    FakeFetchkit fetchkit;
};

TEST_F(RoomStatisticsTest, ReportShowsPostsAndSends) {
    const int tasksBefore = fetchkit.tasks();
    (*game)->eventNetSetMissionReward2(report);
    const std::string userText =
        "下行丢包率:4% 总丢包率:25% 网络速度:85毫秒数\r\nCPU使用量:40% CPU游戏占用量:7%内存大小:2048Mb "
        "内存游戏使用:9% 内存总消耗:63%";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><info><uidx>700001</uidx><lossd>12</lossd><nets>85</nets>"
        "<platid>20101228</platid><platname>Lumeno</platname><rip>0.0.0.0</rip><tip>10.1.2.3</tip>"
        "<rid>501</rid><hardw>cpu A&amp;B &lt;x&gt;</hardw></info>";
    const Trace t = take();
    // Up 12 is fair, down 4 good; the report's own text is no downstream
    // report, so the frame bar stays as it is.
    EXPECT_EQ(only(t, {"frameBar.setNetQuality", "hostVideo.setNetQuality", "net.sendPcData"}),
              (Trace{"hostVideo.setNetQuality 700001 2 " + userText,
                     "net.sendPcData U12 D4 A25 N85 C40 c7 R2048 r9 L63 "}));
    EXPECT_EQ(fetchkit.tasks(), tasksBefore + 1);
    EXPECT_EQ(fetchkit.lastUrl(), "http://stats.example:8080/GetMaiMData.aspx");
    // The XML is escaped first and encoded as a whole afterwards; the field name stays outside the
    // Base64 text.
    EXPECT_EQ(fetchkit.lastBody(), "szData=" + CBase64::encode(xml));
}

TEST_F(RoomStatisticsTest, LongHardwareTextIsCutSoBothTextsFit) {
    report.text.clear();
    // 400 pieces of 3 bytes, each growing to 7 once '&' becomes "&amp;": 2800 bytes, far more than
    // fits.
    for (int i = 0; i < 400; ++i)
        report.text += "\xB0\xA1&";  // a double-byte character and an entity
    CStateRoomBaseNew::NetStatistics stats;
    ASSERT_TRUE(room()->makeNetStatistics(report, stats));
    const std::string xml = stats.xmlReport();
    EXPECT_LE(xml.size(), 1023u);
    // The 7 is the length of "szData=". This is the tighter limit: 1016 Base64 characters hold 762
    // bytes of XML, so the lower bound of 700 below shows that little more than needed is cut.
    EXPECT_LE(7 + CBase64::encode(xml).size(), 1023u);
    EXPECT_GT(xml.size(), 700u);
    const std::string hw = xml.substr(xml.find("<hardw>") + 7);
    EXPECT_EQ(hw.substr(hw.size() - 15), "</hardw></info>");
    // Whole pieces only: the text ends on a character or a whole entity.
    const std::string cut = hw.substr(0, hw.size() - 15);
    // A whole piece is 7 bytes, so the remainder is 0 after a complete entity or 2 after a
    // complete double-byte character. Any other remainder means that one was split.
    EXPECT_TRUE(cut.size() % 7 == 0 || cut.size() % 7 == 2) << cut.size();
}

// An address with three parts and an empty one both stop the report before it is shown, sent or
// posted.
TEST_F(RoomStatisticsTest, NoUsableServerAddressNoReport) {
    for (const char* address : {"10.1.2", ""}) {
        servers({{address, 7000}});
        const int tasksBefore = fetchkit.tasks();
        (*game)->eventNetSetMissionReward2(report);
        EXPECT_EQ(only(take(), {"frameBar.", "hostVideo.setNetQuality", "net.sendPcData"}), Trace{}) << address;
        EXPECT_EQ(fetchkit.tasks(), tasksBefore) << address;
    }
}

// Pairs on both sides of each limit: up to 10 is class 3, 11 to 20 is class 2, and 21 is class 1.
TEST_F(RoomStatisticsTest, QualityClassesOfLoss) {
    const std::pair<int, int> cases[] = {{10, 3}, {11, 2}, {20, 2}, {21, 1}};
    for (const auto& [loss, cls] : cases) {
        av->upLoss = static_cast<int8_t>(loss);
        (*game)->eventNetSetMissionReward2(report);
        const Trace t = only(take(), {"hostVideo.setNetQuality"});
        ASSERT_EQ(t.size(), 1u) << loss;
        EXPECT_EQ(t[0].substr(0, 26), "hostVideo.setNetQuality 70") << loss;
        // The prefix "hostVideo.setNetQuality " takes 24 characters, and the six-digit id with its
        // space takes 7, so the class stands at 31.
        EXPECT_EQ(t[0].substr(31, 2), std::to_string(cls) + " ") << loss;
    }
}

TEST_F(RoomAvPathTest, StatisticsMessagesOfTheServer) {
    (*game)->eventNetNetStatisticsMsg(kSinger, 2, 0, "up");
    // With a third argument of 0 the frame bar is left alone; the 7 below brings it in, though the
    // 7 itself is not shown.
    EXPECT_EQ(only(take(), {"frameBar.", "hostVideo.setNetQuality"}),
              Trace{"hostVideo.setNetQuality 700005 2 up"});
    (*game)->eventNetNetStatisticsMsg(kSinger, 0, 7, "down");
    EXPECT_EQ(only(take(), {"frameBar.", "hostVideo.setNetQuality"}),
              (Trace{"frameBar.setNetQuality 0 down", "hostVideo.setNetQuality 700005 0 down"}));
}

TEST_F(RoomAvPathTest, StateMessagesPromptThenNotice) {
    (*game)->eventNetNetStateInfoMsg(3, "100% %s");
    // The text is full of '%' and must appear unchanged in both places, the chat first and the box
    // after it.
    EXPECT_EQ(only(take(), {"chat.", "gui.showNoticeBox"}),
              (Trace{"chat.showPromptInfo 100% %s", "gui.showNoticeBox 100% %s | 系统提示 | 1"}));
    (*game)->eventNetNetStateInfoMsg(0, "nothing");
    EXPECT_EQ(only(take(), {"chat.", "gui.showNoticeBox"}), Trace{});
    backToLobby();
    (*game)->eventNetNetStateInfoMsg(2, "lobby");
    EXPECT_EQ(only(take(), {"chat.", "gui.showNoticeBox"}), Trace{"chat.showLobbyPromptInfo lobby"});
}

TEST_F(RoomAvPathTest, CapturePromptOnlyWhileISing) {
    (*game)->eventAvAudioCaptureState(true);
    EXPECT_EQ(only(take(), {"chat."}), Trace{});
    store()->singerMicOrder.playerIdx = kMe;
    (*game)->eventAvAudioCaptureState(true);
    (*game)->eventAvAudioCaptureState(true);
    (*game)->eventAvAudioCaptureState(false);
    // True reports a capture failure and false the recovery. Repeated failures are not merged: two
    // events give two prompts.
    EXPECT_EQ(only(take(), {"chat."}), (Trace{"chat.showPromptInfo 音频数据采集异常，请检查输入设备是否正常！",
                                              "chat.showPromptInfo 音频数据采集异常，请检查输入设备是否正常！",
                                              "chat.showPromptInfo 音频数据采集恢复！"}));
    // In the lobby the A/V events find no handler.
    backToLobby();
    (*game)->eventAvAudioCaptureState(true);
    (*game)->eventAvRealtimeGrade(1, 0);
    EXPECT_EQ(only(take(), {"chat."}), Trace{});
}

TEST_F(RoomAvPathTest, AddedServerGoesToTheRoomChat) {
    (*game)->eventNetAddAvServer("a", 3, "b");
    EXPECT_EQ(only(take(), {"chatForm.addAvServer"}), Trace{"chatForm.addAvServer a 3 b"});
}

}  // namespace
