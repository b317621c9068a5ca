// The sprite item's ticks: frames shown per tick, the movement sequence, the
// end of play and the scene rectangle.
#include "GiftDocs.h"

#include "giftfx/engine/ArmatureDataReader.h"

namespace {

using namespace giftdocs;

// Movement `name` of `duration` frames moving bone "b" in x from `x0` to `x1`.
QJsonObject slide(const char* name, int duration, double x0, double x1) {
    // Two key frames are enough, since the frames between them are worked out from the pair: frame
    // f stands at x0 + (x1 - x0) * f / duration. With duration 10 from 0 to 100 that is 10 per
    // frame, so the x of bone "b" tells a test which frame was shown. Both ends count, which makes
    // duration + 1 frames.
    return movement(name, duration,
                    QJsonArray{track("b", QJsonArray{frame(0, {{"x", x0}}), frame(duration, {{"x", x1}})})});
}

// The tests that hand play() this document alone rely on its armature being "A" and on a movement
// called "Start".
QByteArray slides(const QJsonArray& movements) { return document("A", QJsonArray{bone("b")}, movements); }

using Playback = Play;

// Frames 0 to 10 take eleven ticks, so tick t shows frame t - 1: tick 4 shows frame 3 at x = 30.
// The end is noticed one tick later, not on the last frame.
TEST_F(Playback, AMovementWithoutLoopShowsEachFrameOnceThenPausesAndEnds) {
    play(slides(QJsonArray{slide("Start", 10, 0, 100)}));
    sprite->setSleepMs(250);
    for (int t = 1; t <= 11; ++t) {
        tick();
        ASSERT_NE(node("b"), nullptr);
        EXPECT_FLOAT_EQ(node("b")->current().x, (t - 1) * 10.f) << "tick " << t;
        EXPECT_TRUE(host.exits.empty()) << "tick " << t;
    }
    tick();  // 12: the pause, then the end; the tick still applies frame 0
    EXPECT_EQ(host.pauses, std::vector<int>{250});
    EXPECT_EQ(host.exits, std::vector<int>{SpriteItem::kPlayed});
    EXPECT_FLOAT_EQ(node("b")->current().x, 0.f);
    EXPECT_EQ(host.lastTick, 12);
    tick();  // nothing after the end
    EXPECT_EQ(host.exits.size(), 1u);
    EXPECT_EQ(host.lastTick, 12);
}

// Frames 0, 1 and 2 take ticks 1 to 3, and tick 4 ends play. As setSleepMs is not called, the host
// must see the exit but no pause.
TEST_F(Playback, NoSleepTimeEndsWithoutPause) {
    play(slides(QJsonArray{slide("Start", 2, 0, 100)}));
    tick(4);
    EXPECT_TRUE(host.pauses.empty());
    EXPECT_EQ(host.exits, std::vector<int>{SpriteItem::kPlayed});
}

// The two movements use separate x ranges, so a position also tells which of them was shown. Tick
// 12 still shows A1, at frame 0, and already counts it for B1; the first pass of B1 therefore
// starts at frame 1 (x = 1100), and its frame 0 (x = 1000) is first seen when it restarts.
TEST_F(Playback, TheStartMovementIsFollowedByTheLoopOverAndOver) {
    play(slides(QJsonArray{slide("A1", 10, 0, 100), slide("B1", 10, 1000, 2000)}), "A", "A1", "B1");
    tick(11);
    EXPECT_FLOAT_EQ(node("b")->current().x, 100.f);
    tick();  // 12: frame 0 of A1 once more, and B1 from now on
    EXPECT_FLOAT_EQ(node("b")->current().x, 0.f);
    EXPECT_EQ(sprite->frameCounter(), 1);
    EXPECT_EQ(sprite->currentMovement(), "B1");
    tick();
    EXPECT_FLOAT_EQ(node("b")->current().x, 1100.f);
    tick(9);  // B1's frames 2 to 10
    EXPECT_FLOAT_EQ(node("b")->current().x, 2000.f);
    tick();  // B1 restarts
    EXPECT_FLOAT_EQ(node("b")->current().x, 1000.f);
    EXPECT_EQ(sprite->frameCounter(), 1);
    EXPECT_TRUE(host.exits.empty());
}

// Three ticks have shown frames 0 to 2, and the counter holds the next frame, 3. The new movement
// goes on from there instead of from its beginning: 1000 + 3 * 100 = 1300.
TEST_F(Playback, SetStartDuringPlayChangesTheMovementAtOnceKeepingTheCounter) {
    play(slides(QJsonArray{slide("Start", 10, 0, 100), slide("Other", 10, 1000, 2000)}));
    tick(3);
    sprite->setStart("Other");
    EXPECT_EQ(sprite->currentMovement(), "Other");
    EXPECT_EQ(sprite->frameCounter(), 3);
    tick();
    EXPECT_FLOAT_EQ(node("b")->current().x, 1300.f);
}

TEST_F(Playback, PlayThatCannotStartEndsAtOnceWithOne) {
    const QByteArray doc = slides(QJsonArray{slide("Start", 10, 0, 100)});
    const struct {
        const char* name;
        const char* armature;
        const char* start;
        const char* loop;
        bool source;
    } cases[] = {
        {"no source", "A", "Start", "", false},
        {"no movement named", "A", "", "", true},
        {"no such armature", "Z", "Start", "", true},
        {"no such movement", "A", "Missing", "", true},
        {"no such loop movement", "A", "Start", "Missing", true},
    };
    // A single test body gets one automatic SetUp, so each case calls it again for itself, and a
    // new host drops the exits recorded by the case before. Without that, the comparison with
    // exactly one exit would fail from the second case on.
    for (const auto& c : cases) {
        SetUp();
        host = RecordingHost();
        play(doc, c.armature, c.start, c.loop);
        // play() was given a document for this case too, so the source is taken away before the
        // first tick.
        if (!c.source)
            sprite->setSource(QString());
        tick(c.loop[0] ? 13 : 1);  // a loop movement is looked up after the start
        EXPECT_EQ(host.exits, std::vector<int>{SpriteItem::kNothingToPlay}) << c.name;
        EXPECT_TRUE(host.pauses.empty()) << c.name;
        EXPECT_TRUE(sprite->ended()) << c.name;
    }
}

// The limit is compared with the time of the ticks already played. Tick 4 starts with 3 * 33 = 99
// ms, still under 100, and plays; tick 5 starts with 132 ms and ends play. The ending tick is
// counted as well, hence ticks() is 5.
TEST_F(Playback, ALoopEndsAtThePlayTimeLimitAfterTheSleepTime) {
    play(slides(QJsonArray{slide("Start", 2, 0, 100), slide("Loop", 2, 0, 100)}), "A", "Start", "Loop");
    sprite->setPlayLimitMs(100);  // ticks of 33 ms: 99 ms played after tick 3
    sprite->setSleepMs(40);
    tick(4);
    EXPECT_TRUE(host.exits.empty());
    tick();
    EXPECT_EQ(host.exits, std::vector<int>{SpriteItem::kPlayed});
    EXPECT_EQ(host.pauses, std::vector<int>{40});
    EXPECT_EQ(sprite->ticks(), 5);
}

TEST_F(Playback, AMovementReloadedDuringPlayIsPlayedFromTheNextTick) {
    const struct {
        const char* name;
        QJsonArray tracks;
        bool visible;
        float x;  // of frame 3
    } cases[] = {
        {"new track", QJsonArray{track("b", QJsonArray{frame(0, {{"x", 1000}}), frame(10, {{"x", 2000}})})}, true,
         1300.f},
        {"no track for the bone", QJsonArray{track("other", QJsonArray{frame(0), frame(10)})}, false, 20.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is one shared instance, so the armature "A" of the previous case would still
        // be in it.
        ArmatureDataStore::instance()->clear();
        play(slides(QJsonArray{slide("Start", 10, 0, 100)}));
        tick(3);
        ASSERT_FLOAT_EQ(node("b")->current().x, 20.f);
        // Only the stored animation is exchanged; the sprite and its counter stay as they are.
        // Frame 2 was shown last (x = 20), so the next tick asks the new data for frame 3: 1000 +
        // 3 * 100 = 1300. Where the new movement has no track for "b", the bone is hidden and
        // keeps its old x of 20.
        ArmatureDataStore::instance()->removeAnimation("A");
        ArmatureLoadContext context;
        ArmatureDataReader::instance()->loadDocument(
            document("A", QJsonArray{bone("b")}, QJsonArray{movement("Start", 10, c.tracks)}), "", context);
        tick();
        EXPECT_EQ(node("b")->isVisible(), c.visible);
        EXPECT_FLOAT_EQ(node("b")->current().x, c.x);
    }
}

TEST_F(Playback, ABoneWithoutTrackIsHiddenAndABoneCarryingParticlesRunsOn) {
    // The particle list and its texture must be on disk before play() loads the document that
    // names them.
    writeFile(path("fx.plist"), particleList({{"maxParticles", "integer", "5"},
                                              {"duration", "real", "-1"},
                                              {"particleLifespan", "real", "10"},
                                              {"textureImageData", "string", ""},
                                              {"textureFileName", "string", "dot.png"}}));
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(path("dot.png")));
    const QJsonArray bones{bone("long"), bone("short", "", {}, QJsonArray{particleDisplay("fx.plist")}),
                           bone("idle")};
    const QJsonArray tracks{track("long", QJsonArray{frame(0), frame(20, {{"x", 20}})}),
                            track("short", QJsonArray{frame(0), frame(5, {{"x", 5}})})};
    play(document("A", bones, QJsonArray{movement("Start", 20, tracks)}, QJsonArray{"fx.plist"}));
    tick();
    EXPECT_FALSE(node("idle")->isVisible());
    EXPECT_TRUE(node("short")->isVisible());
    EXPECT_EQ(sprite->highestLastKeyFrame(), 20);
    // Sixteen ticks in all have now run, which with the step at build time makes the 17 steps of
    // 0.033 s expected below. The track of "short" ends at frame 5, but its line through (0, 0)
    // and (5, 5) is carried on, giving x = 15 at frame 15.
    tick(15);  // frames 1 to 15: the particle bone is stepped past its own end
    const auto* system = qgraphicsitem_cast<ParticleSystem*>(displays(node("short")).value(0));
    ASSERT_NE(system, nullptr);
    // One step when the build applies the rest pose, then one per tick.
    EXPECT_NEAR(system->elapsed(), 17 * 0.033f, 1e-4);
    // Past its last key frame the track pairs its last with its first frame.
    EXPECT_FLOAT_EQ(node("short")->current().x, 15.f);
}

// Width and height are divided by the scale, 200 x 100 at 0.5 giving 400 x 200, and capped at 1280
// x 720. A negative left edge moves to 0 and shortens the width, 500 from -100 leaving 400, while
// a negative top moves to 0 without shortening the height. The height is then negated.
TEST_F(Playback, TheSceneRectangleStartsAtTheContentAndExtendsUpwards) {
    const struct {
        QRectF children;
        double scale;
        QRectF scene;
    } cases[] = {
        {{0, 0, 2000, 900}, 1, {0, 0, 1280, -720}},     {{30, 40, 200, 100}, 1, {30, 40, 200, -100}},
        {{-100, -50, 500, 300}, 1, {0, 0, 400, -300}},  {{-100, 10, 2000, 100}, 1, {0, 10, 1280, -100}},
        {{10, 10, 200, 100}, 0.5, {10, 10, 400, -200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpriteItem::sceneRectFor(c.children, c.scale), c.scene)
            << c.children.x() << "," << c.children.y() << " " << c.children.width() << "x" << c.children.height();
}

// The 40 x 20 box centred on (100, 50) has its corner at (80, 40). By the sixth tick the bone has
// moved to x = 200, so a rectangle computed anew would differ from the first one.
TEST_F(Playback, TheSceneRectangleIsSetOnceFromTheFirstContent) {
    writeAtlas(dir.path(), "atlas", QSize(64, 64), {{"box.png", QRect(0, 0, 40, 20), false, Qt::blue}});
    const QJsonArray bones{bone("b", "", {}, QJsonArray{spriteDisplay("box.png")})};
    const QJsonArray tracks{track("b", QJsonArray{frame(0, {{"x", 100}, {"y", -50}}), frame(10, {{"x", 300}})})};
    play(document("A", bones, QJsonArray{movement("Start", 10, tracks)}, QJsonArray{"atlas.png"}));
    tick();
    // The box's middle sits on the bone at (100, 50) in the scene.
    EXPECT_EQ(scene.sceneRect(), QRectF(80, 40, 40, -20));
    tick(5);
    EXPECT_EQ(scene.sceneRect(), QRectF(80, 40, 40, -20));
}

}  // namespace
