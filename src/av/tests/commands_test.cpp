// Volume, device, effect and song commands on the sound module's parts.
#include "AvFixture.h"

#include <string>

namespace {

using Commands = avtest::FacadeFixture;

int micUse(Av::CAvImpl& av) {
    int use = -1;
    av.getSoundModuleManager()->GetPartBaseFunc()->GetMicUse(&use);
    return use;
}

TEST_F(Commands, TheMicrophoneTestLeavesALiveMicrophoneAlone) {
    av->micTestStart();
    EXPECT_EQ(micUse(*av), MICUSE_TEST);
    av->micTestStop();
    EXPECT_EQ(micUse(*av), MICUSE_IDLE);
    enter(7, 1);
    ASSERT_TRUE(av->openVj(1));
    ASSERT_EQ(micUse(*av), MICUSE_TALK);
    av->micTestStart();
    EXPECT_EQ(micUse(*av), MICUSE_TALK) << "the VJ's microphone is not taken for a test";
    av->micTestStop();
    EXPECT_EQ(micUse(*av), MICUSE_TALK);
}

TEST_F(Commands, TheSameDevicesTwiceAreRefusedAndALiveMicrophoneKeepsItsDevice) {
    EXPECT_EQ(av->setAudioDevice("", "Null playback"), -1);
    av->setAudioDevice("Null capture", "Null playback");
    EXPECT_EQ(av->setAudioDevice("Null capture", "Null playback"), -1) << "the names in use";
    enter(7, 2);
    ASSERT_TRUE(av->singerOpenVideo(2));
    EXPECT_EQ(av->setAudioDevice("other", "Null playback"), -1);
    EXPECT_TRUE(log.has("set audio device error: you are in the singermicphone or the vj micphone"));
}

// A device that went since it was listed: refused, and the devices in use
// stay (choosing them again is still no change).
TEST_F(Commands, ADeviceThatWentIsRefusedAndTheDevicesInUseStay) {
    ASSERT_EQ(av->setAudioDevice("Null capture", "Null playback"), 0);
    EXPECT_EQ(av->setAudioDevice("Unplugged mic", "Null playback"), kDeviceNotListed);
    EXPECT_TRUE(log.has("set audio device error: the device is no longer there"));
    EXPECT_EQ(av->setAudioDevice("Null capture", "Null playback"), -1) << "the names in use";
}

TEST_F(Commands, TheSlotsWithoutAPartGiveTheirFixedValues) {
    EXPECT_FLOAT_EQ(av->getMasterCurrentVolume(), 0.0f);
    EXPECT_FLOAT_EQ(av->getMicEffectReverbMixValue(), 0.0f);
    EXPECT_FLOAT_EQ(av->reservedGet39(), 0.0f);
    EXPECT_FLOAT_EQ(av->reservedGet56(), 0.0f);
    EXPECT_FALSE(av->reservedSet57(1));
    av->setListenerOption(1);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"onListenerOption 1"}));
}

// The voice effect's preset and levels as the setup form sends them (the
// preset's name, percent of the sung voice), read back from the effect
// library, and again after a codec change has loaded the library anew.
TEST_F(Commands, TheVoiceEffectsSettingsReachTheEffectLibraryAndOutliveACodecChange) {
    struct Case {
        const char* preset;
        int dry, reverb;
        float dryGain, reverbGain;
    } cases[] = {
        {"KTV", 100, 100, 1.0f, 1.0f},
        {"HIFI", 150, 40, 1.5f, 0.4f},
        {"CD", 1, 200, 0.01f, 2.0f},
    };
    for (const Case& c : cases) {
        av->setReverb(c.preset, c.dry, c.reverb);
        for (int codec : {1, 0, 1}) {
            const std::string where = std::string(c.preset) + ", codec " + std::to_string(codec);
            char room[64] = {};
            ASSERT_EQ(av->getMicEffectParaChar("LINE_reverbIRSelect", room, sizeof room), 0) << where;
            EXPECT_STREQ(room, c.preset) << where;
            EXPECT_NEAR(av->getMicEffectParaFloat("LINE_dryVolume"), c.dryGain, 1e-6f) << where;
            EXPECT_NEAR(av->getMicEffectParaFloat("LINE_reverbVolume"), c.reverbGain, 1e-6f) << where;
            char name[64] = {};
            int dry = -1, reverb = -1;
            av->getReverb(name, sizeof name, &dry, &reverb);
            EXPECT_STREQ(name, c.preset) << where;
            EXPECT_EQ(dry, c.dry) << where;
            EXPECT_EQ(reverb, c.reverb) << where;
            av->initByCodecType(codec);
        }
    }
    // The reverb-mix slider's percent and the master volume's gain.
    av->setMicEffectReverbMixValue(Av::effectGainOfPercent(35));
    av->setMasterCurrentVolume(0.8f);
    av->initByCodecType(0);
    EXPECT_NEAR(av->getMicEffectParaFloat("LINE_reverbVolume"), 0.35f, 1e-6f);
    EXPECT_NEAR(av->getMicEffectParaFloat("LINE_dryVolume"), 0.8f, 1e-6f);
}

// The microphone monitor as the card's mixer keeps it: on is not muted.
TEST_F(Commands, TheMicrophoneMonitorIsOnWhenTheMixerHasItUnmuted) {
    av.reset();
    ::setenv("LUMENO_MIXER", "fixture:" AV_MIXER_FIXTURES "/single_select.mix", 1);
    make();
    ::unsetenv("LUMENO_MIXER");
    for (bool on : {true, false, true}) {
        av->enableMicMonitor(on);
        EXPECT_EQ(av->isMicMonitorEnable(), on) << on;
    }
}

}  // namespace
