/*
 * Builds small animated gifts entirely from code and installs them as packed archives with an XML
 * list. makeGift fills one folder with a skeleton document in JSON, the particle lists and
 * textures it names and, for the kinds that show sprites, an atlas. installGifts then packs that
 * folder and takes the archive's MD5, so the steps must keep this order. No state is shared; the
 * parts are held together by names and rectangles, which have to agree between the documents, the
 * atlas and the files written. Failures travel up as false or as an empty byte array.
 */
#include "GiftMaker.h"

#include "giftfx/engine/Easing.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

// The atlas: heart and leaf side by side, a bud stored turned and a chip.
constexpr int kAtlasSize = 2 * kFrameSize;
constexpr int kChipSize = 16;
// Holds the upright size, 16 wide and 48 high. atlasImage swaps the sides when painting, while
// atlasPList writes the rectangle as it stands and marks it rotated.
const QRect kBudRect(0, kFrameSize, 16, 48);  // stored turned: 48 wide, 16 high
// Starts at x 48, exactly where the turned bud ends; a longer bud would run into the chip unless
// this moves too.
const QRect kChipRect(48, kFrameSize, kChipSize, kChipSize);
constexpr int kZlibWindow = 15;
// Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
// wrapper.
constexpr int kGzipWindow = 15 + 16;
constexpr int kMemoryLevel = 8;

// A short write counts as a failure too, not just a file that cannot be opened. An existing file
// is replaced.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage atlasImage() {
    QImage image(kAtlasSize, kAtlasSize, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised, so they are cleared first; whatever no shape covers
    // stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With a pen, drawRect would reach one pixel further right and down than the rectangle and
    // spill into the neighbouring frame.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 60));
    painter.drawEllipse(QRect(2, 2, kFrameSize - 4, kFrameSize - 4));
    painter.setBrush(QColor(40, 160, 40));
    painter.drawRect(QRect(kFrameSize + 8, 4, kFrameSize - 16, kFrameSize - 8));
    painter.setBrush(QColor(150, 60, 200));
    // Transposing turns 16 by 48 into 48 by 16, the area the bud takes up in the atlas.
    painter.drawRect(QRect(kBudRect.topLeft(), kBudRect.size().transposed()));
    painter.setBrush(QColor(30, 90, 230));
    painter.drawRect(kChipRect);
    return image;
}

// The buffer writes straight into `bytes`, which is declared first so that it outlives the buffer.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes either one PNG with its alpha or, since JPEG has no alpha, a JPEG for the colours and a
// grey PNG named with _mask for the alpha.
bool writeTexture(const QString& folder, const QString& stem, bool jpegMask) {
    const QImage image = atlasImage();
    if (!jpegMask)
        return image.save(folder + u'/' + stem + QStringLiteral(".png"));
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            // Equal red, green and blue make the grey value the alpha itself: 255 becomes white
            // and 0 black.
            mask.setPixel(x, y, qRgb(a, a, a));
        }
    // Dropping the alpha turns the transparent pixels black in the JPEG, so only the mask still
    // tells them from painted ones. The mask is not written when the JPEG fails.
    return image.convertToFormat(QImage::Format_RGB32)
               .save(folder + u'/' + stem + QStringLiteral(".jpg"), "JPG", 95) &&
           mask.save(folder + u'/' + stem + QStringLiteral("_mask.png"));
}

// The plist's text form of a rectangle, position first: x 48, y 64, width 16 and height 16 give
// {{48,64},{16,16}}.
QByteArray rectText(const QRect& r) {
    return "{{" + QByteArray::number(r.x()) + "," + QByteArray::number(r.y()) + "},{" +
           QByteArray::number(r.width()) + "," + QByteArray::number(r.height()) + "}}";
}

// The table repeats by hand the areas atlasImage paints, so a frame moved in one has to be moved
// in the other. The names are the ones the documents' sprites ask for.
QByteArray atlasPList(const QString& texture) {
    const struct {
        const char* name;
        QRect rect;
        bool rotated;
    } frames[] = {
        {"heart.png", QRect(0, 0, kFrameSize, kFrameSize), false},
        {"leaf.png", QRect(kFrameSize, 0, kFrameSize, kFrameSize), false},
        {"bud.png", kBudRect, true},
        {"chip.png", kChipRect, false},
    };
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "  <key>frames</key>\n  <dict>\n";
    // The source size equals the frame's size and the offset is zero, because no frame is trimmed.
    // For the bud both are upright, and the rotated flag tells the reader to swap the sides in the
    // texture.
    for (const auto& f : frames)
        text += QByteArray("    <key>") + f.name + "</key>\n    <dict>\n      <key>frame</key><string>" +
                rectText(f.rect) +
                "</string>\n      <key>offset</key><string>{0,0}</string>\n      <key>rotated</key>" +
                (f.rotated ? "<true/>" : "<false/>") + "\n      <key>sourceSize</key><string>{" +
                QByteArray::number(f.rect.width()) + "," + QByteArray::number(f.rect.height()) +
                "}</string>\n    </dict>\n";
    text +=
        "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
        "    <key>textureFileName</key><string>" +
        texture.toUtf8() + "</string>\n  </dict>\n</dict>\n</plist>\n";
    return text;
}

// `type` is the name of the element around the value, and `value` is written as it stands, so it
// must already be valid XML text. A boolean has its answer in `type` and leaves `value` empty.
struct ListKey {
    const char* key;
    const char* type;
    QByteArray value;
};

QByteArray plist(const std::vector<ListKey>& keys) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& k : keys)
        text += QByteArray("  <key>") + k.key + "</key><" + k.type + ">" + k.value + "</" + k.type + ">\n";
    return text + "</dict>\n</plist>\n";
}

// The bouquet's two lists: gravity mode with a texture file, radius mode with
// the texture embedded (gzip).
QByteArray bouquetParticles(int emitterType, const char* textureKey, const QByteArray& texture) {
    // The keys of both modes are written whichever mode is asked for; just the emitter type and
    // the texture entry change. `textureKey` decides whether `texture` is a file name or an
    // embedded picture's Base64 text.
    return plist({
        {"maxParticles", "integer", "40"},
        {"angle", "real", "90"},
        {"angleVariance", "real", "30"},
        {"duration", "real", "-1"},
        {"blendFuncSource", "integer", "770"},
        {"blendFuncDestination", "integer", "1"},
        {"startColorRed", "real", "1"},
        {"startColorGreen", "real", "0.6"},
        {"startColorBlue", "real", "0.2"},
        {"startColorAlpha", "real", "1"},
        {"finishColorAlpha", "real", "0"},
        {"startParticleSize", "real", "24"},
        {"finishParticleSize", "real", "-1"},
        {"sourcePositionVariancex", "real", "20"},
        {"emitterType", "integer", emitterType ? "1" : "0"},
        {"speed", "real", "80"},
        {"gravityy", "real", "-20"},
        {"maxRadius", "real", "60"},
        {"minRadius", "real", "10"},
        {"rotatePerSecond", "real", "90"},
        {"particleLifespan", "real", "1.5"},
        {"particleLifespanVariance", "real", "0.5"},
        {textureKey, "string", texture},
    });
}

// A fountain falling back under gravity, tinted, growing and spinning,
// turned along its flight.
QByteArray fountainParticles() {
    // spark.png must be the name makeGift saves the picture under. The key with type true has no
    // value, which gives an empty element.
    return plist({
        {"maxParticles", "integer", "120"},
        {"angle", "real", "90"},
        {"angleVariance", "real", "25"},
        {"duration", "real", "-1"},
        {"startColorRed", "real", "1"},
        {"startColorGreen", "real", "0.7"},
        {"startColorBlue", "real", "0.1"},
        {"startColorAlpha", "real", "1"},
        {"startColorVarianceGreen", "real", "0.2"},
        {"finishColorRed", "real", "1"},
        {"finishColorAlpha", "real", "0"},
        {"startParticleSize", "real", "200"},
        {"startParticleSizeVariance", "real", "50"},
        {"finishParticleSize", "real", "400"},
        {"rotationStart", "real", "0"},
        {"rotationEnd", "real", "180"},
        {"emitterType", "integer", "0"},
        {"gravityy", "real", "-150"},
        {"speed", "real", "160"},
        {"speedVariance", "real", "30"},
        {"radialAcceleration", "real", "10"},
        {"tangentialAcceleration", "real", "20"},
        {"rotationIsDir", "true", ""},
        {"particleLifespan", "real", "1.2"},
        {"particleLifespanVariance", "real", "0.3"},
        {"textureFileName", "string", "spark.png"},
    });
}

// A halo circling inwards, its y flipped by the config name's key, its
// texture embedded (zlib).
QByteArray haloParticles(const QByteArray& texture) {
    // The source blend factor is a real here but an integer in the bouquet's list, and the largest
    // radius has a fraction, so a reader of these gifts has to accept both forms of number.
    return plist({
        {"maxParticles", "integer", "60"},
        {"configName", "string", "halo"},
        {"angle", "real", "0"},
        {"angleVariance", "real", "180"},
        {"duration", "real", "-1"},
        {"blendFuncSource", "real", "1.0"},
        {"blendFuncDestination", "integer", "771"},
        {"startColorRed", "real", "0.4"},
        {"startColorGreen", "real", "0.8"},
        {"startColorBlue", "real", "1"},
        {"startColorAlpha", "real", "1"},
        {"finishColorBlue", "real", "1"},
        {"finishColorAlpha", "real", "0.2"},
        {"startParticleSize", "real", "150"},
        {"finishParticleSize", "real", "-1"},
        {"emitterType", "integer", "1"},
        {"maxRadius", "real", "90.6"},
        {"maxRadiusVariance", "real", "10"},
        {"minRadius", "real", "15"},
        {"rotatePerSecond", "real", "120"},
        {"rotatePerSecondVariance", "real", "30"},
        {"particleLifespan", "real", "2"},
        {"yCoordFlipped", "integer", "1"},
        {"textureImageData", "string", texture},
    });
}

// An even, partly transparent white square. The same picture is saved as a file for some lists and
// embedded in others.
QImage spark() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255, 200));
    return image;
}

// A key frame: its index, position and display, with extra keys.
QJsonObject key(int index, double x = 0, double y = 0, int display = 0, QJsonObject more = {}) {
    // `more` is taken by value, so the caller's object stays unchanged. The four standard keys are
    // inserted last and win over entries of the same name in it.
    more.insert("fi", index);
    more.insert("x", x);
    more.insert("y", y);
    more.insert("dI", display);
    return more;
}

QJsonObject alpha(int a) { return QJsonObject{{"a", a}}; }

// `bone` has to match the name of a bone in the same document, since the name is what ties a track
// to it.
QJsonObject track(const char* bone, const QJsonArray& frames) {
    return QJsonObject{{"name", bone}, {"dl", 0}, {"frame_data", frames}};
}

// Both durations get the same number of frames, so the movement is neither stretched nor shortened
// against its key frames.
QJsonObject movement(const char* name, int frames, bool loop, const QJsonArray& tracks) {
    return QJsonObject{{"name", name}, {"dr", frames},           {"lp", loop}, {"to", 0}, {"drTW", frames},
                       {"twE", 0},     {"mov_bone_data", tracks}};
}

// `frame` must be a name from atlasPList. The skin is neutral: no offset, scale 1 and no skew.
QJsonObject sprite(const char* frame) {
    const QJsonObject skin{{"x", 0}, {"y", 0}, {"cX", 1}, {"cY", 1}, {"kX", 0}, {"kY", 0}};
    return QJsonObject{{"name", frame}, {"displayType", 0}, {"skin_data", QJsonArray{skin}}};
}

// `plist` must be the name of a file that writeList puts into the same folder.
QJsonObject particles(const QString& plist) { return QJsonObject{{"displayType", 2}, {"plist", plist}}; }

// An empty parent makes a root bone. A key frame's display number is an index into `displays`, so
// their order matters to the tracks.
QJsonObject bone(const QString& name, const char* parent, double x, double y, int z, const QJsonArray& displays) {
    return QJsonObject{{"name", name}, {"parent", parent}, {"x", x},
                       {"y", y},       {"z", z},           {"display_data", displays}};
}

// The armature and the animation get the same name, which links the movements to the bones.
// `files` lists the atlas and particle files that belong to the document.
QJsonObject document(const QString& name, const QJsonArray& bones, const QJsonArray& movements,
                     const QJsonArray& textures, const QJsonArray& files) {
    return QJsonObject{
        {"content_scale", 1},
        {"armature_data", QJsonArray{QJsonObject{{"name", name}, {"version", 1.0}, {"bone_data", bones}}}},
        {"animation_data", QJsonArray{QJsonObject{{"name", name}, {"mov_data", movements}}}},
        {"texture_data", textures},
        {"config_file_path", files},
    };
}

// Keys sit at the start, the middle and the end, with the middle rounded down: 10 frames give 0, 5
// and 10, and the half-length loop of 5 gives 0, 2 and 5. Fewer than 2 frames would put the middle
// key on the first.
QJsonArray bouquetTracks(int f) {
    const QJsonObject skew{{"kX", 0.5}, {"kY", -0.5}};
    // Halfway the body moves, skews, fades a little and shows its second display, the leaf. The
    // first and last keys are alike, so a repeat starts where the previous round ended.
    QJsonObject mid = key(f / 2, 40, 20, 1, skew);
    mid.insert("color", alpha(200));
    QJsonObject first = key(0, 0, 0, 0, {{"color", alpha(255)}});
    QJsonObject last = key(f, 0, 0, 0, {{"color", alpha(255)}});
    return QJsonArray{
        track("body", QJsonArray{first, mid, last}),
        track("glow", QJsonArray{key(0), key(f / 2, 0, 0, 1), key(f, 0, 0, 1)}),
        track("stem", QJsonArray{key(0, 0, 0, 0, {{"twE", kEaseQuadIn}}), key(f, 0, 0, 0, {{"kX", 1.0}})}),
        track("petal", QJsonArray{key(0), key(f, 20, 0)}),
        track("fade",
              QJsonArray{key(0, 0, 0, 0, {{"color", alpha(255)}}), key(f, 0, 0, 0, {{"color", alpha(0)}})}),
    };
}

QJsonObject bouquet(const GiftSpec& spec) {
    const QString& name = spec.name;
    // Display order decides what the tracks show: the body's 0 is the heart and 1 the leaf, the
    // glow's 0 the fire and 1 the snow.
    const QJsonArray bones{
        bone("body", "", kBodyX, kBodyY, 1, QJsonArray{sprite("heart.png"), sprite("leaf.png")}),
        bone("glow", "body", 0, 40, 2,
             QJsonArray{particles(name + "_fire.plist"), particles(name + "_snow.plist")}),
        bone("stem", "glow", 30, 10, 3, QJsonArray{sprite("leaf.png")}),
        bone("petal", "vase", 80, 150, 1, QJsonArray{sprite("bud.png")}),
        bone("fade", "", kFadeX, kFadeY, 1, QJsonArray{sprite("leaf.png")}),
    };
    const QJsonArray textures{QJsonObject{{"name", "heart"},
                                          {"width", kFrameSize},
                                          {"height", kFrameSize},
                                          {"pX", 0.5},
                                          {"pY", 0.5},
                                          {"contour_data", QJsonArray{}}}};
    // The looping movement runs half as long as the start, on tracks computed anew for that
    // length, so its keys stay inside it.
    return document(name, bones,
                    QJsonArray{movement("Start", spec.frames, false, bouquetTracks(spec.frames)),
                               movement("Loop", spec.frames / 2, true, bouquetTracks(spec.frames / 2))},
                    textures, QJsonArray{name + "_atlas.png", name + "_fire.plist", name + "_snow.plist"});
}

// Every easing curve, one bone each, in rows of three.
QJsonObject easings(const GiftSpec& spec) {
    // The macro list from Easing.h is expanded to its numbers alone, so a curve added there gets a
    // bone here without further change.
    static const int kinds[] = {
#define GIFTMAKER_EASING_NUMBER(name, number) number,
        GIFTFX_EASING_KINDS(GIFTMAKER_EASING_NUMBER)
#undef GIFTMAKER_EASING_NUMBER
    };
    constexpr int kColumns = 3;
    QJsonArray bones, tracks;
    int i = 0;
    for (int kind : kinds) {
        const QString name = QStringLiteral("ease%1").arg(i);
        // Column and row come from the remainder and the quotient: bone 4 is in column 1 of row 1,
        // at x 130 and y 56.
        bones.append(bone(name, "", 20 + (i % kColumns) * 110, 20 + (i / kColumns) * 36, 1,
                          QJsonArray{sprite("chip.png")}));
        // The curve is set on the first key and shapes the chip's way of 60 to the right until the
        // last. Custom and elastic curves also get parameters; the range test relies on the
        // elastic kinds having neighbouring numbers.
        QJsonObject from{{"twE", kind}};
        if (kind == kEaseCustom)
            from.insert("twEP", QJsonArray{0, 0, 0, 0.2, 0, 0.9, 0, 1});
        else if (kind >= kEaseElasticIn && kind <= kEaseElasticInOut)
            from.insert("twEP", QJsonArray{0.4});
        // Held in a variable so that the pointer passed to track stays valid while the name is
        // copied into the JSON.
        const QByteArray bytes = name.toUtf8();
        tracks.append(track(bytes.constData(), QJsonArray{key(0, 0, 0, 0, from), key(spec.frames, 60, 0)}));
        ++i;
    }
    return document(spec.name, bones, QJsonArray{movement("Start", spec.frames, false, tracks)}, QJsonArray{},
                    QJsonArray{spec.name + "_atlas.png"});
}

QJsonObject sparks(const GiftSpec& spec) {
    const QString& name = spec.name;
    const int f = spec.frames;
    // The emitter has no display of its own and serves as the moving parent of the two particle
    // bones.
    const QJsonArray bones{
        bone("emitter", "", 300, 250, 1, QJsonArray{}),
        bone("fountain", "emitter", 0, 0, 2, QJsonArray{particles(name + "_fountain.plist")}),
        bone("halo", "emitter", 0, 60, 2, QJsonArray{particles(name + "_halo.plist")}),
    };
    const auto tracks = [](int frames, bool restart) {
        QJsonArray halo{key(0)};
        // Hides the halo for one frame by a display index that is not in its list, then shows it
        // again. With 20 frames the keys are 0, 10, 11 and 20; at least 3 frames are needed to
        // keep them in rising order.
        if (restart) {
            halo.append(key(frames / 2, 0, 0, -1000));
            halo.append(key(frames / 2 + 1));
        }
        halo.append(key(frames));
        return QJsonArray{track("emitter", QJsonArray{key(0), key(frames, 40, 0)}),
                          track("fountain", QJsonArray{key(0), key(frames)}), track("halo", halo)};
    };
    // The loop passes false, so its halo is shown without a break.
    return document(name, bones,
                    QJsonArray{movement("Start", f, false, tracks(f, true)),
                               movement("Loop", f / 2, true, tracks(f / 2, false))},
                    QJsonArray{}, QJsonArray{name + "_fountain.plist", name + "_halo.plist"});
}

bool writeDocument(const QString& folder, const GiftSpec& spec, const QJsonObject& doc) {
    return writeFile(folder + u'/' + spec.name + QStringLiteral(".json"),
                     QJsonDocument(doc).toJson(QJsonDocument::Indented));
}

// The _atlas stem has to match the file name the documents list, and the plist uses it again for
// its texture.
bool writeAtlas(const QString& folder, const GiftSpec& spec) {
    const QString atlas = spec.name + QStringLiteral("_atlas");
    return writeTexture(folder, atlas, spec.jpegMask) &&
           writeFile(folder + u'/' + atlas + QStringLiteral(".plist"), atlasPList(atlas + QStringLiteral(".png")));
}

// `suffix` brings its own underscore and extension, and must be the ending used in the document's
// particle displays.
bool writeList(const QString& folder, const GiftSpec& spec, const char* suffix, const QByteArray& list) {
    return writeFile(folder + u'/' + spec.name + QLatin1String(suffix), list);
}

// Gives the digest as hexadecimal text, or an empty array when the file cannot be opened.
QByteArray fileMd5(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result().toHex();
}

}  // namespace

QByteArray embeddedTexture(const QByteArray& pngBytes, bool gzip) {
    // Zeroing the structure leaves its allocator fields null, which tells zlib to use its own.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? kGzipWindow : kZlibWindow, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // Asked for after the initialisation, because the bound depends on the chosen settings and
    // wrapper. A buffer of this size lets a single finishing call take the whole input.
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(pngBytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pngBytes.constData()));
    stream.avail_in = static_cast<uInt>(pngBytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // The bound is an upper limit, so the array is cut to the bytes really written.
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    // Only the end-of-stream result means the data is complete; anything else gives an empty
    // array. Base64 makes the bytes fit into a plist string.
    return result == Z_STREAM_END ? out.toBase64() : QByteArray();
}

// True only when every file was written. The && chains stop at the first failure, and files
// written before it remain in the folder.
bool makeGift(const GiftSpec& spec, const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    switch (spec.kind) {
        case GiftKind::Bouquet:
            // The names fire.png, _fire.plist and _snow.plist appear in the document or its lists
            // as well, so a rename has to be made in both places.
            return writeDocument(folder, spec, bouquet(spec)) && writeAtlas(folder, spec) &&
                   spark().save(folder + QStringLiteral("/fire.png")) &&
                   writeList(folder, spec, "_fire.plist", bouquetParticles(0, "textureFileName", "fire.png")) &&
                   writeList(folder, spec, "_snow.plist",
                             bouquetParticles(1, "textureImageData", embeddedTexture(png(spark()), true)));
        case GiftKind::Easings: return writeDocument(folder, spec, easings(spec)) && writeAtlas(folder, spec);
        case GiftKind::Sparks:
            return writeDocument(folder, spec, sparks(spec)) &&
                   spark().save(folder + QStringLiteral("/spark.png")) &&
                   writeList(folder, spec, "_fountain.plist", fountainParticles()) &&
                   writeList(folder, spec, "_halo.plist", haloParticles(embeddedTexture(png(spark()), false)));
    }
    // Reached only when the kind is none of the cases above.
    return false;
}

// `archivePath` has to lie outside `folder`, or the walk would come upon the archive while it is
// being written.
bool packSevenZip(const QString& folder, const QString& archivePath) {
    archive* a = archive_write_new();
    bool ok = archive_write_set_format_7zip(a) == ARCHIVE_OK &&
              archive_write_open_filename(a, QFile::encodeName(archivePath).constData()) == ARCHIVE_OK;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Stays empty for folders, which gives their entries size 0 and skips the data call below.
        QByteArray body;
        if (info.isFile()) {
            QFile file(path);
            ok = file.open(QIODevice::ReadOnly);
            body = file.readAll();
        }
        archive_entry* entry = archive_entry_new();
        // Paths are relative to the folder itself, so the archive holds bouquet.json at its top
        // and not bouquet/bouquet.json.
        archive_entry_set_pathname(entry, root.relativeFilePath(path).toUtf8().constData());
        archive_entry_set_filetype(entry, info.isDir() ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, info.isDir() ? 0755 : 0644);
        // Must be known before the header is written, since libarchive takes the entry's length
        // from it.
        archive_entry_set_size(entry, body.size());
        // `ok` is tested first, so nothing is written for a file that could not be opened, while
        // the entry is still freed below.
        ok = ok && archive_write_header(a, entry) == ARCHIVE_OK &&
             (body.isEmpty() ||
              archive_write_data(a, body.constData(), static_cast<size_t>(body.size())) == body.size());
        archive_entry_free(entry);
    }
    // Closing stands first so that it runs even after a failure. It also finishes the archive on
    // disk, so its result counts towards success.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

// A loop name that is not empty must be a movement of that gift's document. Sparks has one called
// Loop, while easings has nothing but Start.
std::vector<InstalledGift> ourGifts() {
    return {
        {1, {QStringLiteral("bouquet"), GiftKind::Bouquet, 10, false}, QString(), 100},
        {2, {QStringLiteral("easings"), GiftKind::Easings, 12, false}, QString(), 0},
        {3, {QStringLiteral("sparks"), GiftKind::Sparks, 20, false}, QStringLiteral("Loop"), 0},
    };
}

bool installGifts(const QString& root, const QString& baseUrl) {
    const QString effects = root + QStringLiteral("/Program/Bin/effect");
    const QString config = root + QStringLiteral("/Media/Karavo/Config");
    if (!QDir().mkpath(effects) || !QDir().mkpath(config))
        return false;
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config version=\"1\" baseurl=\"" +
                      baseUrl.toUtf8() + "\">\n";
    for (const InstalledGift& gift : ourGifts()) {
        const QString name = gift.spec.name;
        // Placed beside the gift's folder, not in it, as packSevenZip requires.
        const QString archive = effects + u'/' + name + QStringLiteral(".7z");
        // Packing starts only after the folder is complete. A failure returns before the XML list
        // is written, so the list never names a gift from an unfinished run.
        if (!makeGift(gift.spec, effects + u'/' + name) || !packSevenZip(effects + u'/' + name, archive))
            return false;
        // The MD5 is of the finished archive, the file the url names. The source path follows the
        // layout made above: for the bouquet it is ./effect/bouquet/bouquet.json.
        list += "  <gift id=\"" + QByteArray::number(gift.id) + "\" url=\"" + name.toUtf8() + ".7z\" md5=\"" +
                fileMd5(archive) + "\" name=\"" + name.toUtf8() + "\" source=\"./effect/" + name.toUtf8() + "/" +
                name.toUtf8() + ".json\" start=\"Start\" loop=\"" + gift.loop.toUtf8() + "\" sleepms=\"" +
                QByteArray::number(gift.sleepMs) + "\"/>\n";
    }
    return writeFile(config + QStringLiteral("/giftfx_lm.xml"), list + "</config>\n");
}
