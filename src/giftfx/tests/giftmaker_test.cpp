// Gifts of our own read back through the gift data layers after a trip
// through a 7z package and the archive helper.
#include "GiftMaker.h"

#include "giftfx/app/GiftConfig.h"
#include "giftfx/app/Unpacker.h"
#include "giftfx/engine/ArmatureDataReader.h"
#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/PListReader.h"
#include "giftfx/engine/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Inflates zlib or gzip data, as the particle system takes embedded textures.
QByteArray inflate(const QByteArray& data) {
    z_stream stream{};
    // Adding 32 to the window size of 15 lets zlib recognise a zlib or a gzip header by itself, so
    // one call serves both kinds of embedded texture.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return QByteArray();
    // The whole output has to fit this one buffer of 1 MiB. inflate is called once with Z_FINISH,
    // so data that needs more room does not reach Z_STREAM_END and comes back empty, just as
    // broken data does.
    QByteArray out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The leading :: picks zlib's function; without it the name would find this helper instead.
    const int result = ::inflate(&stream, Z_FINISH);
    out.resize(static_cast<int>(stream.total_out));
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

QVariantMap readPList(const QString& path) {
    QFile file(path);
    // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that returns
    // void. After a failure the caller's checks still run, on whatever map comes out.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    PListReader reader;
    EXPECT_TRUE(reader.read(&file)) << reader.errorText().toStdString();
    return reader.data().value(0).toMap();
}

TEST(GiftMaker, APackedGiftReadsBackThroughTheDataLayers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GiftSpec spec;
    spec.name = QStringLiteral("rose");
    spec.jpegMask = true;
    ASSERT_TRUE(makeGift(spec, dir.filePath("made")));
    ASSERT_TRUE(packSevenZip(dir.filePath("made"), dir.filePath("rose.7z")));

    C7zMgr unpacker;
    ASSERT_TRUE(unpacker.load());
    const QString folder = dir.filePath("effect/rose");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(unpacker.extract(QFile::encodeName(dir.filePath("rose.7z")).toStdString(),
                                 QFile::encodeName(folder).toStdString(), "x"));

    // Both stores are shared by the whole process. Clearing them first means that what is found
    // below was put there by this load and not by an earlier test.
    ArmatureDataStore::instance()->clear();
    SpriteFrameCache::instance()->clear();
    ArmatureLoadContext context;
    ArmatureDataReader::instance()->loadFile((folder + "/rose.json").toStdString(), context);

    const auto armature = ArmatureDataStore::instance()->armature("rose");
    ASSERT_TRUE(armature);
    ASSERT_TRUE(armature->bone("glow"));
    EXPECT_EQ(armature->bone("glow")->parentName, "body");
    EXPECT_EQ(armature->bone("glow")->display(1)->displayType, kDisplayParticle);
    const auto animation = ArmatureDataStore::instance()->animation("rose");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->movement("Start")->duration, 10);
    EXPECT_FALSE(animation->movement("Start")->loop);
    EXPECT_EQ(animation->movement("Loop")->movementBone("body")->frames.size(), 3u);
    EXPECT_TRUE(ArmatureDataStore::instance()->texture("rose", "heart"));
    // The comparison covers the order as well as the names: the atlas first, then the two particle
    // lists.
    EXPECT_EQ(context.atlasList,
              (std::vector<std::string>{"rose_atlas.plist", "rose_fire.plist", "rose_snow.plist"}));

    // The atlas texture was composed from the JPEG and its mask.
    const SpriteSheet* sheet = SpriteFrameCache::instance()->sheet("rose_atlas.plist");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->frame("heart.png"), nullptr);
    EXPECT_EQ(sheet->frame("leaf.png")->rect, QRect(32, 0, 32, 32));
    EXPECT_TRUE(QFile::exists(folder + "/rose_atlas.png"));
    const QImage texture = sheet->pixmap().toImage();
    EXPECT_EQ(texture.size(), QSize(64, 64));
    // JPEG carries no alpha, so a clear corner beside an opaque centre can only come from the
    // mask. The red at the centre gets a lower bound instead of an exact value because JPEG
    // compression shifts colours.
    EXPECT_EQ(qAlpha(texture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(texture.pixel(16, 16)), 255);
    EXPECT_GT(qRed(texture.pixel(16, 16)), 180);

    // The particle lists: one names its texture file, one embeds it.
    ASSERT_EQ(context.atlasPaths.count("rose_fire.plist"), 1u);
    const QVariantMap fire = readPList(QString::fromStdString(context.atlasPaths.at("rose_fire.plist")));
    EXPECT_EQ(fire.value("textureFileName"), QVariant("fire.png"));
    EXPECT_FALSE(QImage(folder + "/fire.png").isNull());
    const QVariantMap snow = readPList(QString::fromStdString(context.atlasPaths.at("rose_snow.plist")));
    EXPECT_EQ(snow.value("emitterType"), QVariant(1));
    // The embedded picture is unwrapped in the reverse order of its making: Base64, then
    // compression, then the image format. A failure in one of these steps leaves a null image,
    // whose size of 0 by 0 fails the check below.
    const QImage embedded =
        QImage::fromData(inflate(QByteArray::fromBase64(snow.value("textureImageData").toByteArray())));
    EXPECT_EQ(embedded.size(), QSize(8, 8));
}

TEST(GiftMaker, InstalledGiftsAreListedWithTheirPackages) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(installGifts(root.path(), QStringLiteral("http://127.0.0.1/g/")));
    int version = 0;
    GiftTable gifts;
    ASSERT_TRUE(readGiftConfig(root.filePath("Media/Karavo/Config/giftfx_lm.xml"), &version, &gifts));
    // The loop below looks up only the gifts that were made; the equal sizes rule out further
    // entries in the configuration.
    ASSERT_EQ(gifts.size(), ourGifts().size());
    for (const InstalledGift& made : ourGifts()) {
        const GiftConfigEntry& entry = gifts.at(made.id);
        const QString name = made.spec.name;
        EXPECT_EQ(entry.name, name);
        EXPECT_EQ(entry.url, "http://127.0.0.1/g/" + name + ".7z");
        EXPECT_EQ(entry.loop, made.loop);
        const QString effect = root.filePath("Program/Bin/effect/");
        QFile archive(effect + name + ".7z");
        // Fatal, because an archive that did not open would read as no bytes and only show up as a
        // puzzling checksum mismatch.
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(entry.md5, QCryptographicHash::hash(archive.readAll(), QCryptographicHash::Md5).toHex());
        // The source is the document below the program folder.
        EXPECT_TRUE(QFile::exists(root.filePath("Program/Bin") + entry.source.mid(1))) << name.toStdString();
    }
}

TEST(GiftMaker, EmbeddedTexturesInflateFromZlibAndGzip) {
    const QByteArray bytes("not really a picture, only bytes to carry");
    for (bool gzip : {false, true})
        EXPECT_EQ(inflate(QByteArray::fromBase64(embeddedTexture(bytes, gzip))), bytes) << gzip;
}

}  // namespace
