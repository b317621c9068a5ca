/*
 * Checks the records that describe armatures and animations, the SharedHandle that owns them and
 * the store that files them by name. The tests build records by hand, call an operation such as
 * subtract, copy or an add method, and compare the fields, so no document is read. The maps and
 * the store share one rule: the first record under a name wins. The store is tested as a local
 * object, except in the last test, which replaces the shared instance.
 */
#include "giftfx/engine/ArmatureData.h"
#include "giftfx/engine/ArmatureDataStore.h"

#include <gtest/gtest.h>

namespace {

TEST(ArmatureRecords, Defaults) {
    const FrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.isTween);
    EXPECT_EQ(frame.displayIndex, 0);
    EXPECT_EQ(frame.alpha, 255);
    EXPECT_EQ(frame.blue, 255);
    EXPECT_FALSE(frame.hasColor);
    EXPECT_EQ(frame.xScale, 1.f);
    EXPECT_EQ(frame.yScale, 1.f);
    EXPECT_EQ(TextureData().pivotX, 0.5f);
    EXPECT_EQ(TextureData().pivotY, 0.5f);
    EXPECT_EQ(ArmatureData().dataVersion, 0.1f);
    EXPECT_TRUE(MovementData().loop);
    EXPECT_EQ(MovementData().scale, 1.f);
    EXPECT_EQ(DisplayData().displayType, kDisplayNone);
    EXPECT_EQ(SpriteDisplayData().displayType, kDisplaySprite);
    EXPECT_EQ(ParticleDisplayData().displayType, kDisplayParticle);
}

// The difference is target minus start: -3 - 3 = -6. With the limit set, a result beyond half a
// turn is brought back by 2 pi, so -6 becomes 0.283 and a tween takes the short way round.
TEST(ArmatureRecords, SubtractWrapsSkewsOnlyWithTheLimit) {
    BaseData from, to;
    from.xSkew = 3.f;
    to.xSkew = -3.f;
    BaseData limited, plain;
    limited.subtract(from, to, true);
    plain.subtract(from, to, false);
    EXPECT_NEAR(limited.xSkew, -6.f + 6.2831855f, 1e-6);
    EXPECT_NEAR(limited.xSkew, 0.283f, 1e-3);
    EXPECT_FLOAT_EQ(plain.xSkew, -6.f);

    // The mirror case: 3 - (-3) = 6 is above pi and loses 2 pi, giving -0.283.
    from.ySkew = -3.f;
    to.ySkew = 3.f;
    limited.subtract(from, to, true);
    EXPECT_NEAR(limited.ySkew, 6.f - 6.2831855f, 1e-6);
}

// While neither record has colour, the channel differences are 0, not the 190 and -255 that the
// stored values would give.
TEST(ArmatureRecords, SubtractTakesColourOnlyWhenOneRecordHasIt) {
    BaseData from, to;
    from.alpha = 10;
    to.alpha = 200;
    to.red = 0;
    BaseData d;
    d.subtract(from, to, false);
    EXPECT_FALSE(d.hasColor);
    EXPECT_EQ(d.alpha, 0);
    EXPECT_EQ(d.red, 0);

    // One coloured record is enough. The other still counts with its stored values, so red is 0
    // minus the default 255.
    to.hasColor = true;
    d.subtract(from, to, false);
    EXPECT_TRUE(d.hasColor);
    EXPECT_EQ(d.alpha, 190);
    EXPECT_EQ(d.red, -255);

    // Once set on the difference record, colour stays.
    to.hasColor = false;
    d.subtract(from, to, false);
    EXPECT_TRUE(d.hasColor);
}

// Both differences leave the 32-bit range and must stop at its ends: INT32_MAX - INT32_MIN is
// 4294967295, and -5 - INT32_MAX is 4 below INT32_MIN. Plain int arithmetic would overflow, which
// is undefined in C++.
TEST(ArmatureRecords, SubtractKeepsWholeNumberDifferencesInRange) {
    BaseData from, to, d;
    from.z = INT32_MIN;
    to.z = INT32_MAX;
    // Needed for the alpha check, since alpha is not subtracted without colour.
    from.hasColor = true;
    from.alpha = INT32_MAX;
    to.alpha = -5;
    d.subtract(from, to, false);
    EXPECT_EQ(d.z, INT32_MAX);
    EXPECT_EQ(d.alpha, INT32_MIN);
}

// One whole turn adds 2 pi to xSkew and takes 2 pi from ySkew, because a rotation is held as two
// skews of opposite sign.
TEST(ArmatureRecords, SubtractAddsWholeTurnsOfTheTarget) {
    BaseData from, to;
    to.tweenRotation = 1.f;
    to.x = 4.f;
    to.z = 3;
    to.xScale = 2.f;
    BaseData d;
    d.subtract(from, to, false);
    EXPECT_FLOAT_EQ(d.xSkew, 6.2831855f);
    EXPECT_FLOAT_EQ(d.ySkew, -6.2831855f);
    EXPECT_FLOAT_EQ(d.x, 4.f);
    EXPECT_EQ(d.z, 3);
    EXPECT_FLOAT_EQ(d.xScale, 1.f);
}

TEST(ArmatureRecords, FrameCopyTakesFrameFieldsOnlyFromAFrame) {
    FrameData source;
    source.x = 5.f;
    source.duration = 7;
    source.displayIndex = 2;
    source.tweenEasing = 4;
    source.easingParams = {1.f, 2.f};
    source.frameIndex = 9;
    source.isTween = false;
    source.event = "e";

    FrameData copy;
    copy.copy(source);
    EXPECT_EQ(copy.x, 5.f);
    EXPECT_EQ(copy.duration, 7);
    EXPECT_EQ(copy.displayIndex, 2);
    EXPECT_EQ(copy.tweenEasing, 4);
    EXPECT_EQ(copy.easingParams, (std::vector<float>{1.f, 2.f}));
    // The index, tween flag and event belong to the source's place in its track, so the copy keeps
    // its own values for them.
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_TRUE(copy.isTween);
    EXPECT_EQ(copy.event, "");

    BaseData base;
    base.y = 3.f;
    base.hasColor = true;
    FrameData fromBase;
    // The source is no FrameData, so just the shared base fields arrive and duration stays at its
    // default of 1.
    fromBase.copy(base);
    EXPECT_EQ(fromBase.y, 3.f);
    EXPECT_TRUE(fromBase.hasColor);
    EXPECT_EQ(fromBase.duration, 1);
}

TEST(ArmatureRecords, SpriteDisplayCopyTakesTheSkinOnlyFromASprite) {
    SpriteDisplayData source;
    source.displayName = "a.png";
    source.skin.x = 4.f;
    SpriteDisplayData copy;
    copy.copy(source);
    EXPECT_EQ(copy.displayName, "a.png");
    EXPECT_EQ(copy.skin.x, 4.f);

    ParticleDisplayData particle;
    particle.displayName = "p.plist";
    // The type and name change but the skin stays, so a SpriteDisplayData can end up marked
    // kDisplayParticle. The class of an object and its displayType need not agree after a copy.
    copy.copy(particle);
    EXPECT_EQ(copy.displayType, kDisplayParticle);
    EXPECT_EQ(copy.skin.x, 4.f);
}

TEST(ArmatureRecords, MapsKeepTheFirstRecordOfAName) {
    ArmatureData armature;
    auto first = SharedHandle<BoneData>::make();
    first->name = "b";
    auto second = SharedHandle<BoneData>::make();
    second->name = "b";
    armature.addBone(first);
    armature.addBone(second);
    EXPECT_EQ(armature.bone("b"), first);
    EXPECT_TRUE(armature.bone("none").isNull());
    EXPECT_EQ(armature.bones.size(), 1u);

    AnimationData animation;
    auto movement = SharedHandle<MovementData>::make();
    movement->name = "Start";
    animation.addMovement(movement);
    animation.addMovement(SharedHandle<MovementData>::make(*movement));
    EXPECT_EQ(animation.movementCount(), 1);
    // The name list grows on a repeated add while the map does not, so its length can exceed
    // movementCount().
    EXPECT_EQ(animation.movementNames, (std::vector<std::string>{"Start", "Start"}));
    EXPECT_EQ(animation.movement("Start"), movement);
}

// The cut is at the last dot, and a text without a dot comes back whole.
TEST(ArmatureRecords, NameWithoutExtension) {
    EXPECT_EQ(nameWithoutExtension("a.b.png"), "a.b");
    EXPECT_EQ(nameWithoutExtension("abc"), "abc");
    EXPECT_EQ(nameWithoutExtension(".png"), "");
}

// Counts its destructions.
struct Counted : DisplayData {
    explicit Counted(int* deaths) : deaths(deaths) {}
    // Runs through a SharedHandle<DisplayData>, so the count also shows that deleting by the base
    // type reaches the derived destructor.
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(ArmatureRecords, HandlesShareOneCountAndTheLastOneDeletes) {
    int deaths = 0;
    {
        SharedHandle<DisplayData> a(new Counted(&deaths));
        EXPECT_EQ(a.useCount(), 1);
        SharedHandle<DisplayData> b = a;
        EXPECT_EQ(a.useCount(), 2);
        {
            // A move hands over the reference without raising the count: a and c hold it, b is
            // empty.
            SharedHandle<DisplayData> c = std::move(b);
            EXPECT_TRUE(b.isNull());
            EXPECT_EQ(c.useCount(), 2);
        }
        EXPECT_EQ(a.useCount(), 1);
        EXPECT_EQ(deaths, 0);
        // Dropping the last reference deletes at once, not at the end of the scope; the check
        // after the scope shows that it happens just once.
        a = SharedHandle<DisplayData>();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(SharedHandle<DisplayData>().useCount(), 0);
}

TEST(ArmatureStore, LookUpsNeverCreateEntriesAndTheFirstRecordStays) {
    ArmatureDataStore store;
    EXPECT_TRUE(store.armature("none").isNull());
    EXPECT_TRUE(store.texture("none", "t").isNull());

    auto first = SharedHandle<ArmatureData>::make();
    store.addArmature("a", first);
    store.addArmature("a", SharedHandle<ArmatureData>::make());
    EXPECT_EQ(store.armature("a"), first);
    // One reference is the test's own and one the store's; the handles returned by look-ups are
    // gone by now.
    EXPECT_EQ(first.useCount(), 2);

    auto animation = SharedHandle<AnimationData>::make();
    store.addAnimation("a", animation);
    store.addAnimation("a", SharedHandle<AnimationData>::make());
    EXPECT_EQ(store.animation("a"), animation);
    store.removeAnimation("a");
    EXPECT_TRUE(store.animation("a").isNull());

    auto t1 = SharedHandle<TextureData>::make();
    auto t2 = SharedHandle<TextureData>::make();
    store.addTexture("a", "t1", t1);
    store.addTexture("a", "t1", t2);
    store.addTexture("a", "t2", t2);
    EXPECT_EQ(store.texture("a", "t1"), t1);
    EXPECT_TRUE(store.texture("a", "t3").isNull());
    EXPECT_TRUE(store.texture("b", "t1").isNull());

    store.removeTexture("a", "t1");
    EXPECT_TRUE(store.texture("a", "t1").isNull());
    store.removeTexture("a", "t2");
    // Removing a name that is no longer there has no effect.
    store.removeTexture("a", "t2");
    EXPECT_EQ(t1.useCount(), 1);

    EXPECT_TRUE(store.clear());
    EXPECT_TRUE(store.armature("a").isNull());
    EXPECT_EQ(first.useCount(), 1);
}

// The instance is created again on the next call, empty, so a pointer taken before
// destroyInstance() must not be used after it.
TEST(ArmatureStore, DestroyingTheInstanceGivesAFreshOne) {
    ArmatureDataStore::instance()->addArmature("x", SharedHandle<ArmatureData>::make());
    ArmatureDataStore::destroyInstance();
    EXPECT_TRUE(ArmatureDataStore::instance()->armature("x").isNull());
}

}  // namespace
