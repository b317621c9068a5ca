/*
 * Writes small atlases and textures into a temporary folder, loads them through the shared
 * SpriteFrameCache, and checks the sheets and frames registered. The fixture clears the cache
 * before each test and builds the property lists, while a scoped collector of debug output lets
 * tests look for warnings. The tests cover how frame formats are read, which loads fail, how a
 * texture is composed from a JPEG and a mask, and under which name a sheet is found.
 */
#include "giftfx/engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Collects the debug lines written while it lives.
class DebugLines {
public:
    // The list is emptied before the handler goes in, so each object starts with no lines from an
    // earlier one. While it lives, messages go to the list instead of to the handler installed
    // before.
    DebugLines() {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); });
    }
    // Puts the former handler back, so messages after this scope are no longer collected.
    ~DebugLines() { qInstallMessageHandler(previous_); }
    // A message handler is a plain function pointer, so the lambda can capture nothing and has no
    // object to write to. The list is static for that reason, and all objects of this class share
    // it.
    static QStringList& lines() {
        static QStringList collected;
        return collected;
    }
    bool contains(const QString& part) const {
        for (const QString& line : lines())
            if (line.contains(part))
                return true;
        return false;
    }

private:
    QtMessageHandler previous_;
};

class Atlases : public ::testing::Test {
protected:
    // The cache is one instance for the whole process; without the clearing, sheets from an
    // earlier test could satisfy a lookup here.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SpriteFrameCache::instance()->clear();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // An atlas of one frame "f" with the given frame keys, and its texture.
    QString writeAtlas(const QString& name, const QByteArray& metadata, const QByteArray& frameKeys,
                       const QString& texture = QString()) {
        const QByteArray body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + metadata +
                                "<key>frames</key><dict><key>f</key><dict>" + frameKeys +
                                "</dict></dict></dict></plist>";
        // An empty texture name writes no image and leaves the folder's pictures as they are,
        // which the tests use for missing, composed and reused textures.
        QFile file(path(name));
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        // Closing flushes the text to disk before the cache opens the same file.
        file.close();
        if (!texture.isEmpty()) {
            // At 8 x 4 the picture is smaller than the frame rectangles, such as 30 x 40 at (2,
            // 4). The tests compare the numbers read from the list, not pictures cut from the
            // texture.
            QImage image(8, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            EXPECT_TRUE(image.save(path(texture)));
        }
        return path(name);
    }

    static QByteArray metadata(int format, const char* texture) {
        return "<key>metadata</key><dict><key>format</key><integer>" + QByteArray::number(format) +
               "</integer><key>textureFileName</key><string>" + texture + "</string></dict>";
    }

    // Gives null when no sheet has that name, so a test can check for it before reading the frame.
    const SpriteFrame* frameOf(const QString& sheetName) const {
        const SpriteSheet* sheet = SpriteFrameCache::instance()->sheet(sheetName);
        return sheet ? sheet->frame(QStringLiteral("f")) : nullptr;
    }

    // A new folder for each test, as the fixture is built anew each time; it is removed with its
    // files when the fixture goes.
    QTemporaryDir dir;
};

// The rotated flag is honoured in format 2 and ignored in format 1, so the same keys also show
// which format a sheet was read as.
const QByteArray kFormat2Frame =
    "<key>frame</key><string>{{2,4},{30,40}}</string><key>offset</key><string>{1,-1}</string>"
    "<key>rotated</key><true/><key>sourceSize</key><string>{32,42}</string>";

TEST_F(Atlases, FramesOfEachFormat) {
    // Format 2 without a usable size gives (-1, -1), as "32,42" lacks its braces, and a missing
    // offset gives (0, 0). Format 3 takes only the position from textureRect and the size from
    // spriteSize, so 99 x 99 is dropped for 30 x 40. Format 0 accepts numbers of several element
    // types, rounds 2.6 to 3, and makes an original width of -50 into 50.
    const struct {
        const char* name;
        int format;
        QByteArray keys;
        QRect rect;
        QPoint offset;
        QSize sourceSize;
        bool rotated;
    } cases[] = {
        {"f2.plist", 2, kFormat2Frame, {2, 4, 30, 40}, {1, -1}, {32, 42}, true},
        {"f1.plist", 1, kFormat2Frame, {2, 4, 30, 40}, {1, -1}, {32, 42}, false},
        {"f2bad.plist",
         2,
         "<key>frame</key><string>{{2,4},{30,40}}</string><key>sourceSize</key><string>32,42</string>",
         {2, 4, 30, 40},
         {0, 0},
         {-1, -1},
         false},
        {"f3.plist",
         3,
         "<key>textureRect</key><string>{{10,20},{99,99}}</string><key>spriteSize</key><string>{30,40}</string>"
         "<key>spriteOffset</key><string>{5,6}</string><key>spriteSourceSize</key><string>{31,41}</string>"
         "<key>textureRotated</key><string>true</string>",
         {10, 20, 30, 40},
         {5, 6},
         {31, 41},
         true},
        {"f0.plist",
         0,
         "<key>x</key><integer>1</integer><key>y</key><real>2.6</real><key>width</key><string>30</string>"
         "<key>height</key><integer>40</integer><key>offsetX</key><integer>-2</integer><key>offsetY</key>"
         "<integer>3</integer><key>originalWidth</key><integer>-50</integer><key>originalHeight</key><integer>20</"
         "integer>",
         {1, 3, 30, 40},
         {-2, 3},
         {50, 20},
         false},
    };
    for (const auto& c : cases) {
        const QString texture = QString::fromLatin1(c.name).replace(".plist", ".png");
        // Made anew for each case, so a warning caused by one case is not seen by the next.
        DebugLines log;
        ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(
            writeAtlas(c.name, metadata(c.format, texture.toLatin1().constData()), c.keys, texture)))
            << c.name;
        const SpriteFrame* f = frameOf(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->name, "f") << c.name;
        EXPECT_EQ(f->rect, c.rect) << c.name;
        EXPECT_EQ(f->offset, c.offset) << c.name;
        EXPECT_EQ(f->sourceSize, c.sourceSize) << c.name;
        EXPECT_EQ(f->rotated, c.rotated) << c.name;
        EXPECT_EQ(f->sheet, SpriteFrameCache::instance()->sheet(c.name)) << c.name;
        EXPECT_FALSE(log.contains("originalWidth/Height not found")) << c.name;
        EXPECT_EQ(SpriteFrameCache::instance()->textureFileName(c.name), texture) << c.name;
        EXPECT_EQ(f->sheet->pixmap().size(), QSize(8, 4)) << c.name;
    }
}

// The missing height counts as 0, giving a source size of (5, 0). The warning does not fail the
// load, nor does the lack of position and size keys.
TEST_F(Atlases, AFormatZeroFrameWithoutOriginalSizeWarnsAndIsKept) {
    DebugLines log;
    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(
        writeAtlas("w.plist", metadata(0, "w.png"), "<key>originalWidth</key><integer>5</integer>", "w.png")));
    EXPECT_TRUE(log.contains("WARNING: originalWidth/Height not found on the SpriteFrame."));
    ASSERT_NE(frameOf("w.plist"), nullptr);
    EXPECT_EQ(frameOf("w.plist")->sourceSize, QSize(5, 0));
}

// Loading returns true although no frame could be read, so success alone does not mean that a
// sheet has frames.
TEST_F(Atlases, AnUnsupportedFormatRegistersASheetWithoutFrames) {
    DebugLines log;
    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(
        writeAtlas("f4.plist", metadata(4, "f4.png"), kFormat2Frame, "f4.png")));
    EXPECT_TRUE(log.contains("format is not supported for addImageWithDictionary:textureFilename:"));
    ASSERT_TRUE(SpriteFrameCache::instance()->contains("f4.plist"));
    EXPECT_TRUE(SpriteFrameCache::instance()->sheet("f4.plist")->frames().isEmpty());
}

TEST_F(Atlases, FailuresRegisterNothing) {
    DebugLines log;
    SpriteFrameCache* cache = SpriteFrameCache::instance();
    // No metadata: the texture path is the atlas folder itself.
    writeAtlas("nometa.plist", "", kFormat2Frame);
    EXPECT_FALSE(cache->addSpriteFramesWithFile(path("nometa.plist")));
    EXPECT_FALSE(cache->contains("nometa.plist"));
    // An atlas that cannot be opened is also reported on the debug output.
    EXPECT_FALSE(cache->addSpriteFramesWithFile(path("missing.plist")));
    EXPECT_TRUE(log.contains("open file error:"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(QString()));
    // Neither the texture nor a JPEG and mask to compose it from exist. The list itself reads
    // well, yet no sheet is left behind.
    writeAtlas("notexture.plist", metadata(2, "absent.png"), kFormat2Frame);
    EXPECT_FALSE(cache->addSpriteFramesWithFile(path("notexture.plist")));
    EXPECT_FALSE(cache->contains("notexture.plist"));
}

TEST_F(Atlases, ATextureNameOutsideTheAtlasFolderFailsTheAtlas) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("pkg"));
    // The composition's sources sit where the texture name points.
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(Qt::blue);
    ASSERT_TRUE(colour.save(path("out.jpg")));
    QImage mask(4, 4, QImage::Format_Grayscale8);
    mask.fill(128);
    ASSERT_TRUE(mask.save(path("out_mask.png")));
    // Serves twice: as the fourth texture name, and as the file that would appear if any of the
    // names were followed.
    const QString absolute = path("out.png");
    for (const QString& texture : {QStringLiteral("../out.png"), QStringLiteral("x/../../out.png"),
                                   QStringLiteral("..\\out.png"), absolute}) {
        writeAtlas("pkg/a.plist", metadata(2, texture.toUtf8().constData()), kFormat2Frame);
        EXPECT_FALSE(SpriteFrameCache::instance()->addSpriteFramesWithFile(path("pkg/a.plist")))
            << texture.toStdString();
        // Composing writes the texture file, so the return value is not enough: the two sources
        // above are ready, and a load that composed first and failed afterwards would leave this
        // file.
        EXPECT_FALSE(QFile::exists(absolute)) << texture.toStdString();
    }
    // ".." inside a name is no step out of the folder.
    writeAtlas("pkg/b.plist", metadata(2, "b..png"), kFormat2Frame, "pkg/b..png");
    EXPECT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(path("pkg/b.plist")));
}

TEST_F(Atlases, AJpegAndMaskAreComposedOnceIntoTheTexture) {
    QImage colour(4, 2, QImage::Format_RGB32);
    colour.fill(QColor(0, 0, 255));
    ASSERT_TRUE(colour.save(path("a.jpg"), "JPG", 100));
    QImage mask(4, 2, QImage::Format_Grayscale8);
    // The mask's grey becomes the alpha: black everywhere gives 0, the white pixel at (1, 0) gives
    // 255 and the grey one at (2, 1) gives 128.
    mask.fill(0);
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    mask.setPixel(2, 1, qRgb(128, 128, 128));
    ASSERT_TRUE(mask.save(path("a_mask.png")));
    // No texture argument here, so a.png does not exist and has to be composed.
    const QString atlas = writeAtlas("a.plist", metadata(2, "a.png"), kFormat2Frame);

    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(atlas));
    ASSERT_TRUE(QFile::exists(path("a.png")));
    const QImage composed(path("a.png"));
    EXPECT_TRUE(composed.hasAlphaChannel());
    EXPECT_EQ(qAlpha(composed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(composed.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(composed.pixel(2, 1)), 128);
    // JPEG is lossy even at quality 100, so the blue is only required to be close to 255. The
    // alpha values come from a PNG and are compared exactly.
    EXPECT_GT(qBlue(composed.pixel(1, 0)), 240);
    const QImage shown = SpriteFrameCache::instance()->sheet("a.plist")->pixmap().toImage();
    EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);

    // The second load uses the written file: the sources may go.
    const QDateTime written = QFileInfo(path("a.png")).lastModified();
    // With both sources gone the texture cannot be composed again, so the next load succeeds only
    // by reading a.png. The unchanged time shows that the file was not rewritten either.
    ASSERT_TRUE(QFile::remove(path("a.jpg")));
    ASSERT_TRUE(QFile::remove(path("a_mask.png")));
    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(atlas));
    EXPECT_EQ(QFileInfo(path("a.png")).lastModified(), written);
}

TEST_F(Atlases, TheSamePathTwiceLeavesTheNewerSheet) {
    const QString atlas = writeAtlas("twice.plist", metadata(2, "twice.png"), kFormat2Frame, "twice.png");
    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(atlas));
    const SpriteSheet* first = SpriteFrameCache::instance()->sheet("twice.plist");
    // Only the list is replaced; twice.png from the first call is still there for the second load.
    writeAtlas("twice.plist", metadata(1, "twice.png"), kFormat2Frame);
    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(atlas));
    const SpriteSheet* second = SpriteFrameCache::instance()->sheet("twice.plist");
    ASSERT_NE(second, nullptr);
    // The first pointer is compared as an address only and is not read through after the second
    // load.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->frame("f")->rotated);  // read as format 1 this time
}

// The folder is used to find the texture beside the list, but is no part of the key. Lists with
// the same file name in two folders therefore share one key.
TEST_F(Atlases, SheetsAreRegisteredUnderTheBareFileName) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    ASSERT_TRUE(SpriteFrameCache::instance()->addSpriteFramesWithFile(
        writeAtlas("sub/a.plist", metadata(2, "a.png"), kFormat2Frame, "sub/a.png")));
    EXPECT_TRUE(SpriteFrameCache::instance()->contains("a.plist"));
    EXPECT_EQ(SpriteFrameCache::instance()->sheet("sub/a.plist"), nullptr);
}

TEST_F(Atlases, APathWithoutSeparatorRegistersUnderTheEmptyName) {
    writeAtlas("bare.plist", metadata(2, "bare.png"), kFormat2Frame, "bare.png");
    const QString previous = QDir::currentPath();
    // The path has to be given without any folder, so the atlas folder becomes the working
    // directory for the load.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool loaded = SpriteFrameCache::instance()->addSpriteFramesWithFile("bare.plist");
    // Restored before the result is asserted: a failing ASSERT leaves the test at once, and later
    // tests would then run in a folder that is deleted with this fixture.
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SpriteFrameCache::instance()->contains(QString()));
    EXPECT_NE(SpriteFrameCache::instance()->sheet(QString())->frame("f"), nullptr);
}

// The pointer returned is the registered sheet itself, so frames added through it are seen by
// later lookups.
TEST_F(Atlases, CreateSheetRegistersAnEmptySheet) {
    SpriteSheet* sheet = SpriteFrameCache::instance()->createSheet("made");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->name(), "made");
    EXPECT_EQ(SpriteFrameCache::instance()->sheet("made"), sheet);
    EXPECT_FALSE(sheet->hasFrame("f"));
}

}  // namespace
