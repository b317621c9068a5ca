/*
 * Checks the word rules, then drives the mixer over cards described in fixture text, and at the
 * end loads the shared library through its exported factory. A Rig keeps the cards and a CMixer
 * whose device factory shares them, so a test can act through the mixer, look at the cards behind
 * it, or change them as another program would. The card's content picks the path or the raw-range
 * backend unless LUMENO_MIXER_BACKEND names one. Listener gathers volume notifications, which may
 * come from the watcher's thread or from the test's own during a mixer call.
 */
#include "Mixer.h"
#include "WordRules.h"
#include "platform/Library.h"
#include "platform/audio/FixtureMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using namespace mixkit;
using plat::audio::FixtureMixer;

// A mixer over a fixture; the test keeps a handle on the same cards.
struct Rig {
    // Declared before the mixer so that it is destroyed after it: the mixer's device factory holds
    // a raw pointer to these cards.
    std::unique_ptr<FixtureMixer> cards;
    std::unique_ptr<CMixer> mixer;

    static Rig fromText(const std::string& text) { return Rig(FixtureMixer::fromText(text, nullptr)); }
    static Rig fromFile(const char* name) {
        return Rig(FixtureMixer::fromFile(std::string(MIXKIT_FIXTURES) + "/" + name, nullptr));
    }
    explicit Rig(std::unique_ptr<FixtureMixer> f) : cards(std::move(f)) {
        EXPECT_TRUE(cards);
        // The lambda captures the fixture's own address, not `this`, so it stays right even if the
        // Rig is moved.
        FixtureMixer* shared = cards.get();
        mixer = std::make_unique<CMixer>([shared]() -> std::unique_ptr<MixerDevice> { return shared->share(); });
    }
    int line(int card, MixerSide side, const char* name) { return cards->findLine(card, side, name); }
    // A read that fails without writing shows up as -1, which no test here expects as a level.
    long volume(int card, MixerSide side, const char* name) {
        long v = -1;
        cards->getVolume(card, line(card, side, name), 0, &v);
        return v;
    }
    // A failed read must fail the test here, because the initial false would otherwise pass for an
    // unmuted line.
    bool muted(int card, MixerSide side, const char* name) {
        bool m = false;
        EXPECT_TRUE(cards->getMute(card, line(card, side, name), 0, &m)) << name;
        return m;
    }
    // Starts at -2 so that a selector that could not be read differs from item numbers and from
    // the -1 an Input begins with.
    int selected(int card) {
        int item = -2;
        cards->getSelected(card, &item);
        return item;
    }
};

TEST(WordRulesTest, MicrophoneAndStereoNames) {
    struct Case {
        const char* name;
        bool microphone, candidate, front, frontMic, stereoMix, stereoHear;
    } cases[] = {
        {"Microphone", true, true, false, false, false, false},
        {"Front Microphone", false, true, true, true, false, false},
        {"Microphone Boost", false, false, false, false, false, false},
        {"Mic boost", false, false, false, false, false, false},
        {"麦克风", true, true, false, false, false, false},
        {"前置麦克风", false, true, true, true, false, false},
        {"麦克风加强", false, false, false, false, false, false},
        {"麥克風", true, true, false, false, false, false},
        {"Stereo Mix", false, false, false, false, true, true},
        {"立体声混音", false, false, false, false, true, true},
        {"您听到的声音", false, false, false, false, true, true},
        {"听到的声音", false, false, false, false, false, true},
        {"Line In", false, false, false, false, false, false},
    };
    // Some rows exist to separate two rules: "Front Microphone" is a candidate but not the
    // ordinary microphone, and "听到的声音", without "您", passes only the hear rule. The literals here
    // must be compiled to the same bytes as the rules' words, or the Chinese rows cannot match.
    for (const auto& c : cases) {
        EXPECT_EQ(microphoneRule(c.name), c.microphone) << c.name;
        EXPECT_EQ(microphoneCandidateRule(c.name), c.candidate) << c.name;
        EXPECT_EQ(frontRule(c.name), c.front) << c.name;
        EXPECT_EQ(frontMicrophoneRule(c.name), c.frontMic) << c.name;
        EXPECT_EQ(stereoMixRule(c.name), c.stereoMix) << c.name;
        EXPECT_EQ(stereoHearRule(c.name), c.stereoHear) << c.name;
    }
    EXPECT_TRUE(defaultDeviceAlias("Windows默认设备"));
    EXPECT_TRUE(defaultDeviceAlias("主声音捕获驱动程序"));
    EXPECT_TRUE(kxCard("kX Audio") || kxCard("KX Audio"));
    EXPECT_TRUE(microphonePrefixRule("Microphone (USB)"));
    // The rule needs at least "Microp", so the short form the other microphone rules accept is not
    // enough.
    EXPECT_FALSE(microphonePrefixRule("Mic"));
}

TEST(MixerTest, EverySlotBeforeInitIsFalseAndLeavesItsOutput) {
    CMixer m([] { return std::unique_ptr<MixerDevice>(); });
    // 7 lies outside the 0.0 to 1.0 a volume can have, so a slot that wrote to its output would
    // show in the checks below. The index 9 serves the same end.
    float v = 7;
    bool b = true;
    MicInputList* list = reinterpret_cast<MicInputList*>(1);
    int index = 9;
    EXPECT_FALSE(m.GetMicVolume(&v));
    EXPECT_FALSE(m.SetMicVolume(0.5f));
    EXPECT_FALSE(m.GetRecordMicMute(&b));
    EXPECT_FALSE(m.SetRecordMicMute(true));
    EXPECT_FALSE(m.IsMicMonitorEnable(&b));
    EXPECT_FALSE(m.EnableMicMonitor(true));
    EXPECT_FALSE(m.IsMixerMatchGrade("Mic"));
    EXPECT_FALSE(m.IsStereoMixSelected("Mic"));
    EXPECT_FALSE(m.SetMixerGradeFirst(nullptr, &list, &index, &b));
    EXPECT_FALSE(m.SetMixerSingingFirst(&b));
    EXPECT_FALSE(m.RecoverUserSetting());
    struct : IVolumeChangeCB {
        void OnRecordVolumeChange(float) override {}
        void OnLineVolumeChange(float) override {}
    } listener;
    // The listener is a real one because null is refused even after Init; only this way does the
    // refusal show that Init is missing.
    EXPECT_FALSE(m.SetVolumeChangeCB(&listener));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(b);
    EXPECT_EQ(index, 9);
    // The factory gives a null device, so Init reports 3 and the slots go on refusing as if it had
    // not been called.
    EXPECT_EQ(m.Init(), 3);  // no mixer device at all
    EXPECT_FALSE(m.GetMicVolume(&v));
}

TEST(MixerTest, InitResultsTellWhichDefaultVolumesWereFound) {
    const std::string playback = "line playback dest Master vol=0..10 db=-1000..0\n";
    const std::string capture = "line capture dest Capture vol=0..10 db=-1000..0\n";
    struct Case {
        const char* name;
        std::string text;
        int result;
    } cases[] = {
        {"both", "card A\n" + playback + capture + "default playback 0\ndefault capture 0\n", 0},
        {"capture only", "card A\n" + capture + "default capture 0\n", 1},
        {"playback only", "card A\n" + playback + "default playback 0\n", 2},
        {"neither", "card A\n" + playback + capture, 3},  // no default cards
    };
    ::setenv("LUMENO_MIXER_BACKEND", "paths", 1);
    // The path backend is forced because the raw one does not grade its result this way: further
    // down it returns 0 for a card with only a capture default. The loop uses EXPECT alone, since
    // a failed ASSERT would return before unsetenv and leave the backend forced for later tests.
    for (const auto& c : cases) {
        Rig rig = Rig::fromText(c.text);
        EXPECT_EQ(rig.mixer->Init(), c.result) << c.name;
        EXPECT_TRUE(rig.mixer->usesPaths()) << c.name;
        // A second Init on a live object must repeat the result, not fail or report a half-made
        // state.
        EXPECT_EQ(rig.mixer->Init(), c.result) << c.name << ", twice";
        EXPECT_EQ(rig.mixer->Uninit(), 0);
        float v;
        // Uninit takes the object back to its state before Init, where the slots return false.
        EXPECT_FALSE(rig.mixer->GetMicVolume(&v)) << c.name << " after Uninit";
    }
    ::unsetenv("LUMENO_MIXER_BACKEND");
}

TEST(MixerTest, TheBackendFollowsWhatTheCardOffers) {
    // The temporary Rig lives until the end of the full expression, so the cards outlast the call
    // to choose.
    EXPECT_EQ(CMixer::choose(*Rig::fromFile("onboard.mix").cards), Backend::Paths);
    EXPECT_EQ(CMixer::choose(*Rig::fromFile("single_select.mix").cards), Backend::Raw);
    // A card with no lines at all falls to the raw backend.
    EXPECT_EQ(CMixer::choose(*Rig::fromText("card A\n").cards), Backend::Raw);
    ::setenv("LUMENO_MIXER_BACKEND", "raw", 1);
    Rig rig = Rig::fromFile("onboard.mix");
    // The setting wins over the card: the same onboard.mix that chooses Paths above runs on raw
    // ranges here.
    EXPECT_EQ(rig.mixer->Init(), 0);
    EXPECT_FALSE(rig.mixer->usesPaths());
    ::unsetenv("LUMENO_MIXER_BACKEND");
}

// ---- the path backend ----

TEST(PathMixer, OnboardCardByItsChineseNames) {
    Rig rig = Rig::fromFile("onboard.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    ASSERT_TRUE(rig.mixer->usesPaths());
    bool muted = false;
    ASSERT_TRUE(rig.mixer->GetRecordMicMute(&muted));  // "麦克风", not the front-panel "前置麦克风"
    EXPECT_TRUE(muted);
    EXPECT_FALSE(rig.mixer->IsMixerMatchGrade("麦克风 (Realtek High Definition Audio)"));
    // All four arguments may be null: the mixer then finds the microphone by itself and hands out
    // no list.
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "麦克风"));
    EXPECT_TRUE(rig.mixer->IsMixerMatchGrade("麦克风 (Realtek High Definition Audio)"));
    // An open microphone is not enough, the name counts too: the call just above succeeded with
    // the lines in the same state.
    EXPECT_FALSE(rig.mixer->IsMixerMatchGrade("Line In"));
    // The default device's alias answers by the default input's name: the front-panel one.
    EXPECT_FALSE(rig.mixer->IsMixerMatchGrade("主声音捕获驱动程序"));
    // Monitor: the playback "麦克风" path, not "Mic Boost".
    ASSERT_TRUE(rig.mixer->IsMicMonitorEnable(&muted));
    EXPECT_TRUE(muted);
    // The two slots speak in opposite senses: IsMicMonitorEnable gives the mute, so true means
    // silent, while EnableMicMonitor(true) clears that mute.
    ASSERT_TRUE(rig.mixer->EnableMicMonitor(true));
    EXPECT_FALSE(rig.muted(0, MixerSide::Playback, "麦克风"));
    // Singing first finds the stereo mix by "您听到的声音" and unmutes it.
    bool noStereo = true;
    EXPECT_TRUE(rig.mixer->SetMixerSingingFirst(&noStereo));
    EXPECT_FALSE(noStereo);
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "您听到的声音"));
    // What the user had comes back.
    EXPECT_TRUE(rig.mixer->RecoverUserSetting());
    // Both lines were muted at the start and were opened by two separate calls, grading and the
    // monitor; one recovery mutes both again.
    EXPECT_TRUE(rig.muted(0, MixerSide::Capture, "麦克风"));
    EXPECT_TRUE(rig.muted(0, MixerSide::Playback, "麦克风"));
}

TEST(PathMixer, VolumesAreDecibelLevelsKeptInsideTheRange) {
    Rig rig = Rig::fromFile("onboard.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    float v = 0;
    ASSERT_TRUE(rig.mixer->GetMicVolume(&v));
    // Raw 2 of 0..3 over 0..30 dB is 20 dB, 10 dB below the top: 10^(-10/20).
    EXPECT_NEAR(v, 0.3162f, 0.0001f);
    ASSERT_TRUE(rig.mixer->SetMicVolume(0.0f));  // the range's minimum, not minus infinity
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "麦克风"), 0);
    EXPECT_EQ(rig.volume(0, MixerSide::Playback, "麦克风"), 0);
    ASSERT_TRUE(rig.mixer->SetMicVolume(4.0f));  // above the top: the top
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "麦克风"), 3);
    // The level is worked out for each line by itself, so the same 4.0 ends at 3 on the capture
    // line and at 31 on the monitor.
    EXPECT_EQ(rig.volume(0, MixerSide::Playback, "麦克风"), 31);
    ASSERT_TRUE(rig.mixer->GetMicVolume(&v));
    // Levels are read relative to the top of the range: at the top the distance is 0 dB, and
    // 10^(0/20) is 1.0.
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(PathMixer, AUsbMicrophoneWithoutSelectorAndTwoCards) {
    Rig rig = Rig::fromText(
        "card Onboard\n"
        "line capture mic Microphone vol=0..10:10 db=-1000..0 mute=off\n"
        "line playback dest Master vol=0..10 db=-1000..0\n"
        "card \"USB Audio Device\"\n"
        "line capture other \"Line In\" vol=0..10:3 db=-1000..0 mute=off\n"
        "line capture mic \"Microphone (USB)\" vol=0..10:5 db=-1000..0 mute=on\n"
        "default playback 0\n"
        "default capture 1\n");
    // Both defaults count as found although they sit on different cards, playback on card 0 and
    // capture on card 1.
    ASSERT_EQ(rig.mixer->Init(), 0);
    bool muted = false;
    ASSERT_TRUE(rig.mixer->GetRecordMicMute(&muted));  // the USB card's, the default one
    EXPECT_TRUE(muted);
    ASSERT_TRUE(rig.mixer->SetRecordMicMute(false));
    EXPECT_FALSE(rig.muted(1, MixerSide::Capture, "Microphone (USB)"));
    ASSERT_TRUE(rig.mixer->SetMicVolume(0.5f));
    // 20*log10(0.5) is about -6.02 dB. With 1 dB to a step from -10 dB up, that is 3.98 steps,
    // which rounds to 4; cutting it off would give 3.
    EXPECT_EQ(rig.volume(1, MixerSide::Capture, "Microphone (USB)"), 4);  // -6 dB of -10..0 dB over 0..10
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "Microphone"), 10);       // the other card is left alone
    bool noStereo = false;
    EXPECT_FALSE(rig.mixer->SetMixerSingingFirst(&noStereo));
    EXPECT_TRUE(noStereo);
}

TEST(PathMixer, ACaptureLineThatDoesNotReachTheSelectorIsNotTheMicrophone) {
    Rig rig = Rig::fromText(
        "card A\n"
        "line capture dest Capture vol=0..10 db=-1000..0\n"
        "line capture mic Mic vol=0..10:1 db=-1000..0 mute=on\n"
        "line capture mic \"Mic 2\" vol=0..10:2 db=-1000..0 mute=off item=0\n"
        "selector \"Mic 2\" selected=0\n"
        "default capture 0\n");
    // The text names a default capture card but no playback one, hence 1.
    ASSERT_EQ(rig.mixer->Init(), 1);
    bool muted = true;
    // Both lines pass the microphone rule and "Mic" comes first, but only "Mic 2" has a selector
    // item. Taking the first would report muted, as "Mic" is.
    ASSERT_TRUE(rig.mixer->GetRecordMicMute(&muted));
    EXPECT_FALSE(muted);  // "Mic 2", behind the selector
    ASSERT_TRUE(rig.mixer->SetRecordMicMute(true));
    EXPECT_TRUE(rig.muted(0, MixerSide::Capture, "Mic 2"));
}

TEST(PathMixer, LineOperationsReturnWhatTheControlSays) {
    Rig rig = Rig::fromText(
        "card A\n"
        "line capture mic Mic vol=0..10 db=-1000..0\n"  // no mute control
        "line playback mic Mic vol=0..10\n"             // no decibel range
        "default capture 0\ndefault playback 0\n");
    // Neither side has a `dest` line, yet both volumes are found, so the microphone lines are
    // enough for a 0.
    ASSERT_EQ(rig.mixer->Init(), 0);
    bool muted = false;
    EXPECT_FALSE(rig.mixer->GetRecordMicMute(&muted));
    EXPECT_FALSE(rig.mixer->SetRecordMicMute(true));
    // The monitor line exists but lacks a mute control; that is a failure, not an unmuted monitor.
    EXPECT_FALSE(rig.mixer->IsMicMonitorEnable(&muted));
    float v = 0;
    // The missing mute control does not spoil the volume, which the same line does have.
    EXPECT_TRUE(rig.mixer->GetMicVolume(&v));
    EXPECT_TRUE(rig.mixer->SetMicVolume(0.5f));  // the record path's result
}

struct Listener : IVolumeChangeCB {
    // Guards the vectors, since slot 0 fills them on the watcher's thread while the test looks at
    // them.
    std::mutex m;
    std::vector<float> record, line;
    // Gets one entry for a call of either kind, in order, so threads[0] belongs to the first call
    // whichever slot it was.
    std::vector<std::thread::id> threads;
    void OnRecordVolumeChange(float v) override {
        std::lock_guard<std::mutex> g(m);
        record.push_back(v);
        threads.push_back(std::this_thread::get_id());
    }
    void OnLineVolumeChange(float v) override {
        std::lock_guard<std::mutex> g(m);
        line.push_back(v);
        threads.push_back(std::this_thread::get_id());
    }
    // Calls `poll` until `what` holds, for at most two seconds.
    template <class F, class P>
    bool await(F what, P poll) {
        for (int i = 0; i < 2000; ++i) {
            // Must run without the lock: a poll that calls the mixer can deliver
            // OnLineVolumeChange on this very thread, and locking the non-recursive mutex twice
            // would deadlock. The condition below runs with the lock held, so it must not take it
            // itself.
            poll();
            {
                std::lock_guard<std::mutex> g(m);
                if (what())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST(PathMixer, TheCaptureMasterVolumeReachesSlotZeroFromTheWatcher) {
    Rig rig = Rig::fromFile("onboard.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    Listener l;
    EXPECT_FALSE(rig.mixer->SetVolumeChangeCB(nullptr));
    ASSERT_TRUE(rig.mixer->SetVolumeChangeCB(&l));
    rig.cards->setVolume(0, rig.line(0, MixerSide::Capture, "Capture"), -1, 21);  // someone else moves it
    // The poll is empty on purpose: slot 0 has to be reached without any help from a mixer call on
    // this thread.
    ASSERT_TRUE(l.await([&] { return !l.record.empty(); }, [] {}));
    // The master volume arrives as the plain share of the raw range, 21 of 63 or 0.333, not as an
    // amplitude worked out from decibels like GetMicVolume's.
    EXPECT_NEAR(l.record[0], 21.0f / 63.0f, 0.001f);
    EXPECT_NE(l.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(l.line.empty());
}

// ---- the raw-range backend ----

TEST(RawMixer, HalfOf65535Is32767AndReadsBackAs049) {
    Rig rig = Rig::fromFile("single_select.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    ASSERT_FALSE(rig.mixer->usesPaths());
    ASSERT_TRUE(rig.mixer->SetMicVolume(0.5f));
    // 0.5 * 65535 is 32767.5, and the fraction is cut off.
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "Mic"), 32767);
    EXPECT_EQ(rig.volume(0, MixerSide::Playback, "Mic"), 32767);  // the monitor follows
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "Front Mic"), 1000);
    float v = 0;
    ASSERT_TRUE(rig.mixer->GetMicVolume(&v));
    // 32767 / 65535 is just under one half, 49.999 percent, and reading keeps whole percents only,
    // so 49 remains. A value written and read back can therefore come out 0.01 lower.
    EXPECT_FLOAT_EQ(v, 0.49f);
    ASSERT_TRUE(rig.mixer->SetMicVolume(-3.0f));  // kept in 0..1
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "Mic"), 0);
}

TEST(RawMixer, SingleSelectCardChoosesByName) {
    Rig rig = Rig::fromFile("single_select.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    EXPECT_FALSE(rig.mixer->IsMixerMatchGrade(nullptr));  // "Line" is recorded
    MicInputList* list = nullptr;
    int index = 5;
    bool single = false;
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst(nullptr, &list, &index, &single));
    EXPECT_EQ(rig.selected(0), 0);  // plain "Mic", not "Front Mic"
    ASSERT_TRUE(list);
    // Only microphones are listed: "Line" and the stereo mix are inputs of this card too but do
    // not appear.
    ASSERT_EQ(list->count, 2);
    EXPECT_STREQ(list->names[0], "Front Mic");
    EXPECT_STREQ(list->names[1], "Mic");
    EXPECT_EQ(index, -1);  // "Line" was recorded when the list was made
    EXPECT_TRUE(single);
    EXPECT_TRUE(rig.mixer->IsMixerMatchGrade(nullptr));
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst(nullptr, &list, &index, &single));
    // This is the place in the list, where "Mic" follows "Front Mic"; its selector item is 0, so
    // the two numbers must not be mixed up.
    EXPECT_EQ(index, 1);  // now the list points at the recorded "Mic"
    // The name need not be one the card uses: this Chinese name picks the card's English "Front
    // Mic".
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst("前置麦克风", nullptr, nullptr, nullptr));
    EXPECT_EQ(rig.selected(0), 1);  // "Front Mic" by the front-microphone rule
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst("", nullptr, nullptr, nullptr));
    EXPECT_EQ(rig.selected(0), 0);
    bool noStereo = true;
    ASSERT_TRUE(rig.mixer->SetMixerSingingFirst(&noStereo));
    EXPECT_FALSE(noStereo);
    EXPECT_EQ(rig.selected(0), 3);
    EXPECT_TRUE(rig.mixer->IsStereoMixSelected(nullptr));
    // One selector serves all the inputs, so choosing the stereo mix by itself ends the match for
    // grading.
    EXPECT_FALSE(rig.mixer->IsMixerMatchGrade(nullptr));
    ASSERT_TRUE(rig.mixer->RecoverUserSetting());
    // Several selections were made since Init. What returns is the input recorded before the first
    // of them, not the one before the last.
    EXPECT_EQ(rig.selected(0), 2);  // back to "Line"
}

TEST(RawMixer, MultiSelectCardUsesMuteControls) {
    Rig rig = Rig::fromFile("multi_select.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    EXPECT_FALSE(rig.mixer->IsMixerMatchGrade(nullptr));  // mic muted, stereo mix open
    EXPECT_TRUE(rig.mixer->IsStereoMixSelected(nullptr));
    MicInputList* list = nullptr;
    int index = 0;
    // Starts as the opposite of what is expected, so that an output left unwritten fails the
    // check.
    bool single = true;
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst(nullptr, &list, &index, &single));
    EXPECT_FALSE(single);
    ASSERT_EQ(list->count, 2);  // "Front Mic" and "Mic"; not the boost
    // With no selector to turn, the choice is made by mutes: grading closes the stereo mix and
    // opens both microphones, the front-panel one included.
    EXPECT_TRUE(rig.muted(0, MixerSide::Capture, "Stereo Mix"));
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Mic"));
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Front Mic"));
    EXPECT_TRUE(rig.mixer->IsMixerMatchGrade(nullptr));
    bool noStereo = true;
    ASSERT_TRUE(rig.mixer->SetMixerSingingFirst(&noStereo));
    EXPECT_FALSE(noStereo);
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Stereo Mix"));
    ASSERT_TRUE(rig.mixer->RecoverUserSetting());
    // What is put back here is the mute of each input, again as it was before grading: microphone
    // closed, stereo mix open.
    EXPECT_TRUE(rig.muted(0, MixerSide::Capture, "Mic"));
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Stereo Mix"));
}

TEST(RawMixer, MultiSelectCardWithoutStereoMix) {
    Rig rig = Rig::fromText(
        "card A\n"
        "line capture mic \"Front Mic\" mute=on\n"
        "line capture mic Mic vol=0..31 mute=on\n"
        "default capture 0\n");
    ASSERT_EQ(rig.mixer->Init(), 0);
    bool noStereo = false;
    ASSERT_TRUE(rig.mixer->SetMixerSingingFirst(&noStereo));
    EXPECT_TRUE(noStereo);
    // With no stereo mix to open, the raw backend opens both microphones and still returns true.
    // The path backend returns false in the same case, so callers should look at noStereoMix as
    // well as the result.
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Front Mic"));
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Mic"));
}

TEST(RawMixer, ADefaultDeviceChangeGivesTheOldCardItsValuesBack) {
    Rig rig = Rig::fromFile("multi_select.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    MicInputList* list = nullptr;
    int index = 0;
    bool single = false;
    ASSERT_TRUE(rig.mixer->SetMixerGradeFirst(nullptr, &list, &index, &single));  // changes card 0
    ASSERT_TRUE(rig.mixer->SetMicVolume(1.0f));
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "Mic"), 31);
    // Nothing happens to card 0 at this point; the mixer takes up the change at its next
    // refreshing call.
    rig.cards->setDefaultCard(MixerSide::Capture, 1);
    float v = 0;
    ASSERT_TRUE(rig.mixer->GetMicVolume(&v));                // a refreshing call
    EXPECT_FLOAT_EQ(v, 0.70f);                               // the USB headset's
    // Whole percents would not bring this back: 8 of 31 is 25 percent, and 25 percent of 31 is
    // 7.75, cut to 7. The saved value has to be finer than what GetMicVolume reports.
    EXPECT_EQ(rig.volume(0, MixerSide::Capture, "Mic"), 8);  // card 0 as the user had it, exactly
    EXPECT_TRUE(rig.muted(0, MixerSide::Capture, "Mic"));
    EXPECT_FALSE(rig.muted(0, MixerSide::Capture, "Stereo Mix"));
    EXPECT_TRUE(rig.mixer->SetMixerGradeFirst(nullptr, &list, &index, &single));
    // The answer follows the new default: card 0 gave false for this, while the headset has a
    // selector.
    EXPECT_TRUE(single);
    EXPECT_EQ(rig.selected(1), 0);
    rig.cards->setDefaultCard(MixerSide::Capture, 0);
    EXPECT_TRUE(rig.mixer->GetMicVolume(&v));
    // Leaving the headset restores it in the same way, this time the selected input rather than
    // mutes and volumes.
    EXPECT_EQ(rig.selected(1), 1);  // the headset's "Line" again
}

TEST(RawMixer, FailuresAreFalseNotMadeUpValues) {
    Rig rig = Rig::fromText(
        "card A\n"
        "line capture dest Capture vol=5..5\n"  // an empty range
        "line capture mic Mic mute=off\n"       // no volume control
        "default capture 0\n");
    ASSERT_EQ(rig.mixer->Init(), 0);
    float v = 3;
    // Neither line can give a fraction: "Mic" has no volume control, and the range 5..5 has a
    // width of zero to divide by.
    EXPECT_FALSE(rig.mixer->GetMicVolume(&v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(rig.mixer->SetMicVolume(0.5f));
    bool b = false;
    EXPECT_FALSE(rig.mixer->IsMicMonitorEnable(&b));     // no monitor line
    EXPECT_TRUE(rig.mixer->IsMixerMatchGrade(nullptr));  // one input, the microphone
}

TEST(RawMixer, LineVolumeChangesReachSlotOneOnTheOwnersThread) {
    Rig rig = Rig::fromFile("single_select.mix");
    ASSERT_EQ(rig.mixer->Init(), 0);
    Listener l;
    ASSERT_TRUE(rig.mixer->SetVolumeChangeCB(&l));
    rig.cards->setVolume(0, rig.line(0, MixerSide::Playback, "Mic"), -1, 65535 / 4);
    float v;
    // Line changes wait in the owner's queue until that thread calls the mixer, so each poll makes
    // a harmless read to have them delivered.
    ASSERT_TRUE(l.await([&] { return !l.line.empty(); }, [&] { rig.mixer->GetMicVolume(&v); }));
    // 65535 / 4 is 16383 in integers, or 24.998 percent of the range, and the part after the point
    // is dropped.
    EXPECT_EQ(l.line[0], 24.0f);  // whole percent
    EXPECT_EQ(l.threads[0], std::this_thread::get_id());
    // A line that is neither the speakers nor a microphone calls nobody.
    const size_t before = l.line.size();
    rig.cards->setVolume(0, rig.line(0, MixerSide::Capture, "Line"), -1, 100);
    // "Line" is meant to bring no call, so this change of the speaker output gives the wait below
    // something to end on.
    rig.cards->setVolume(0, rig.line(0, MixerSide::Playback, "Master"), -1, 65535);
    ASSERT_TRUE(l.await([&] { return l.line.size() > before; }, [&] { rig.mixer->GetMicVolume(&v); }));
    EXPECT_EQ(l.line.back(), 100.0f);
    EXPECT_TRUE(l.record.empty());
    // The target is static and outlives this test, while the listener is a local: it must be
    // cleared here, or a later mixer could call a destroyed object.
    CMixerXp::SetNotificationTarget(nullptr);
}

TEST(MixkitLibrary, LoadsByNameAndDrivesTheFixtureTheSettingNames) {
    ::setenv("LUMENO_MIXER", (std::string("fixture:") + MIXKIT_FIXTURES + "/single_select.mix").c_str(), 1);
    // No Rig can reach inside the library, so LUMENO_MIXER tells its factory which fixture to
    // open; it must be set before Init.
    plat::Library lib;
    ASSERT_TRUE(lib.open("Mixkit")) << lib.error();
    auto create = lib.function<CreateMixerObjectFn>("CreateMixerObject");
    ASSERT_TRUE(create);
    IMixer* m = create();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Init(), 0);
    EXPECT_TRUE(m->SetMicVolume(0.25f));
    float v = 0;
    EXPECT_TRUE(m->GetMicVolume(&v));
    // 0.25 * 65535 is cut to 16383, which reads back as 24 whole percent.
    EXPECT_FLOAT_EQ(v, 0.24f);
    EXPECT_EQ(m->Uninit(), 0);
    // Runs code inside the library, so it has to come while `lib` still has it loaded.
    m->Release();
    ::unsetenv("LUMENO_MIXER");
}

}  // namespace
