// The armature's tree: bone order and parents, displays and their stacking,
// display indices, z values, rotated frames, texture pivots, transforms.
#include "GiftDocs.h"

#include <cmath>

namespace {

using namespace giftdocs;

using Bones = Play;

QStringList names(const std::vector<SharedHandle<BoneData>>& bones) {
    QStringList out;
    for (const auto& b : bones)
        out << QString::fromStdString(b->name);
    return out;
}

// The cast gives null for a missing parent and for a parent of another type, so "(sprite)" stands
// for every parent that is not a bone node.
QString parentName(QGraphicsItem* item) {
    auto* parent = qgraphicsitem_cast<QSGBoneNode*>(item->parentItem());
    return parent ? QString::fromStdString(parent->boneName()) : QStringLiteral("(sprite)");
}

// Gives each bone a track of its own name, and all the tracks share the same frames. With the
// default single frame at 0 nothing changes during "Start", so a test can read node values after
// any number of ticks.
QByteArray stillDocument(const QJsonArray& bones, const QJsonArray& frames = {frame(0)},
                         const QJsonArray& atlases = {}, const QJsonArray& textures = {}) {
    QJsonArray tracks;
    for (const QJsonValue& b : bones)
        tracks.append(track(b.toObject()["name"].toString().toUtf8().constData(), frames));
    return document("A", bones, QJsonArray{movement("Start", 10, tracks)}, atlases, textures);
}

// The rows are unsorted on purpose. Listing b, a, c must give a, c, b: b waits for its parent c,
// while a keeps its place ahead of c. In the two-bone cycle b comes first and hangs under the
// sprite, and a still gets b as its parent.
TEST_F(Bones, ParentsComeFirstAndCyclesOrMissingParentsHangUnderTheSprite) {
    const struct {
        const char* name;
        QJsonArray bones;
        QStringList order;
        QStringList parents;  // of the nodes in `order`
    } cases[] = {
        {"b under c", {bone("b", "c"), bone("a"), bone("c")}, {"a", "c", "b"}, {"(sprite)", "(sprite)", "c"}},
        {"nested three deep",
         {bone("z", "y"), bone("y", "x"), bone("x")},
         {"x", "y", "z"},
         {"(sprite)", "x", "y"}},
        {"missing parent", {bone("a", "nobody"), bone("b", "a")}, {"a", "b"}, {"(sprite)", "a"}},
        {"two-bone cycle", {bone("a", "b"), bone("b", "a")}, {"b", "a"}, {"(sprite)", "b"}},
        {"own parent", {bone("a", "a")}, {"a"}, {"(sprite)"}},
    };
    for (const auto& c : cases) {
        // gtest calls SetUp() once per test, not per row, so it is called by hand to start each
        // document from a fresh fixture.
        SetUp();
        play(stillDocument(c.bones));
        tick();
        ASSERT_NE(sprite->rootItem(), nullptr) << c.name;
        EXPECT_EQ(names(SpriteItem::orderBones(*ArmatureDataStore::instance()->armature("A"))), c.order) << c.name;
        // The parents are read from the nodes in the scene, separately from the sorted list above,
        // so both the order and the actual hanging are checked.
        QStringList parents;
        for (const QString& n : c.order)
            parents << parentName(node(n.toUtf8().constData()));
        EXPECT_EQ(parents, c.parents) << c.name;
    }
}

class Displays : public Play {
protected:
    // Bone "b" (z 3) with a sprite and a particle system; its one key frame
    // carries `frameKeys`.
    void build(const QJsonObject& frameKeys) {
        writeAtlas(dir.path(), "atlas", QSize(64, 64), {{"box.png", QRect(0, 0, 10, 10), false, Qt::blue}});
        QImage dot(2, 2, QImage::Format_ARGB32);
        dot.fill(Qt::white);
        ASSERT_TRUE(dot.save(path("dot.png")));
        writeFile(path("fx.plist"), particleList({{"maxParticles", "integer", "50"},
                                                  {"duration", "real", "-1"},
                                                  {"particleLifespan", "real", "5"},
                                                  {"textureFileName", "string", "dot.png"}}));
        const QJsonArray bones{
            bone("b", "", {{"z", 3}}, QJsonArray{spriteDisplay("box.png"), particleDisplay("fx.plist")})};
        // Both key frames carry the same keys, so the values checked later do not depend on how
        // far the ticks have moved between frame 0 and frame 30.
        play(stillDocument(bones, {frame(0, frameKeys), frame(30, frameKeys)},
                           QJsonArray{"atlas.png", "fx.plist"}));
        tick(20);
        items = displays(node("b"));
        // The bone lists the sprite first and the particle system second, yet the system is
        // expected at items[0]. Display indices follow this stacked order, not the document's: dI
        // 0 means the particles and dI 1 the sprite.
        ASSERT_EQ(items.size(), 2);
        system = qgraphicsitem_cast<ParticleSystem*>(items[0]);
        ASSERT_NE(system, nullptr);
    }

    QList<QGraphicsItem*> items;
    ParticleSystem* system = nullptr;
};

TEST_F(Displays, AParticleSystemStacksBeforeTheSpritesOfABoneAbove0) {
    build({{"dI", 0}, {"color", QJsonObject{{"a", 51}}}});
    EXPECT_EQ(items[1]->type(), int(QGraphicsPixmapItem::Type));
    // The frame's alpha reaches the selected display as opacity: 51 / 255 = 0.2. The display that
    // is not selected gets 0 instead of being removed.
    EXPECT_DOUBLE_EQ(items[0]->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(items[1]->opacity(), 0.0);
    EXPECT_GT(system->particleCount(), 0);
}

TEST_F(Displays, IndexOneSelectsTheSpriteAndFreezesTheParticles) {
    build({{"dI", 1}});
    EXPECT_DOUBLE_EQ(items[0]->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(items[1]->opacity(), 1.0);
    EXPECT_EQ(system->particleCount(), 0);  // only the build's rest pose stepped it
}

TEST_F(Displays, MinusThousandHidesEveryDisplayAndRestartsItsParticles) {
    build({{"dI", 0}});
    // Without living particles here, the count of 0 after the hiding frame would prove nothing.
    ASSERT_GT(system->particleCount(), 0);
    // The frame is built by hand and applied straight to the node, bypassing the document and its
    // playback.
    FrameData hide;
    hide.displayIndex = QSGBoneNode::kHideAndRestart;
    node("b")->applyFrame(hide, 33);
    EXPECT_DOUBLE_EQ(items[0]->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(items[1]->opacity(), 0.0);
    EXPECT_EQ(system->particleCount(), 0);
    // Elapsed time back at 0 together with an active system tells a restart from a mere stop.
    EXPECT_EQ(system->elapsed(), 0.f);
    EXPECT_TRUE(system->isActive());
}

TEST_F(Displays, AnIndexPastTheDisplaysHidesThemAll) {
    // Two displays take the indices 0 and 1, so 2 is the first one past the end.
    build({{"dI", 2}});
    EXPECT_DOUBLE_EQ(items[0]->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(items[1]->opacity(), 0.0);
}

TEST_F(Bones, FrameZOrdersTheBoneAndZeroKeepsItsOrder) {
    play(stillDocument({bone("b", "", {{"z", 4}})}));
    tick();
    QSGBoneNode* b = node("b");
    EXPECT_EQ(b->zValue(), 4);  // the bone's own z
    const struct {
        int z;
        double value;
    } cases[] = {{7, 7}, {0, 7}, {-5, 0.9999995}, {0, 0.9999995}, {-10000000, 0}};
    // The rows run in order on one node, and each z of 0 must keep the value left by the row
    // before. Positive z is used as it is. Negative z fits 1 + z / 10000000, so -5 gives 0.9999995
    // and -10000000 gives 0, which keeps these bones between 0 and 1.
    for (const auto& c : cases) {
        FrameData f;
        f.z = c.z;
        b->applyFrame(f, 33);
        EXPECT_DOUBLE_EQ(b->zValue(), c.value) << "z " << c.z;
    }
}

TEST_F(Bones, ARotatedFrameIsTurnedBackToCoverItsUprightRectangle) {
    writeAtlas(dir.path(), "atlas", QSize(64, 64), {{"tall.png", QRect(4, 8, 30, 50), true, Qt::red}});
    play(stillDocument({bone("b", "", {}, QJsonArray{spriteDisplay("tall.png")})}, {frame(0)},
                       QJsonArray{"atlas.png"}));
    tick();
    QGraphicsItem* display = displays(node("b")).value(0);
    ASSERT_NE(display, nullptr);
    auto* tex = qgraphicsitem_cast<QSGTexNode*>(display->childItems().value(0));
    ASSERT_NE(tex, nullptr);
    // The frame is 30 x 50 upright but lies on its side in the atlas, so the cut-out picture is 50
    // x 30. The transform maps (x, y) to (y, 50 - x), which brings it back to 30 x 50 with its
    // corner at the origin.
    EXPECT_EQ(tex->pixmap().size(), QSize(50, 30));
    EXPECT_EQ(tex->transform().mapRect(QRectF(0, 0, 50, 30)), QRectF(0, 0, 30, 50));
    // The stored picture's top-left (white) lands at the upright bottom-left.
    EXPECT_EQ(tex->transform().map(QPointF(0, 0)), QPointF(0, 50));
    // The pivot of a rotated frame without texture data: (h / 2, w / 2).
    EXPECT_EQ(sprite->anchorForBone("b"), QPointF(25, 15));
}

TEST_F(Bones, TextureDataMovesTheSpriteUpAndPivotsItAtTheWidth) {
    writeAtlas(dir.path(), "atlas", QSize(64, 64), {{"heart.png", QRect(0, 0, 32, 20), false, Qt::red}});
    // The texture data is named "heart" and the display "heart.png"; they are matched without the
    // extension.
    const QJsonArray textures{
        QJsonObject{{"name", "heart"}, {"width", 32}, {"height", 20}, {"pX", 0.25}, {"pY", 0.75}}};
    play(stillDocument({bone("b", "", {}, QJsonArray{spriteDisplay("heart.png")})}, {frame(0)},
                       QJsonArray{"atlas.png"}, textures));
    tick();
    QGraphicsItem* display = displays(node("b")).value(0);
    auto* tex = qgraphicsitem_cast<QSGTexNode*>(display->childItems().value(0));
    ASSERT_NE(tex, nullptr);
    // The two parts of the pivot land on different items: pY shifts the texture child, pX the
    // display that holds it.
    EXPECT_EQ(tex->transform(), QTransform::fromTranslate(0, -5));      // (pY - 1) x 20
    EXPECT_EQ(display->transform(), QTransform::fromTranslate(-8, 0));  // pivot (32 x 0.25, 0)
}

// A missing picture leaves an empty pixmap but keeps its slot, so dI 1 still selects the second
// display.
TEST_F(Bones, ASpriteFrameMissingFromEveryAtlasStillCountsAsADisplay) {
    play(stillDocument({bone("b", "", {}, QJsonArray{spriteDisplay("nowhere.png"), spriteDisplay("none.png")})},
                       {frame(0, {{"dI", 1}})}));
    tick();
    const QList<QGraphicsItem*> items = displays(node("b"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(qgraphicsitem_cast<QSGTexNode*>(items[0]->childItems().value(0))->pixmap().isNull());
    EXPECT_DOUBLE_EQ(items[1]->opacity(), 1.0);
}

TEST_F(Bones, AFrameMovesTheBoneWithYUpwards) {
    play(stillDocument({bone("b", "", {{"x", 10}, {"y", 20}, {"cX", 2}})},
                       {frame(0, {{"x", 5}, {"y", 1}, {"cX", 1.5}, {"cY", 3}})}));
    // The scale in x is 2 x 1.5 = 3. The bone has no cY, which counts as 1, so y gives 1 x 3 = 3.
    // The position is 10 + 5 = 15 and -(20 + 1) = -21.
    tick();
    // Scales multiply, positions add; armature y is scene -y.
    EXPECT_EQ(node("b")->transform(), QTransform(3, 0, 0, 3, 15, -21));
}

TEST_F(Bones, ASkewTurnsTheAxesAndTiltsThemAboutX) {
    const float k = 0.5f;
    play(stillDocument({bone("b", "", {{"kX", k}})}));
    tick();
    const QTransform t = node("b")->transform();
    // kX 0.5 rad turns the y axis by 0.5 rad, then a turn of -0.5 degrees
    // about x (Qt's perspective of 1024) scales it by cos and tilts it.
    const double tilt = -0.5 * M_PI / 180;
    // Only kX is set, so the x axis stays where it was.
    EXPECT_NEAR(t.m11(), 1, 1e-6);
    EXPECT_NEAR(t.m12(), 0, 1e-6);
    EXPECT_NEAR(t.m21(), -std::sin(k) * std::cos(tilt), 1e-6);
    EXPECT_NEAR(t.m22(), std::cos(k) * std::cos(tilt), 1e-6);
    // This entry is only about 8.5e-6, so it needs a much tighter tolerance than the others.
    EXPECT_NEAR(t.m23(), -std::sin(tilt) / 1024, 1e-9);
    // The skew is in radians, the node's rotation in degrees and of opposite sign: 0.5 gives about
    // -28.65.
    EXPECT_NEAR(node("b")->rotationX(), -k * 57.29578f, 1e-4);
}

TEST_F(Bones, SkinTransformsPutThePivotAtTheSkinPosition) {
    // The pivot (1, 1) scaled by (2, 3) is (2, 3). Taking it from the skin position (5, -7) in
    // scene axes leaves the offset (3, -10), so the pivot itself maps to (5, -7).
    EXPECT_EQ(skinTransform(5, 7, 0, 0, 2, 3, 1, 1), QTransform(2, 0, 0, 3, 3, -10));
    const QTransform skewed = skinTransform(0, 0, 0, 0.25f, 1, 1, 0, 0);
    EXPECT_NEAR(skewed.m12(), std::sin(-0.25), 1e-4);
    EXPECT_NE(skewed.m13(), 0);  // the turn about y
}

}  // namespace
