/*
 * Feeds small JSON documents to ArmatureDataReader and checks what arrives in the shared
 * ArmatureDataStore and in the load context. The fixture empties the store, writes a document to a
 * temporary folder and has it read; the tests then fetch records by name. The context lasts from
 * one load to the next within a test, and several tests load twice to see what is carried over and
 * what is reset. The TweenAlpha tests skip documents and run the alpha inference on frames built
 * by hand.
 */
#include "giftfx/engine/ArmatureDataReader.h"
#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

class ArmatureReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The store outlives each test and keeps the first record of a name, so an "A" left by an
        // earlier test would hide the one under test.
        ArmatureDataStore::instance()->clear();
    }

    // Writes `json` to `name` in the temporary folder and reads it.
    void load(const char* json, const QString& name = QStringLiteral("doc.json")) {
        const QString path = dir.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This overload writes up to the first NUL byte, so a document holding one has to be
        // written without load().
        file.write(json);
        // Closing flushes the buffered bytes before the reader opens the same path.
        file.close();
        ArmatureDataReader::instance()->loadFile(path.toStdString(), context);
    }

    SharedHandle<ArmatureData> armature(const char* name) { return ArmatureDataStore::instance()->armature(name); }
    // A missing animation, movement or bone gives an empty handle, so one ASSERT_TRUE on the
    // result covers the whole chain.
    SharedHandle<MovementBoneData> track(const char* animation, const char* movement, const char* bone) {
        const auto a = ArmatureDataStore::instance()->animation(animation);
        const auto m = a ? a->movement(movement) : SharedHandle<MovementData>();
        return m ? m->movementBone(bone) : SharedHandle<MovementBoneData>();
    }
    // Ends in a slash because the reader's base folder does, and names are appended to it
    // directly.
    std::string folder() const { return dir.path().toStdString() + "/"; }

    QTemporaryDir dir;
    // New for each test, but shared by the loads inside one.
    ArmatureLoadContext context;
};

TEST_F(ArmatureReader, ContentScaleMultipliesPositions) {
    // Without content_scale the factor is 1. The z of 2.6 is rounded to the whole number 3.
    load(R"({"armature_data":[{"name":"A","bone_data":[{"name":"b","x":100,"y":-20,"z":2.6}]}]})");
    EXPECT_EQ(context.contentScale, 1.f);
    EXPECT_EQ(armature("A")->bone("b")->x, 100.f);
    EXPECT_EQ(armature("A")->bone("b")->z, 3);

    // Positions are multiplied while reading: 100 * 0.5 = 50 and -20 * 0.5 = -10. The armature has
    // a new name because the store would keep the first "A".
    load(R"({"content_scale":0.5,"armature_data":[{"name":"B","bone_data":[{"name":"b","x":100,"y":-20}]}]})");
    EXPECT_EQ(context.contentScale, 0.5f);
    EXPECT_EQ(armature("B")->bone("b")->x, 50.f);
    EXPECT_EQ(armature("B")->bone("b")->y, -10.f);
}

TEST_F(ArmatureReader, BonesDisplaysAndSkins) {
    load(R"({"armature_data":[{"name":"A","version":1.0,"bone_data":[
        {"name":"b","parent":"root","kX":0.5,"color":{"a":100,"r":1},
         "display_data":[{"displayType":7,"name":"pic.png","skin_data":[{"x":3,"cX":2},{"x":9}]},
                         {"displayType":1,"name":"nested"},
                         {"displayType":2,"name":"ignored","plist":"fx.plist"},
                         {"displayType":"2","name":"text type"}]},
        {"name":"c","color":{}}]}]})");
    const auto bone = armature("A")->bone("b");
    ASSERT_TRUE(bone);
    EXPECT_EQ(bone->parentName, "root");
    EXPECT_FLOAT_EQ(bone->xSkew, 0.5f);
    EXPECT_TRUE(bone->hasColor);
    EXPECT_EQ(bone->alpha, 100);
    EXPECT_EQ(bone->red, 1);
    // Channels missing from a colour read as 255, while an empty colour object, as on bone "c",
    // does not count as colour at all.
    EXPECT_EQ(bone->green, 255);
    EXPECT_FALSE(armature("A")->bone("c")->hasColor);
    ASSERT_EQ(bone->displays.size(), 4u);

    const auto* sprite = dynamic_cast<const SpriteDisplayData*>(bone->display(0).get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->displayType, kDisplaySprite);
    EXPECT_EQ(sprite->displayName, "pic.png");
    // The first entry of skin_data is the one used, so x is 3 and not 9. The scale comes from cX
    // and cY, with 1 for a missing key.
    EXPECT_EQ(sprite->skin.x, 3.f);
    EXPECT_EQ(sprite->skin.xScale, 2.f);
    EXPECT_EQ(sprite->skin.yScale, 1.f);
    // Skins default their skews to 1, key frames and bones to 0.
    EXPECT_EQ(sprite->skin.xSkew, 1.f);
    EXPECT_EQ(sprite->skin.ySkew, 1.f);
    EXPECT_EQ(bone->ySkew, 0.f);

    EXPECT_EQ(bone->display(1)->displayType, kDisplayArmature);
    EXPECT_EQ(bone->display(1)->displayName, "nested");
    EXPECT_EQ(bone->display(2)->displayType, kDisplayParticle);
    // Particle displays join the folder the previous document left: none yet.
    EXPECT_EQ(bone->display(2)->displayName, "fx.plist");
    // A type given as text is not read as a number; it falls back to a sprite, as the unknown type
    // 7 does.
    EXPECT_EQ(bone->display(3)->displayType, kDisplaySprite);
    // The base folder is set by this load, but after its displays were read.
    EXPECT_EQ(context.baseFolder, folder());

    load(
        R"({"armature_data":[{"name":"B","bone_data":[{"name":"b","display_data":[{"displayType":2,"plist":"fx.plist"}]}]}]})");
    // Joined to the folder that the first load left in the context. It matches this document's own
    // folder because both files lie in the same place.
    EXPECT_EQ(armature("B")->bone("b")->display(0)->displayName, folder() + "fx.plist");
}

TEST_F(ArmatureReader, MovementsAndFrames) {
    load(R"({"armature_data":[{"name":"A","version":1.0}],"animation_data":[{"name":"A","mov_data":[
        {"name":"m1","sc":2,"lp":false,"to":3,"drTW":4.4,"twE":5,
         "mov_bone_data":[{"name":"b","dl":0.25,"frame_data":[
            {"fi":4,"dr":9,"dI":-1,"twE":3,"tweenFrame":false,"evt":"boom","kY":0.5,"twEP":[0.5,"0.25","x",true,null]}]}]},
        {"name":"m2","sc":2,"dr":10},
        {"name":"m2","dr":99}]}]})");
    const auto animation = ArmatureDataStore::instance()->animation("A");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"m1", "m2", "m2"}));
    const auto m1 = animation->movement("m1");
    EXPECT_EQ(m1->scale, 1.f);  // "sc" counts only beside "dr"
    EXPECT_FALSE(m1->loop);
    EXPECT_EQ(m1->durationTo, 3);
    EXPECT_EQ(m1->durationTween, 4);
    EXPECT_EQ(m1->tweenEasing, 5);
    // The repeated "m2" is listed among the names, but the record that stays is the first, with
    // duration 10 and not 99.
    EXPECT_EQ(animation->movement("m2")->scale, 2.f);
    EXPECT_EQ(animation->movement("m2")->duration, 10);

    const auto bone = track("A", "m1", "b");
    ASSERT_TRUE(bone);
    EXPECT_EQ(bone->delay, 0.25f);
    ASSERT_EQ(bone->frames.size(), 1u);
    const FrameData& f = *bone->frame(0);
    EXPECT_EQ(f.frameIndex, 4);
    EXPECT_EQ(f.duration, 1);  // "dr" is read only by old documents
    EXPECT_EQ(f.displayIndex, -1);
    EXPECT_EQ(f.tweenEasing, 3);
    EXPECT_FALSE(f.isTween);
    EXPECT_EQ(f.event, "boom");
    EXPECT_EQ(f.xSkew, 0.f);
    EXPECT_EQ(f.ySkew, 0.5f);
    // The truth value of the array is dropped when the document is read.
    EXPECT_EQ(f.easingParams, (std::vector<float>{0.5f, 0.25f, 0.f, 0.f}));
}

// In a document this old, positions come from summing the durations, and the "fi" of 7 is ignored:
// 0, then 0 + 2 = 2, then 2 + 3 = 5. A fourth frame is added at the total, 5 + 5 = 10, so that the
// last frame's duration has an end to run towards.
TEST_F(ArmatureReader, OldDocumentsGetFrameIndicesAndAClosingFrame) {
    load(R"({"armature_data":[{"name":"A","version":0.2}],"animation_data":[{"name":"A","mov_data":[{"name":"m",
        "mov_bone_data":[{"name":"b","frame_data":[{"dr":2,"fi":7},{"dr":3,"x":1},{"dr":5,"x":2,"dI":1,"evt":"e","tweenFrame":false}]}]}]}]})");
    const auto bone = track("A", "m", "b");
    ASSERT_TRUE(bone);
    ASSERT_EQ(bone->frames.size(), 4u);
    EXPECT_EQ(bone->duration, 10.f);
    const int indices[] = {0, 2, 5, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bone->frame(i)->frameIndex, indices[i]) << i;
    // Copied from the last frame, but without its event and with the tween flag back at true,
    // which are fields that FrameData::copy leaves out.
    const FrameData& closing = *bone->frame(3);
    EXPECT_EQ(closing.x, 2.f);
    EXPECT_EQ(closing.duration, 5);
    EXPECT_EQ(closing.displayIndex, 1);
    EXPECT_TRUE(closing.isTween);
    EXPECT_EQ(closing.event, "");
}

TEST_F(ArmatureReader, DocumentsBelowVersionOneUnwrapSkews) {
    // The %1 stands for the version, so the same frames can be read below version 1 and at it.
    const char* doc =
        R"({"armature_data":[{"name":"A","version":%1}],"animation_data":[{"name":"A","mov_data":[{"name":"m",
        "mov_bone_data":[{"name":"b","frame_data":[{"kX":3.0,"kY":1},{"kX":-3.0,"kY":-1},{"kX":3.0,"fi":1}]}]}]}]})";
    load(QString::fromLatin1(doc).arg("0.5").toUtf8().constData());
    auto bone = track("A", "m", "b");
    ASSERT_TRUE(bone);
    // Cascading from the end: frame 1 gains 2 pi against frame 2, then frame 0
    // compares with the new frame 1.
    EXPECT_NEAR(bone->frame(1)->xSkew, -3.0 + 2 * M_PI, 1e-5);
    // Frame 1 is now 3.283, and 3 - 3.283 is within half a turn, so frame 0 stays. Against the
    // unchanged -3 it would have lost 2 pi.
    EXPECT_NEAR(bone->frame(0)->xSkew, 3.0, 1e-5);
    // 1 - (-1) = 2 is less than pi, so the skew is left alone.
    EXPECT_EQ(bone->frame(0)->ySkew, 1.f);

    ArmatureDataStore::instance()->clear();
    load(R"({"armature_data":[{"name":"A","version":0.5}],"animation_data":[{"name":"A","mov_data":[{"name":"m",
        "mov_bone_data":[{"name":"b","frame_data":[{"kX":3.0},{"kX":-3.0}]}]}]}]})");
    bone = track("A", "m", "b");
    // The last frame is the fixed reference: 3 - (-3) = 6 exceeds pi, so the frame before it drops
    // by 2 pi to -3.283.
    EXPECT_NEAR(bone->frame(0)->xSkew, 3.0 - 2 * M_PI, 1e-5);

    ArmatureDataStore::instance()->clear();
    load(QString::fromLatin1(doc).arg("1.0").toUtf8().constData());
    bone = track("A", "m", "b");
    // From version 1.0 on, the skews are kept as written, jumps included.
    EXPECT_EQ(bone->frame(0)->xSkew, 3.f);
    EXPECT_EQ(bone->frame(1)->xSkew, -3.f);
}

struct AlphaCase {
    const char* name;
    // Per frame: alpha when coloured, -1 for a frame without colour; all tween frames.
    std::vector<int> colours;
    // Index of the frame whose alpha is compared.
    int frame;
    int alpha;
};

// An uncoloured tween frame takes its alpha from its neighbours. Before a coloured frame, a
// coloured 255 or 0 is carried on. With no coloured frame after it, the two before decide: 100,
// 200 is rising and gives 255; 200, 100 is falling and gives 0; 150, 150 stays at 150. Two frames
// at 255 are the exception to the level case and give 0.
TEST(TweenAlpha, FramesWithoutColourFollowTheirNeighbours) {
    const AlphaCase cases[] = {
        {"prev 255, next coloured", {255, -1, 0}, 1, 255},
        {"prev 0, next coloured", {0, -1, 255}, 1, 0},
        {"prev 0, no next", {0, -1}, 1, 255},
        {"prev 255, prev2 255, no coloured next", {255, 255, -1}, 2, 0},
        {"prev 255, prev2 100", {100, 255, -1}, 2, 255},
        {"rising", {100, 200, -1}, 2, 255},
        {"falling", {200, 100, -1}, 2, 0},
        {"level", {150, 150, -1}, 2, 150},
        {"middle alpha without prev2", {120, -1}, 1, 255},
        {"prev uncoloured, next 0", {-1, -1, 0}, 1, 255},
        {"prev uncoloured, next above 0", {-1, -1, 7}, 1, 0},
        {"first frame stays", {-1, 0}, 0, 255},
        {"prev uncoloured, no coloured next: prev's alpha", {-1, -1, -1}, 2, 255},
    };
    for (const AlphaCase& c : cases) {
        std::vector<SharedHandle<FrameData>> frames;
        for (int colour : c.colours) {
            auto f = SharedHandle<FrameData>::make();
            // Zero is a real alpha, so the test has to include it; just the negative marker leaves
            // a frame uncoloured.
            if (colour >= 0) {
                f->alpha = colour;
                f->hasColor = true;
            }
            frames.push_back(f);
        }
        ArmatureDataReader::inferTweenAlpha(frames);
        EXPECT_EQ(frames[static_cast<size_t>(c.frame)]->alpha, c.alpha) << c.name;
        // The pass marks the frames it fills as coloured, and the first frame too, although its
        // alpha is not changed.
        for (const auto& f : frames)
            EXPECT_TRUE(f->hasColor) << c.name;
    }
}

// The pass runs from front to back and writes into the frames it reads. Frame 2 takes 60 from the
// still frame 1, and frame 3 takes the 60 just written to frame 2. In the opposite order frame 3
// would get frame 2's default of 255.
TEST(TweenAlpha, AFrameFollowsItsPredecessorsNewAlphaAndStillFramesStayUncoloured) {
    std::vector<SharedHandle<FrameData>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SharedHandle<FrameData>::make());
    frames[0]->alpha = 40;
    frames[1]->alpha = 60;
    frames[1]->isTween = false;  // neither coloured tween nor looked at
    ArmatureDataReader::inferTweenAlpha(frames);
    EXPECT_EQ(frames[0]->alpha, 40);  // the first frame is left as it is
    EXPECT_EQ(frames[1]->alpha, 60);
    EXPECT_FALSE(frames[1]->hasColor);
    EXPECT_EQ(frames[2]->alpha, 60);  // prev's alpha
    EXPECT_EQ(frames[3]->alpha, 60);  // the alpha this pass gave frame 2
}

TEST_F(ArmatureReader, ColourReadFromTheDocumentFeedsTheInference) {
    load(R"({"armature_data":[{"name":"A","version":1.0}],"animation_data":[{"name":"A","mov_data":[{"name":"m",
        "mov_bone_data":[{"name":"b","frame_data":[{"color":{"a":0}},{"fi":1},{"fi":2,"color":{"a":255}}]}]}]}]})");
    const auto bone = track("A", "m", "b");
    ASSERT_TRUE(bone);
    // This is the case of a previous alpha of 0 with a coloured frame next. It shows that the
    // reader runs the inference itself, once the following frame is known.
    EXPECT_EQ(bone->frame(1)->alpha, 0);
    EXPECT_TRUE(bone->frame(1)->hasColor);
}

// Textures name no armature in the document, so the order of armature_data decides where they are
// filed: under "second", the last one, and not under "first".
TEST_F(ArmatureReader, TexturesGoUnderTheLastArmatureName) {
    load(R"({"armature_data":[{"name":"first"},{"name":"second"}],
        "texture_data":[{"name":"t","width":10,"height":20,"pX":0.25,
                         "contour_data":[{"vertex":{"x":1,"y":2}},{"vertex":[{"x":3},{"y":4}]}]},
                        {"name":"u"}]})");
    EXPECT_TRUE(armature("first"));
    EXPECT_TRUE(armature("second"));
    const auto t = ArmatureDataStore::instance()->texture("second", "t");
    ASSERT_TRUE(t);
    EXPECT_TRUE(ArmatureDataStore::instance()->texture("first", "t").isNull());
    EXPECT_EQ(t->width, 10.f);
    EXPECT_EQ(t->height, 20.f);
    EXPECT_EQ(t->pivotX, 0.25f);
    EXPECT_EQ(t->pivotY, 0.f);  // a missing pivot key reads 0, not the record's 0.5
    ASSERT_EQ(t->contours.size(), 2u);
    EXPECT_EQ(t->contour(0)->vertices, (std::vector<QPointF>{{1, 2}}));
    // A vertex may be one object or an array of them, and a missing coordinate reads as 0.
    EXPECT_EQ(t->contour(1)->vertices, (std::vector<QPointF>{{3, 0}, {0, 4}}));
    EXPECT_EQ(ArmatureDataStore::instance()->texture("second", "u")->pivotX, 0.f);
}

TEST_F(ArmatureReader, AtlasListStopsAtTheFirstEmptyText) {
    load(R"({"config_file_path":["a.png","",{"x":1},"b.png"]})", "sub.json");
    // The extension is replaced by .plist. The empty text ends the list, so neither the object nor
    // "b.png" behind it is looked at.
    EXPECT_EQ(context.atlasList, (std::vector<std::string>{"a.plist"}));
    // Atlas paths use this document's own folder even on the first load, unlike the particle
    // displays, which are joined to the folder left before.
    EXPECT_EQ(context.atlasPaths.at("a.plist"), folder() + "a.plist");

    // Truth values never reach the list: arrays drop them when read.
    load(R"({"config_file_path":[3,true,"sub/c.x.png","a","a.png"]})");
    // The first "a.plist" is from the previous load, as the list is added to and not replaced. The
    // number 3 becomes a name, and just the last extension of "c.x.png" is cut.
    EXPECT_EQ(context.atlasList,
              (std::vector<std::string>{"a.plist", "3.plist", "sub/c.x.plist", "a.plist", "a.plist"}));
    // The list keeps repeats but the map has one entry per name: "a.plist", "3.plist" and
    // "sub/c.x.plist".
    EXPECT_EQ(context.atlasPaths.size(), 3u);
    EXPECT_EQ(context.atlasPaths.at("sub/c.x.plist"), folder() + "sub/c.x.plist");
}

TEST_F(ArmatureReader, UnreadableAndMalformedDocuments) {
    // Values that no load here would produce, so that any write to the context shows.
    context.baseFolder = "kept/";
    context.contentScale = 7.f;
    ArmatureDataReader::instance()->loadFile(folder() + "missing.json", context);
    EXPECT_EQ(context.contentScale, 7.f);
    EXPECT_EQ(context.baseFolder, "kept/");

    // A file that can be opened resets the scale and sets the folder even if its text is not JSON;
    // the missing file above changed neither.
    load("not json at all");
    EXPECT_EQ(context.contentScale, 1.f);
    EXPECT_EQ(context.baseFolder, folder());

    // Wrong kinds give the defaults; a text is read up to its first NUL byte.
    const QByteArray withNul =
        QByteArray(R"({"armature_data":[5,{"name":4,"version":"0.5","bone_data":{"a":1}}]})") + '\0' + "garbage";
    QFile file(dir.filePath("nul.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(withNul);
    file.close();
    ArmatureDataReader::instance()->loadFile(file.fileName().toStdString(), context);
    // Neither array entry has a text as its name, so the record is found under the empty name. The
    // version is a text as well and gives the default 0.1 instead of 0.5.
    const auto unnamed = armature("");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->dataVersion, 0.1f);
    EXPECT_TRUE(unnamed->bones.empty());
}

// With no separator in the path there is no folder to take. The old base folder stays in the
// context but is not put before the atlas name, so the path is "bare.plist" and not
// "kept/bare.plist".
TEST_F(ArmatureReader, APathWithoutSeparatorKeepsTheBaseFolderAndLoadsAtlasesByBareName) {
    context.baseFolder = "kept/";
    ArmatureDataReader::instance()->loadDocument(R"({"config_file_path":["bare.png"]})", "doc.json", context);
    EXPECT_EQ(context.baseFolder, "kept/");
    EXPECT_EQ(context.atlasPaths.at("bare.plist"), "bare.plist");
}

}  // namespace
