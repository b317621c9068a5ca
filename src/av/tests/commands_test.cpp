// Volume, device, effect and song commands on the sound module's parts.
#include "AvFixture.h"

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

}  // namespace
