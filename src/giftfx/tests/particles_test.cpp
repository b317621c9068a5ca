// Particle systems: set-up from a particle list, textures from files and
// embedded data, emission and the two motion models.
#include "GiftDocs.h"
#include "GiftMaker.h"

#include <QBuffer>
#include <QGraphicsView>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace giftdocs;

QByteArray pngBytes(QColor colour, QSize size = QSize(4, 4)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// `size` bytes of one letter, gzip-compressed quickly (the limit's tests
// inflate 64 MiB).
QByteArray letters(int size) {
    const QByteArray plain(size, 'y');
    // 15 + 16 asks for a gzip wrapper around the compressed data. deflateBound below gives the
    // largest size these settings can produce, which is why a single deflate call with Z_FINISH is
    // enough to reach the end of the stream.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(size))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

const QByteArray& pastTheLimit() {
    // Kept for the whole run, so that the tests sharing it compress the 64 MiB and one byte only
    // once.
    static const QByteArray data = letters(ParticleSystem::kInflateLimit + 1);
    return data;
}

std::vector<PListKey> operator+(std::vector<PListKey> a, const std::vector<PListKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<PListKey> startColour(const char* red, const char* green, const char* blue, const char* alpha) {
    return {{"startColorRed", "real", red},
            {"startColorGreen", "real", green},
            {"startColorBlue", "real", blue},
            {"startColorAlpha", "real", alpha}};
}

// Looks at the whole array and not just at the first particleCount() slots, because sprites from
// before a restart can still be drawn in slots without a live particle.
int spritesShown(const ParticleSystem& s) {
    int shown = 0;
    for (int i = 0; i < s.allocatedCount(); ++i)
        shown += s.particle(i).drawn ? 1 : 0;
    return shown;
}

// Fixture of the tests that load a list from disk. GoogleTest makes a new object for each test, so
// each one starts with an empty temporary folder of its own, which is removed with the object.
class Particles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A system set up from the keys, with the list's texture defaulting to an
    // embedded white square.
    std::unique_ptr<ParticleSystem> setUp(std::vector<PListKey> keys, bool* ok = nullptr,
                                          const QString& listName = QStringLiteral("fx.plist")) {
        // A key starting with "texture" switches the default off, whether or not that texture can
        // be loaded. That is how the failure tests get a list with only a bad texture in it.
        bool hasTexture = false;
        for (const PListKey& k : keys)
            hasTexture |= QByteArray(k.key).startsWith("texture");
        if (!hasTexture)
            keys.push_back({"textureImageData", "string", embeddedTexture(pngBytes(Qt::white), true)});
        // Lists of the same name overwrite each other in the test's folder, so after several calls
        // fx.plist holds the keys of the last one.
        writeFile(path(listName), particleList(keys));
        ArmatureLoadContext context;
        // loadFile is given only the list's name and finds the file through this entry of the
        // context.
        context.atlasPaths[listName.toStdString()] = path(listName).toStdString();
        auto system = std::make_unique<ParticleSystem>(QRect(0, 0, 800, 600));
        const bool loaded = system->loadFile(&context, listName.toStdString());
        // A caller that passes ok judges the result itself; otherwise a failed load counts as a
        // test failure here. The system is returned in both cases, so with ok the caller has to
        // look at the flag before relying on the system's contents.
        if (ok)
            *ok = loaded;
        else
            EXPECT_TRUE(loaded);
        return system;
    }

    QTemporaryDir dir;
};

TEST_F(Particles, EveryKeyOfTheListIsRead) {
    auto s = setUp({{"maxParticles", "integer", "30"},
                    {"angle", "real", "90"},
                    {"duration", "real", "2.5"},
                    {"blendFuncSource", "integer", "770"},
                    {"blendFuncDestination", "integer", "1"},
                    {"startColorRed", "real", "1.5"},
                    {"startColorAlpha", "real", "0.5"},
                    {"finishColorGreen", "real", "-2"},
                    {"startParticleSize", "real", "40"},
                    {"finishParticleSize", "real", "-1"},
                    {"sourcePositionx", "real", "12"},
                    {"sourcePositionVariancey", "real", "3"},
                    {"emitterType", "integer", "0"},
                    {"gravityy", "real", "-20"},
                    {"speed", "real", "80"},
                    {"rotationIsDir", "true", ""},
                    {"particleLifespan", "real", "3"}});
    EXPECT_EQ(s->totalParticles(), 30);
    EXPECT_EQ(s->allocatedCount(), 30);
    EXPECT_EQ(s->angle(), 90.f);
    EXPECT_EQ(s->duration(), 2.5f);
    EXPECT_EQ(s->blendFunc(), (BlendPair{770, 1}));
    EXPECT_TRUE(s->isBlendAdditive());
    // Red was given as 1.5 and comes back as 1. Green and blue are absent from the list and read
    // as 0.
    EXPECT_EQ(s->startColour(), (ParticleColour{1, 0, 0, 0.5f}));  // limited to 0..1
    EXPECT_EQ(s->endColour(), (ParticleColour{0, 0, 0, 0}));
    EXPECT_EQ(s->startSize(), 40.f);
    // Sizes are not limited the way colours are: -1 has to survive the reading, since as an end
    // size it means that the particle keeps its start size.
    EXPECT_EQ(s->endSize(), -1.f);
    EXPECT_EQ(s->sourcePosition(), QPointF(12, 0));
    EXPECT_EQ(s->sourcePositionVariance(), QPointF(0, 3));
    EXPECT_EQ(s->gravity(), QPointF(0, -20));
    EXPECT_EQ(s->speed(), 80.f);
    EXPECT_TRUE(s->rotationIsDir());
    // The rate is the capacity divided by the lifespan: 30 particles over 3 seconds make 10 a
    // second.
    EXPECT_FLOAT_EQ(s->emissionRate(), 10.f);
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_EQ(s->texture()->size(), QSize(4, 4));
    EXPECT_EQ(s->yFlip(), 0);
}

TEST_F(Particles, AConfigNameReadsRadiiAsWholeNumbersAndTheFlip) {
    const std::vector<PListKey> radius{{"maxParticles", "integer", "10"},   {"emitterType", "integer", "1"},
                                       {"maxRadius", "real", "12.7"},       {"minRadius", "real", "3.9"},
                                       {"rotatePerSecond", "real", "45.5"}, {"particleLifespan", "real", "1"},
                                       {"yCoordFlipped", "integer", "1"}};
    auto plain = setUp(radius);
    EXPECT_FLOAT_EQ(plain->startRadius(), 12.7f);
    EXPECT_FLOAT_EQ(plain->endRadius(), 3.9f);
    EXPECT_FLOAT_EQ(plain->rotatePerSecond(), 45.5f);
    EXPECT_EQ(plain->endRadiusVariance(), 0.f);  // minRadiusVariance absent
    EXPECT_EQ(plain->yFlip(), 0);                // read only with a config name

    std::vector<PListKey> named = radius;
    named.push_back({"configName", "string", "fx"});
    auto configured = setUp(named);
    // The fractions are cut off, not rounded: 12.7 becomes 12 and 3.9 becomes 3. The same goes for
    // the turning speed, from 45.5 to 45.
    EXPECT_EQ(configured->startRadius(), 12.f);
    EXPECT_EQ(configured->endRadius(), 3.f);
    EXPECT_EQ(configured->rotatePerSecond(), 45.f);
    EXPECT_EQ(configured->yFlip(), 1);
}

TEST_F(Particles, TexturesComeFromFilesOrEmbeddedData) {
    ASSERT_TRUE(QImage::fromData(pngBytes(Qt::red, QSize(3, 3))).save(path("red.png")));
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    ASSERT_TRUE(QImage::fromData(pngBytes(Qt::blue, QSize(5, 5))).save(path("sub/blue.png")));
    // A texture name that contains a folder is looked up from the working folder and not from
    // beside the list, so the path is made relative to wherever the test happens to run.
    const QByteArray blueFromWork = QDir::current().relativeFilePath(path("sub/blue.png")).toUtf8();
    const struct {
        const char* name;
        std::vector<PListKey> texture;
        QSize size;
    } cases[] = {
        {"bare name beside the list", {{"textureFileName", "string", "red.png"}}, {3, 3}},
        {"name with a folder, from the working folder", {{"textureFileName", "string", blueFromWork}}, {5, 5}},
        {"gzip data",
         {{"textureImageData", "string", embeddedTexture(pngBytes(Qt::green, QSize(6, 6)), true)}},
         {6, 6}},
        {"zlib data",
         {{"textureImageData", "string", embeddedTexture(pngBytes(Qt::green, QSize(7, 7)), false)}},
         {7, 7}},
        {"missing file, then data",
         {{"textureFileName", "string", "gone.png"},
          {"textureImageData", "string", embeddedTexture(pngBytes(Qt::green, QSize(2, 2)), false)}},
         {2, 2}},
    };
    // Each texture has its own size, so the size alone tells which source was used. In the last
    // case the named file does not exist, and the 2 by 2 picture shows that the embedded data
    // stepped in.
    for (const auto& c : cases) {
        std::vector<PListKey> keys{{"maxParticles", "integer", "1"}};
        keys.insert(keys.end(), c.texture.begin(), c.texture.end());
        bool ok = false;
        auto s = setUp(keys, &ok);
        ASSERT_TRUE(ok) << c.name;
        ASSERT_NE(s->texture(), nullptr) << c.name;
        EXPECT_EQ(s->texture()->size(), c.size) << c.name;
    }
}

TEST_F(Particles, ListsThatCannotBeSetUpGiveNoSystem) {
    const QByteArray garbage = QByteArray("not compressed at all").toBase64();
    // A run of one letter compresses to a small fraction of its size, so the list stays short
    // although it would inflate to more than 64 MiB.
    const QByteArray bomb = pastTheLimit().toBase64();
    const struct {
        const char* name;
        std::vector<PListKey> keys;
    } cases[] = {
        {"emitter type 2", {{"maxParticles", "integer", "5"}, {"emitterType", "integer", "2"}}},
        {"negative capacity", {{"maxParticles", "integer", "-1"}}},
        {"capacity past the limit", {{"maxParticles", "integer", "100001"}}},
        {"no texture", {{"maxParticles", "integer", "5"}, {"textureFileName", "string", "gone.png"}}},
        {"data not compressed", {{"maxParticles", "integer", "5"}, {"textureImageData", "string", garbage}}},
        {"data not Base64", {{"maxParticles", "integer", "5"}, {"textureImageData", "string", "@@@"}}},
        {"data not a picture",
         {{"maxParticles", "integer", "5"}, {"textureImageData", "string", embeddedTexture("text", true)}}},
        {"data past 64 MiB", {{"maxParticles", "integer", "5"}, {"textureImageData", "string", bomb}}},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so the check cannot pass on a leftover
        // value.
        bool ok = true;
        setUp(c.keys, &ok);
        EXPECT_FALSE(ok) << c.name;
    }
    // createFromFile leaves the bone without a child.
    QGraphicsRectItem parent;
    ArmatureLoadContext context;
    // The file on disk is the list of the last case above, the one with too much data, so the
    // first call below fails while setting the system up. The next two fail earlier, over a name
    // the context does not know and over a missing context.
    context.atlasPaths["fx.plist"] = path("fx.plist").toStdString();
    EXPECT_EQ(ParticleSystem::createFromFile(QRect(), &context, "fx.plist", &parent), nullptr);
    EXPECT_EQ(ParticleSystem::createFromFile(QRect(), &context, "unlisted.plist", &parent), nullptr);
    EXPECT_EQ(ParticleSystem::createFromFile(QRect(), nullptr, "fx.plist", &parent), nullptr);
    EXPECT_TRUE(parent.childItems().isEmpty());
}

TEST_F(Particles, InflationStopsAtItsLimit) {
    bool ok = false;
    // The limit itself is still allowed; one byte more gives no data at all rather than the first
    // 64 MiB.
    EXPECT_EQ(ParticleSystem::inflate(letters(ParticleSystem::kInflateLimit), &ok).size(),
              ParticleSystem::kInflateLimit);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ParticleSystem::inflate(pastTheLimit(), &ok).isEmpty());
    EXPECT_FALSE(ok);
    // Ten bytes hold no more than a gzip header, so the stream breaks off before its end. That has
    // to be reported as a failure and not taken for empty data.
    const QByteArray cut = QByteArray::fromBase64(embeddedTexture("some bytes to inflate", true)).left(10);
    ParticleSystem::inflate(cut, &ok);
    EXPECT_FALSE(ok);
}

constexpr float kStep = 0.033f;

TEST_F(Particles, CapacityTenAndLifeTwoEmitTheFirstParticleInTheSeventhStep) {
    auto s =
        setUp({{"maxParticles", "integer", "10"}, {"duration", "real", "-1"}, {"particleLifespan", "real", "2"}});
    // Five a second is one every 0.2 s. Six steps of 0.033 s add up to 0.198 s, just short of it,
    // and the seventh brings 0.231 s.
    EXPECT_FLOAT_EQ(s->emissionRate(), 5.f);
    for (int step = 1; step <= 6; ++step) {
        s->update(kStep);
        EXPECT_EQ(s->particleCount(), 0) << "step " << step;
    }
    s->update(kStep);
    EXPECT_EQ(s->particleCount(), 1);
    // Endless: it goes on emitting, about as many as die.
    for (int step = 0; step < 200; ++step)
        s->update(kStep);
    EXPECT_TRUE(s->isActive());
    // Rate times lifespan is 10, the capacity, so in the long run the array stays nearly full. One
    // slot is allowed to be empty between a death and the next emission.
    EXPECT_GE(s->particleCount(), 9);
}

TEST_F(Particles, EmissionStopsAfterTheDurationAndTheParticlesRunOut) {
    auto s =
        setUp({{"maxParticles", "integer", "40"}, {"duration", "real", "1"}, {"particleLifespan", "real", "0.5"}});
    int steps = 0;
    while (s->isActive()) {
        s->update(kStep);
        ++steps;
    }
    // Thirty steps make 0.99 s and thirty-one make 1.023 s.
    EXPECT_EQ(steps, 31);  // elapsed passes 1 in step 31
    EXPECT_GT(s->particleCount(), 0);
    // Sixteen steps are 0.528 s, a little more than the lifespan of 0.5 s, so even a particle
    // emitted in the very last active step is gone afterwards.
    for (int step = 0; step < 16; ++step)
        s->update(kStep);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_EQ(spritesShown(*s), 0);  // every sprite went with its particle
    // The bounds have to shrink along with the sprites; bounds left over from the last drawn
    // particle would fail here.
    EXPECT_TRUE(s->boundingRect().isEmpty());
}

TEST_F(Particles, TheCapacitySetterNeverLetsEmissionPassTheArray) {
    auto s =
        setUp({{"maxParticles", "integer", "3"}, {"duration", "real", "-1"}, {"particleLifespan", "real", "0"}});
    // Raising the total does not enlarge the array, which keeps the 3 slots made while loading.
    // With a lifespan of zero the rate is no brake either, so the array's own size has to stop the
    // emission.
    s->setTotalParticles(1000);
    for (int step = 0; step < 5; ++step)
        s->update(kStep);
    EXPECT_EQ(s->allocatedCount(), 3);
    EXPECT_LE(s->particleCount(), 3);
}

TEST_F(Particles, ALifespanOfZeroDiesUndrawnAndZeroCapacityNeverEmits) {
    auto s =
        setUp({{"maxParticles", "integer", "4"}, {"duration", "real", "-1"}, {"particleLifespan", "real", "0"}});
    // 4 particles over 0 seconds divide to infinity. The step below still has to end: emission is
    // bounded by the free slots, and the particles born in it die in the same step without leaving
    // a sprite.
    EXPECT_TRUE(std::isinf(s->emissionRate()));
    s->update(kStep);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_EQ(spritesShown(*s), 0);

    auto empty =
        setUp({{"maxParticles", "integer", "0"}, {"duration", "real", "-1"}, {"particleLifespan", "real", "1"}});
    // 0 over 1 second gives a rate of zero, which must count as no emission and not as an interval
    // of no length.
    EXPECT_EQ(empty->emissionRate(), 0.f);
    empty->update(kStep);
    EXPECT_EQ(empty->particleCount(), 0);
}

TEST_F(Particles, AlphaFadesOverTheLifeAndAnEndSizeOfMinusOneKeepsTheSize) {
    auto s = setUp(startColour("1", "1", "1", "1") + std::vector<PListKey>{{"maxParticles", "integer", "1"},
                                                                           {"duration", "real", "-1"},
                                                                           {"finishColorAlpha", "real", "0"},
                                                                           {"startParticleSize", "real", "50"},
                                                                           {"finishParticleSize", "real", "-1"},
                                                                           {"particleLifespan", "real", "1"}});
    int steps = 0;
    // The bound of 100 steps ends the loop with a failed check, instead of a hang, should no
    // particle appear.
    while (s->particleCount() == 0 && steps < 100) {
        s->update(kStep);
        ++steps;
    }
    EXPECT_EQ(steps, 31);  // one a second: the counter passes 1 in step 31
    // Moved in the step that emitted it.
    float alpha = s->particle(0).colour[3];
    EXPECT_NEAR(alpha, 1 - kStep, 1e-5);
    int lived = 1;
    for (;;) {
        EXPECT_EQ(s->particle(0).size, 50.f);
        // A size of 50 gives a scale of 0.5 although the picture is only 4 pixels wide: the size
        // works as a percentage of the picture and not as a width in pixels.
        EXPECT_DOUBLE_EQ(s->particle(0).sprite.scale, 0.5);
        EXPECT_NEAR(s->particle(0).sprite.opacity, alpha, 1e-6);
        s->update(kStep);
        if (s->particleCount() == 0)
            break;
        // Alpha goes from 1 to 0 over a life of one second, so it falls in each step by the length
        // of the step.
        EXPECT_NEAR(alpha - s->particle(0).colour[3], kStep, 1e-5) << "step " << lived;
        alpha = s->particle(0).colour[3];
        ++lived;
    }
    // After 30 moves 0.99 s of the life is used up and an alpha of about 0.01 is left, which is
    // less than one more step takes away. The 31st move ends the life. The count starts at 1
    // because the emitting step already moved the particle.
    EXPECT_EQ(lived, 30);
    EXPECT_LT(alpha, kStep);
}

// The system's bounds, tick after tick, are the union QRectF takes of what
// each drawn sprite's transform maps its picture to, to the bit: spinning,
// growing and shrinking sprites, some born at no size (a null rectangle adds
// nothing), some left from before a restart. Bounds that QRectF takes
// for equal to the last ones leave those in place.
TEST_F(Particles, TheBoundsAreTheUnionOfTheSpritesMappedPicturesToTheBit) {
    // The variances draw from rand(), so a fixed seed gives the same particles, and the same
    // bounds, in each run.
    std::srand(3);
    auto s = setUp({{"maxParticles", "integer", "80"},
                    {"duration", "real", "-1"},
                    {"angleVariance", "real", "180"},
                    {"speed", "real", "90"},
                    {"speedVariance", "real", "60"},
                    {"startParticleSize", "real", "10"},
                    {"startParticleSizeVariance", "real", "40"},
                    {"finishParticleSize", "real", "30"},
                    {"rotationStart", "real", "-30"},
                    {"rotationEnd", "real", "400"},
                    {"rotationEndVariance", "real", "200"},
                    {"particleLifespan", "real", "1"},
                    {"particleLifespanVariance", "real", "0.6"},
                    {"textureImageData", "string", embeddedTexture(pngBytes(Qt::white, QSize(9, 5)), true)}});
    ASSERT_NE(s, nullptr);
    int checked = 0;
    QRectF kept;
    for (int step = 0; step < 120; ++step) {
        // The restart falls in the middle of the run, so that the later steps measure old sprites
        // together with new ones.
        if (step == 70)
            s->restart();
        s->update(kStep);
        QRectF expected;
        // Goes over the whole array for the sake of the sprites left by the restart. The union is
        // also taken in slot order, which can matter for the last bits of the result.
        for (int i = 0; i < s->allocatedCount(); ++i) {
            const ParticleSprite& sprite = s->particle(i).sprite;
            if (s->particle(i).drawn && !sprite.pixmap.isNull())
                expected |= sprite.localTransform().mapRect(QRectF(QPointF(0, 0), sprite.pixmap.size()));
        }
        // The inequality of QRectF overlooks tiny differences. Without this step the bitwise check
        // below would fail whenever the bounds moved by less than that tolerance and the system
        // rightly kept its old ones.
        if (expected != kept)
            kept = expected;
        const QRectF got = s->boundingRect();
        // Compares the bytes because == on QRectF would let small differences through.
        EXPECT_EQ(std::memcmp(&kept, &got, sizeof got), 0)
            << "step " << step << ": " << kept.x() << " " << kept.y() << " " << kept.width() << " "
            << kept.height() << " against " << got.x() << " " << got.y() << " " << got.width() << " "
            << got.height();
        // Steps without a visible sprite would pass with two null rectangles. Counting the others
        // proves that more than 100 of the 120 steps compared real bounds.
        checked += expected.isNull() ? 0 : 1;
    }
    EXPECT_GT(checked, 100);
}

// The system draws its sprites as pixmap items under it would be drawn: a
// frame of a turned, scaled, half-transparent system full of spinning,
// fading, tinted particles (some dead, some left over from before a restart)
// equals the frame of the same pictures as child items, made in the same
// order, pixel for pixel.
TEST_F(Particles, TheSystemDrawsItsSpritesAsChildPixmapItemsWould) {
    auto s = setUp({{"maxParticles", "integer", "60"},
                    {"duration", "real", "-1"},
                    {"angleVariance", "real", "180"},
                    {"speed", "real", "80"},
                    {"speedVariance", "real", "40"},
                    {"startParticleSize", "real", "120"},
                    {"startParticleSizeVariance", "real", "60"},
                    {"finishParticleSize", "real", "20"},
                    {"rotationEnd", "real", "270"},
                    {"startColorRed", "real", "0.8"},
                    {"startColorGreen", "real", "0.5"},
                    {"startColorBlue", "real", "0.2"},
                    {"startColorAlpha", "real", "1"},
                    {"startColorVarianceRed", "real", "0.2"},
                    {"finishColorAlpha", "real", "0.1"},
                    {"particleLifespan", "real", "1.5"},
                    {"particleLifespanVariance", "real", "0.5"},
                    {"textureImageData", "string",
                     embeddedTexture(pngBytes(QColor(255, 255, 255, 200), QSize(9, 7)), true)}});
    ASSERT_NE(s, nullptr);
    // Renders one item alone in a view of fixed size. Without frame and scroll bars the viewport
    // keeps the full 400 by 400 pixels, and the uneven scaling adds a view transform that both
    // drawings must handle alike.
    auto frame = [](QGraphicsItem* item) {
        QGraphicsScene scene(-200, -200, 400, 400);
        scene.addItem(item);
        QGraphicsView view(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setGeometry(0, 0, 400, 400);
        view.scale(1.25, 0.9);
        const QImage image = view.grab().toImage();
        // The scene deletes the items it still holds when it goes out of scope. Here one item
        // belongs to a unique_ptr and the other lives on the stack, so each has to be taken out
        // first.
        scene.removeItem(item);
        return image;
    };
    for (int step = 0; step < 40; ++step)
        s->update(kStep);
    s->restart();  // the old sprites stay until their slots are used again
    // At 40 particles a second these 12 steps, 0.396 s in all, emit about 15. That leaves many of
    // the 60 slots untouched, with sprites from before the restart in them.
    for (int step = 0; step < 12; ++step)
        s->update(kStep);
    ASSERT_GT(s->particleCount(), 5);
    s->setPos(15, -10);
    s->setSystemRotation(20);
    s->setSystemScale(1.3);
    s->setOpacity(0.7);

    QGraphicsPixmapItem children;
    // The position, rotation, scale and transform are all copied from the system, so the parent
    // matches whichever of them setSystemRotation and setSystemScale work through.
    children.setPos(s->pos());
    children.setRotation(s->rotation());
    children.setScale(s->scale());
    children.setTransform(s->transform());
    children.setOpacity(s->opacity());
    std::vector<const Particle*> made;
    for (int i = 0; i < s->allocatedCount(); ++i)
        if (s->particle(i).drawn)
            made.push_back(&s->particle(i));
    // Slots are reused, so their order is not the order in which the sprites were made. Sibling
    // items with the same z value stack in the order they are added, so the sort decides which
    // picture covers which.
    std::sort(made.begin(), made.end(),
              [](const Particle* a, const Particle* b) { return a->serial < b->serial; });
    for (const Particle* p : made) {
        // The parent item owns its children and deletes them, so the raw pointer needs no
        // clean-up.
        auto* child = new QGraphicsPixmapItem(p->sprite.pixmap, &children);
        child->setOpacity(p->sprite.opacity);
        child->setScale(p->sprite.scale);
        child->setRotation(p->sprite.rotation);
        child->setPos(p->sprite.pos);
    }
    // More sprites than live particles means that the leftovers are really part of the comparison;
    // with equal numbers the test would miss them.
    ASSERT_GT(made.size(), size_t(s->particleCount()));  // leftovers of the restart among them
    const QImage ours = frame(s.get());
    const QImage theirs = frame(&children);
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours, theirs);
    EXPECT_NE(ours, QImage(ours.size(), ours.format()));  // something was drawn
}

TEST_F(Particles, GravityModeAt90DegreesMovesUpOnScreen) {
    // Two a second: the first particle is emitted in a step of 0.6 s.
    auto s = setUp({{"maxParticles", "integer", "10"},
                    {"duration", "real", "-1"},
                    {"angle", "real", "90"},
                    {"speed", "real", "100"},
                    {"particleLifespan", "real", "5"}});
    // At two a second one particle is due every 0.5 s, so 0.6 s brings the first. The step that
    // emits it also moves it by its full length: 100 * 0.6 = 60, upwards and so negative on a
    // screen where y grows downwards.
    s->update(0.6f);  // emitted and moved 0.6 s: (0, -60)
    ASSERT_EQ(s->particleCount(), 1);
    QPointF last = s->particle(0).position;
    EXPECT_NEAR(last.x(), 0, 1e-3);
    EXPECT_NEAR(last.y(), -60, 1e-3);
    // Five steps add 0.165 s to the 0.1 s left over from the first, which is short of the next 0.5
    // s. Each one moves the particle by 100 * 0.033 = 3.3.
    for (int step = 0; step < 5; ++step) {
        s->update(kStep);
        const QPointF now = s->particle(0).position;
        EXPECT_NEAR(now.x() - last.x(), 0, 1e-4);
        EXPECT_NEAR(now.y() - last.y(), -3.3, 1e-4);
        last = now;
    }
    EXPECT_EQ(s->particle(0).sprite.pos, last);
}

// Gravity mode moves each particle by its radial and tangential
// acceleration (along and across its direction from the origin) and the
// gravity, to the bit as the whole sum gives it, also where both
// accelerations are zero or a zero of the gravity is negative.
TEST_F(Particles, GravityModeStepsAreTheWholeSumToTheBit) {
    // The numbers stay text because they go into the list as they are; "-0" written this way
    // reaches the system's own number reading with its sign.
    struct Case {
        const char *radial, *tangential, *gravityX, *gravityY, *speed, *speedVariance;
    };
    // Particles at rest at the origin have directions of signed zeros.
    const Case cases[] = {
        {"0", "0", "0", "0", "70", "50"},   {"0", "0", "15", "-40", "70", "50"},
        {"0", "0", "-0", "-0", "70", "50"}, {"0", "0", "-0", "-0", "0", "0"},
        {"0", "0", "0", "-0", "0", "0"},    {"35", "0", "0", "-20", "70", "50"},
        {"0", "-25", "5", "0", "70", "50"}, {"10", "10", "-0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("radial ") + c.radial + " tangential " + c.tangential + " gravity " +
                                 c.gravityX + "," + c.gravityY + " speed " + c.speed + "+-" + c.speedVariance;
        std::srand(5);
        auto s = setUp({{"maxParticles", "integer", "24"},
                        {"duration", "real", "-1"},
                        {"angleVariance", "real", "180"},
                        {"speed", "real", c.speed},
                        {"speedVariance", "real", c.speedVariance},
                        {"radialAcceleration", "real", c.radial},
                        {"tangentialAcceleration", "real", c.tangential},
                        {"gravityx", "real", c.gravityX},
                        {"gravityy", "real", c.gravityY},
                        {"particleLifespan", "real", "100"}});
        ASSERT_NE(s, nullptr) << what;
        // Fills the array until addParticle refuses. With no slot free nothing is emitted during
        // the steps, and a life of 100 s outlasts their 1.32 s, so slot i holds the same particle
        // before and after a step.
        while (s->addParticle()) {
        }
        const QPointF gravity = s->gravity();
        for (int step = 0; step < 40; ++step) {
            // The expected values are worked out from a copy of the state before the step, since
            // update changes the particles in place.
            std::vector<Particle> before(s->particleCount());
            for (int i = 0; i < s->particleCount(); ++i)
                before[i] = s->particle(i);
            s->update(kStep);
            ASSERT_EQ(s->particleCount(), int(before.size())) << what;
            for (int i = 0; i < s->particleCount(); ++i) {
                const Particle& p = before[i];
                // At the origin there is no direction to take, so the vector stays zero and both
                // accelerations have no effect there.
                QPointF radial(0, 0);
                if (p.position.x() != 0 || p.position.y() != 0) {
                    // The length is worked out in float although the position is held in double.
                    // The precision is part of the expected result: a length taken in double would
                    // differ in its last bits and fail the bitwise checks.
                    const float x = float(p.position.x()), y = float(p.position.y());
                    const float length = std::sqrt(x * x + y * y);
                    // The squares of a very small position can vanish in float, so the length can
                    // be zero even though the position is not. The division is avoided by taking
                    // (1, 0) instead.
                    radial = length == 0.f ? QPointF(1, 0) : p.position / length;
                }
                // The radial vector turned by a quarter: (1, 0) gives (0, 1). It has to be taken
                // before the radial one is multiplied by its acceleration, or that factor would
                // get into both.
                QPointF tangential(-radial.y(), radial.x());
                tangential *= p.tangentialAccel;
                radial *= p.radialAccel;
                // The direction is updated first and the position then uses the new one, so
                // swapping the two lines would put each particle one step's acceleration behind.
                // The minus sign moves the particle against the stored vector.
                const QPointF direction = p.direction + (radial + tangential + gravity) * kStep;
                const QPointF position = p.position + direction * -kStep;
                const Particle& got = s->particle(i);
                // A comparison of bytes tells -0 from 0, which the cases with negative zeros
                // depend on; == would take the two for equal.
                EXPECT_EQ(std::memcmp(&direction, &got.direction, sizeof direction), 0)
                    << what << ", step " << step << ", particle " << i;
                EXPECT_EQ(std::memcmp(&position, &got.position, sizeof position), 0)
                    << what << ", step " << step << ", particle " << i;
            }
        }
    }
}

TEST_F(Particles, RotationFollowsTheDirection) {
    auto s = setUp({{"maxParticles", "integer", "10"},
                    {"duration", "real", "-1"},
                    {"angle", "real", "45"},
                    {"speed", "real", "10"},
                    {"rotationIsDir", "true", ""},
                    {"particleLifespan", "real", "5"}});
    s->update(0.6f);
    ASSERT_EQ(s->particleCount(), 1);
    // An angle of 45 degrees points up and to the right. Rotations in Qt run clockwise for
    // positive values, so turning the sprite that way takes -45.
    EXPECT_NEAR(s->particle(0).rotation, -45, 1e-3);
    EXPECT_NEAR(s->particle(0).sprite.rotation, -45, 1e-3);
}

TEST_F(Particles, RadiusModeCirclesTheOriginAndTheFlipReversesIt) {
    const std::vector<PListKey> keys{{"maxParticles", "integer", "20"}, {"duration", "real", "-1"},
                                     {"emitterType", "integer", "1"},   {"maxRadius", "real", "100"},
                                     {"minRadius", "real", "-1"},       {"rotatePerSecond", "real", "180"},
                                     {"particleLifespan", "real", "10"}};
    std::vector<PListKey> flipped = keys;
    flipped.push_back({"configName", "string", "fx"});
    flipped.push_back({"yCoordFlipped", "integer", "1"});
    for (const auto& list : {keys, flipped}) {
        auto s = setUp(list);
        // The flip mirrors only the vertical part of the circle, so the sign is applied to the
        // expected y and not to x.
        const double sign = s->yFlip() == 1 ? -1 : 1;
        // One second covers two intervals of 0.5 s, yet one particle is expected: an interval has
        // to be passed, not just reached, and after the first emission exactly 0.5 s is left.
        s->update(1.f);  // two a second: one particle, at angle 0 + pi
        ASSERT_EQ(s->particleCount(), 1);
        EXPECT_NEAR(s->particle(0).position.x(), 100, 1e-3);
        EXPECT_NEAR(s->particle(0).position.y(), 0, 1e-3);
        // 180 degrees a second for half a second is a quarter turn, from (100, 0) to (0, 100), or
        // to (0, -100) with the flip. Slot 0 still holds the first particle, whatever else this
        // step emits.
        s->update(0.5f);  // a quarter turn more
        EXPECT_NEAR(s->particle(0).position.x(), 0, 1e-3);
        EXPECT_NEAR(s->particle(0).position.y(), sign * 100, 1e-3);
        EXPECT_NEAR(s->particle(0).radius, 100, 1e-4);  // an end radius of -1 keeps it
    }
}

TEST_F(Particles, AStartColourTintsTheTextureAndOpaqueWhiteSharesIt) {
    const std::vector<PListKey> keys{
        {"maxParticles", "integer", "10"}, {"duration", "real", "-1"}, {"particleLifespan", "real", "5"}};
    auto tinted = setUp(keys + startColour("0.5", "1", "0", "1"));
    tinted->update(0.6f);
    ASSERT_EQ(tinted->particleCount(), 1);
    const QImage image = tinted->particle(0).sprite.pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Half of 255 is 127.5 and the fraction is cut off, so red is 127. Green keeps the white
    // texture's 255 and blue becomes 0.
    EXPECT_EQ(image.pixel(1, 1), qRgba(127, 255, 0, 255));

    auto white = setUp(keys + startColour("1", "1", "1", "1"));
    white->update(0.6f);
    ASSERT_EQ(white->particleCount(), 1);
    // Equal cache keys mean that both pixmaps share one set of pixels: for opaque white the
    // texture is used as it is and no tinted copy is made.
    EXPECT_EQ(white->particle(0).sprite.pixmap.cacheKey(), white->texture()->cacheKey());
}

TEST_F(Particles, TheSameListGivesTheSameParticles) {
    const std::vector<PListKey> keys{{"maxParticles", "integer", "20"},        {"duration", "real", "-1"},
                                     {"angleVariance", "real", "180"},         {"speed", "real", "50"},
                                     {"speedVariance", "real", "20"},          {"particleLifespan", "real", "2"},
                                     {"particleLifespanVariance", "real", "1"}};
    // Seeding with 1 gives the same sequence as not seeding at all, which the C standard
    // guarantees.
    std::srand(1);  // as the program starts: rand() never seeded
    auto a = setUp(keys);
    for (int step = 0; step < 30; ++step)
        a->update(kStep);
    // The first system has to finish all its steps before the seed is set again. Both draw from
    // the one rand() sequence, so stepping them in turn would split it between them and give
    // different particles.
    std::srand(1);
    auto b = setUp(keys);
    for (int step = 0; step < 30; ++step)
        b->update(kStep);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // Two empty systems would also agree, so there has to be something to compare.
    ASSERT_GT(a->particleCount(), 0);
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particle(i).position, b->particle(i).position) << i;
}

// A sprite's bounds come out to the bit as the pixmap item's transform maps
// its picture: quarter turns, turns so near a half turn that their cross
// terms count as zero, scales of 0 and 1, no move, and many of each at random.
TEST(ParticleSprites, BoundsAreTheTransformsMappedRectToTheBit) {
    struct Case {
        qreal rotation, scale, x, y;
    };
    std::vector<Case> cases = {
        {0, 1, 0, 0},
        {0, 1, 3.5, -2},
        {0, 2.5, 0, 0},
        {0, 2.5, 1, 1},
        {90, 1, 0, 0},
        {-270, 0.5, 4, 4},
        {270, 3, -1, 2},
        {-90, 1, 5, 0},
        {180, 1, 0, 0},
        {180, 0.25, 7, -7},
        {360, 1.5, 2, 2},
        {1e-13, 1, 2, 3},
        {180 + 1e-13, 2, 1, 1},
        {1e-13, 1 + 1e-13, 0, 0},
        {45, 0, 3, 3},
        {33.3, 1, 0, 0},
        {-725.5, 0.75, -9.25, 14},
        {1e-11, 1e-3, 0, 1},
        {0, 0, 0, 0},
        {12, 1e-13, 1, 0},
        {30, 1e-13, 1e-13, 0},
        {1e-13, 1, 1e-13, 1e-13},
        {0, 1 + 1e-13, 1e-14, 0},
        {90, 1e-13, 0, 0},
    };
    // The random cases are the same in each run, so a failure can be repeated. The values inside
    // the braces below are evaluated from left to right, which also fixes which number becomes
    // which field.
    std::srand(7);
    auto random = [](qreal low, qreal high) { return low + (high - low) * (std::rand() / qreal(RAND_MAX)); };
    for (int i = 0; i < 2000; ++i)
        cases.push_back({random(-720, 720), random(0, 4), random(-400, 400), random(-300, 300)});
    // Two of the sizes are not square: with equal sides, a quarter turn that failed to swap width
    // and height would go unnoticed.
    const QSizeF sizes[] = {QSizeF(32, 32), QSizeF(7, 3), QSizeF(1, 100)};
    for (const Case& c : cases) {
        for (const QSizeF& size : sizes) {
            ParticleSprite sprite;
            sprite.rotation = c.rotation;
            sprite.scale = c.scale;
            sprite.pos = QPointF(c.x, c.y);
            // The expected rectangle takes the general way through Qt's transform, and mappedRect
            // has to match it bit for bit for the same sprite and size.
            const QRectF expected = sprite.localTransform().mapRect(QRectF(QPointF(0, 0), size));
            const QRectF got = sprite.mappedRect(size);
            const std::string what = "rotation " + std::to_string(c.rotation) + " scale " +
                                     std::to_string(c.scale) + " at " + std::to_string(c.x) + "," +
                                     std::to_string(c.y);
            // Bytes again rather than ==, which would accept the small differences that the cases
            // around 1e-13 are there to bring out.
            EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
                << what << ": " << expected.x() << " " << expected.y() << " " << expected.width() << " "
                << expected.height() << " against " << got.x() << " " << got.y() << " " << got.width() << " "
                << got.height();
        }
    }
}

}  // namespace
