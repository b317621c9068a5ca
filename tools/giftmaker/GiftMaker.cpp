#include "GiftMaker.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

// The atlas: two frames side by side in a 64 x 32 texture.
constexpr int kFrameSize = 32;
constexpr int kZlibWindow = 15;
constexpr int kGzipWindow = 15 + 16;
constexpr int kMemoryLevel = 8;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage atlasImage() {
    QImage image(2 * kFrameSize, kFrameSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 60));
    painter.drawEllipse(QRect(2, 2, kFrameSize - 4, kFrameSize - 4));
    painter.setBrush(QColor(40, 160, 40));
    painter.drawRect(QRect(kFrameSize + 8, 4, kFrameSize - 16, kFrameSize - 8));
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeTexture(const QString& folder, const QString& stem, bool jpegMask) {
    const QImage image = atlasImage();
    if (!jpegMask)
        return image.save(folder + u'/' + stem + QStringLiteral(".png"));
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            mask.setPixel(x, y, qRgb(a, a, a));
        }
    return image.convertToFormat(QImage::Format_RGB32)
               .save(folder + u'/' + stem + QStringLiteral(".jpg"), "JPG", 95) &&
           mask.save(folder + u'/' + stem + QStringLiteral("_mask.png"));
}

QByteArray atlasPList(const QString& texture) {
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "  <key>frames</key>\n  <dict>\n";
    const char* names[] = {"heart.png", "leaf.png"};
    for (int i = 0; i < 2; ++i) {
        const QByteArray rect = "{{" + QByteArray::number(i * kFrameSize) + ",0},{" +
                                QByteArray::number(kFrameSize) + "," + QByteArray::number(kFrameSize) + "}}";
        text += QByteArray("    <key>") + names[i] + "</key>\n    <dict>\n      <key>frame</key><string>" + rect +
                "</string>\n      <key>offset</key><string>{0,0}</string>\n      <key>rotated</key><false/>\n"
                "      <key>sourceSize</key><string>{32,32}</string>\n    </dict>\n";
    }
    text +=
        "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
        "    <key>textureFileName</key><string>" +
        texture.toUtf8() + "</string>\n  </dict>\n</dict>\n</plist>\n";
    return text;
}

QByteArray particlePList(int emitterType, const QByteArray& textureKey, const QByteArray& textureValue) {
    const struct {
        const char* key;
        const char* type;
        const char* value;
    } keys[] = {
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
    };
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& k : keys)
        text += QByteArray("  <key>") + k.key + "</key><" + k.type + ">" + k.value + "</" + k.type + ">\n";
    text += "  <key>" + textureKey + "</key><string>" + textureValue + "</string>\n</dict>\n</plist>\n";
    return text;
}

QJsonObject frame(int index, double x, double y, double rotation, int alpha) {
    return QJsonObject{{"fi", index},    {"x", x},          {"y", y},
                       {"kX", rotation}, {"kY", -rotation}, {"cX", 1},
                       {"cY", 1},        {"dI", 0},         {"color", QJsonObject{{"a", alpha}}}};
}

QJsonObject movement(const char* name, int frames, bool loop) {
    const QJsonArray body{frame(0, 0, 0, 0, 255), frame(frames / 2, 40, 20, 0.5, 200),
                          frame(frames, 0, 0, 0, 255)};
    const QJsonArray glow{frame(0, 0, 0, 0, 255), frame(frames, 0, 0, 0, 255)};
    return QJsonObject{
        {"name", name},
        {"dr", frames},
        {"lp", loop},
        {"to", 0},
        {"drTW", frames},
        {"twE", 0},
        {"mov_bone_data", QJsonArray{QJsonObject{{"name", "body"}, {"dl", 0}, {"frame_data", body}},
                                     QJsonObject{{"name", "glow"}, {"dl", 0}, {"frame_data", glow}}}}};
}

QByteArray armatureDocument(const GiftSpec& spec) {
    const QString name = spec.name;
    const QJsonObject skin{{"x", 0}, {"y", 0}, {"cX", 1}, {"cY", 1}, {"kX", 0}, {"kY", 0}};
    const QJsonArray bones{
        QJsonObject{
            {"name", "body"},
            {"x", 200},
            {"y", -150},
            {"z", 1},
            {"display_data",
             QJsonArray{QJsonObject{{"name", "heart.png"}, {"displayType", 0}, {"skin_data", QJsonArray{skin}}},
                        QJsonObject{{"name", "leaf.png"}, {"displayType", 0}, {"skin_data", QJsonArray{skin}}}}}},
        QJsonObject{
            {"name", "glow"},
            {"parent", "body"},
            {"x", 0},
            {"y", 40},
            {"z", 2},
            {"display_data", QJsonArray{QJsonObject{{"displayType", 2}, {"plist", name + "_fire.plist"}},
                                        QJsonObject{{"displayType", 2}, {"plist", name + "_snow.plist"}}}}}};
    const QJsonObject document{
        {"content_scale", 1},
        {"armature_data", QJsonArray{QJsonObject{{"name", name}, {"version", 1.0}, {"bone_data", bones}}}},
        {"animation_data",
         QJsonArray{QJsonObject{{"name", name},
                                {"mov_data", QJsonArray{movement("Start", spec.frames, false),
                                                        movement("Loop", spec.frames / 2, true)}}}}},
        {"texture_data", QJsonArray{QJsonObject{{"name", "heart"},
                                                {"width", kFrameSize},
                                                {"height", kFrameSize},
                                                {"pX", 0.5},
                                                {"pY", 0.5},
                                                {"contour_data", QJsonArray{}}}}},
        {"config_file_path", QJsonArray{name + "_atlas.png", name + "_fire.plist", name + "_snow.plist"}},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

}  // namespace

QByteArray embeddedTexture(const QByteArray& pngBytes, bool gzip) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? kGzipWindow : kZlibWindow, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(pngBytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pngBytes.constData()));
    stream.avail_in = static_cast<uInt>(pngBytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out.toBase64() : QByteArray();
}

bool makeGift(const GiftSpec& spec, const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    const QString atlas = spec.name + QStringLiteral("_atlas");
    QImage spark(8, 8, QImage::Format_ARGB32);
    spark.fill(QColor(255, 255, 255, 200));
    return writeFile(folder + u'/' + spec.name + QStringLiteral(".json"), armatureDocument(spec)) &&
           writeTexture(folder, atlas, spec.jpegMask) &&
           writeFile(folder + u'/' + atlas + QStringLiteral(".plist"),
                     atlasPList(atlas + QStringLiteral(".png"))) &&
           spark.save(folder + QStringLiteral("/fire.png")) &&
           writeFile(folder + u'/' + spec.name + QStringLiteral("_fire.plist"),
                     particlePList(0, "textureFileName", "fire.png")) &&
           writeFile(folder + u'/' + spec.name + QStringLiteral("_snow.plist"),
                     particlePList(1, "textureImageData", embeddedTexture(png(spark), true)));
}

bool packSevenZip(const QString& folder, const QString& archivePath) {
    archive* a = archive_write_new();
    bool ok = archive_write_set_format_7zip(a) == ARCHIVE_OK &&
              archive_write_open_filename(a, QFile::encodeName(archivePath).constData()) == ARCHIVE_OK;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray body;
        if (info.isFile()) {
            QFile file(path);
            ok = file.open(QIODevice::ReadOnly);
            body = file.readAll();
        }
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, root.relativeFilePath(path).toUtf8().constData());
        archive_entry_set_filetype(entry, info.isDir() ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, info.isDir() ? 0755 : 0644);
        archive_entry_set_size(entry, body.size());
        ok = ok && archive_write_header(a, entry) == ARCHIVE_OK &&
             (body.isEmpty() ||
              archive_write_data(a, body.constData(), static_cast<size_t>(body.size())) == body.size());
        archive_entry_free(entry);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}
