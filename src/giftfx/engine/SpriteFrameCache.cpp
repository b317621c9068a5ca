/*
 * Turns atlas property lists into named frames plus a pixmap, and keeps the sheets by file name. A
 * load reads the list into a value tree, builds each frame by the rules of the format number, and
 * turns to the texture last, since its name comes from the same metadata. Unreadable frame keys
 * fall back to defaults instead of failing the load. Frames point back to their sheet, so a sheet
 * has to stay at its address while its frames are in use; the cache therefore holds sheets through
 * unique_ptr.
 */
#include "giftfx/engine/SpriteFrameCache.h"

#include "giftfx/engine/Geometry.h"
#include "giftfx/engine/Numbers.h"
#include "giftfx/engine/PListReader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QVariantMap>

#include <climits>

namespace {

// A whole-number key: an integer, a real as the integer nearest to it, or a
// text holding a whole number; anything else 0.
int wholeNumber(const QVariant& value) {
    // The cast is needed because QVariant::Type has no enumerator for float, the type the property
    // list reader stores for a real. A real of 2.6 gives 3, the text " 12 " gives 12 and "12px"
    // gives 0.
    switch (static_cast<QMetaType::Type>(value.type())) {
        case QMetaType::Int: return value.toInt();
        case QMetaType::Float:
        case QMetaType::Double: return nearestInt(value.toDouble());
        case QMetaType::QString: {
            int number = 0;
            parseWholeNumber(value.toString(), &number);
            return number;
        }
        default: return 0;
    }
}

// A geometry key's text as 8-bit text (empty when it is not a text).
std::string geometryText(const QVariant& value) {
    return value.type() == QVariant::String ? value.toString().toStdString() : std::string();
}

// A truth-value key: property lists carry "true" and "false" texts.
bool truthValue(const QVariant& value) {
    // QVariant turns the texts "false" and "0" and an empty text into false and other texts into
    // true. Numbers do not count here: an integer 1 gives false.
    if (value.type() == QVariant::Bool || value.type() == QVariant::String)
        return value.toBool();
    return false;
}

// Negating INT_MIN would overflow, so it maps to INT_MAX.
int magnitude(int v) { return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v); }

// Whether a texture name names a file inside the atlas's folder: not absolute
// and without a ".." step.
bool staysInsideFolder(const QString& name) {
    // Either slash counts as absolute on every platform, and so does a colon in second place, as
    // in a drive letter.
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() > 1 && name[1] == u':'))
        return false;
    // Whole steps are compared, so "a..b.png" passes while "a/../b.png" does not.
    const QStringList steps = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return !steps.contains(QStringLiteral(".."));
}

SpriteFrame buildFrame(int format, const QVariantMap& keys) {
    SpriteFrame frame;
    if (format == kAtlasFormatNumbers) {
        frame.rect = makeRect(
            wholeNumber(keys.value(QStringLiteral("x"))), wholeNumber(keys.value(QStringLiteral("y"))),
            wholeNumber(keys.value(QStringLiteral("width"))), wholeNumber(keys.value(QStringLiteral("height"))));
        frame.offset = QPoint(wholeNumber(keys.value(QStringLiteral("offsetX"))),
                              wholeNumber(keys.value(QStringLiteral("offsetY"))));
        const int w = wholeNumber(keys.value(QStringLiteral("originalWidth")));
        const int h = wholeNumber(keys.value(QStringLiteral("originalHeight")));
        if (w == 0 || h == 0)
            qDebug() << "WARNING: originalWidth/Height not found on the SpriteFrame. AnchorPoint won't work "
                        "as expected. Regenrate the .plist";
        // The size may be given with negative numbers here; -64 by 32 is stored as 64 by 32.
        frame.sourceSize = QSize(magnitude(w), magnitude(h));
    } else if (format == kAtlasFormatSprite) {
        const QRect textureRect = parseRect(geometryText(keys.value(QStringLiteral("textureRect"))));
        const QSize size = parseSize(geometryText(keys.value(QStringLiteral("spriteSize"))));
        // Only the position is taken from textureRect; the size comes from spriteSize, even where
        // the two texts disagree.
        frame.rect = makeRect(textureRect.x(), textureRect.y(), size.width(), size.height());
        frame.offset = parsePoint(geometryText(keys.value(QStringLiteral("spriteOffset"))));
        frame.sourceSize = parseSize(geometryText(keys.value(QStringLiteral("spriteSourceSize"))));
        frame.rotated = truthValue(keys.value(QStringLiteral("textureRotated")));
    } else {
        frame.rect = parseRect(geometryText(keys.value(QStringLiteral("frame"))));
        frame.offset = parsePoint(geometryText(keys.value(QStringLiteral("offset"))));
        frame.sourceSize = parseSize(geometryText(keys.value(QStringLiteral("sourceSize"))));
        // Formats 1 and 2 share this branch, and a rotated key in a format 1 atlas is ignored.
        frame.rotated = format == kAtlasFormatRotated && truthValue(keys.value(QStringLiteral("rotated")));
    }
    return frame;
}

// Writes stem.jpg with the grey levels of stem_mask.png as alpha to
// `texturePath`; a failed step is passed over.
void composeTexture(const QString& texturePath) {
    // Only the last suffix is cut: "gift.v2.png" is composed from "gift.v2.jpg" and
    // "gift.v2_mask.png".
    const QString stem = texturePath.left(texturePath.lastIndexOf(u'.'));
    QImage colour(stem + QStringLiteral(".jpg"));
    const QImage mask(stem + QStringLiteral("_mask.png"));
    // The conversion gives the image an alpha channel to hold the mask, as a JPEG has none.
    colour = colour.convertToFormat(QImage::Format_ARGB32);
    colour.setAlphaChannel(mask);
    colour.save(texturePath);
}

}  // namespace

bool SpriteSheet::load(const QString& path) {
    if (path.isEmpty())
        return false;
    // A backslash takes precedence: the path is cut at a forward slash only when it holds no
    // backslash at all. The folder keeps its separator, so the texture name can be appended
    // directly.
    int cut = path.lastIndexOf(u'\\');
    if (cut < 0)
        cut = path.lastIndexOf(u'/');
    const QString folder = cut < 0 ? QString() : path.left(cut + 1);
    if (cut >= 0)
        name_ = path.mid(cut + 1);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "open file error:" << path;
        return false;
    }
    PListReader reader;
    // The result is not consulted. After a malformed document the reader still hands over the
    // top-level values it completed, and the checks below decide whether the load succeeds.
    reader.read(&file);
    file.close();
    addFramesFromDictionary(reader.data());

    // The name comes from the document, so it is checked before it is joined to the folder and
    // used to read or write a file.
    if (!staysInsideFolder(textureFileName_)) {
        qDebug() << "texture outside the atlas folder:" << textureFileName_;
        return false;
    }
    const QString texturePath = folder + textureFileName_;
    // Composing happens only while the texture file is missing; once it has been saved, later
    // loads use it directly.
    if (!QFile::exists(texturePath) && texturePath.contains(u'.'))
        composeTexture(texturePath);
    return pixmap_.load(texturePath);
}

void SpriteSheet::addFramesFromDictionary(const QVariantList& values) {
    // Only the first top-level value is used, and it has to be a dict.
    if (values.isEmpty() || values.first().type() != QVariant::Map)
        return;
    const QVariantMap top = values.first().toMap();
    int format = kAtlasFormatNumbers;
    const auto metadata = top.find(QStringLiteral("metadata"));
    if (metadata != top.end()) {
        const QVariantMap meta = metadata->toMap();
        // Metadata without a format key gives 0, the same as an atlas without metadata.
        format = wholeNumber(meta.value(QStringLiteral("format")));
        textureFileName_ = meta.value(QStringLiteral("textureFileName")).toString();
    }
    // The texture name has been taken over by now, so an unsupported format gives a sheet without
    // frames whose texture can still load.
    if (format < kAtlasFormatNumbers || format > kAtlasFormatLast) {
        qDebug() << "format is not supported for addImageWithDictionary:textureFilename:";
        return;
    }
    const QVariantMap frames = top.value(QStringLiteral("frames")).toMap();
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        SpriteFrame frame = buildFrame(format, it.value().toMap());
        frame.name = it.key();
        frame.sheet = this;
        frames_.insert(it.key(), frame);
    }
}

const SpriteFrame* SpriteSheet::frame(const QString& frameName) const {
    // The pointer leads into the map itself, so no copy of the frame is made.
    const auto it = frames_.find(frameName);
    return it == frames_.end() ? nullptr : &it.value();
}

SpriteFrameCache* SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    // A static initialiser runs once, so the cleanup is registered at most once, and only if the
    // application exists at the first call. The lambdas can use `cache` without capturing it
    // because it is static.
    static const bool clearedWithTheApplication = [] {
        // Pixmaps go before the application that made them.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { cache.clear(); });
        return true;
    }();
    (void)clearedWithTheApplication;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const QString& path) {
    // The sheet is completed before it is registered, so a failed load leaves a sheet already held
    // under that name untouched.
    auto sheet = std::make_unique<SpriteSheet>();
    if (!sheet->load(path))
        return false;
    const QString name = sheet->name();
    textureNames_.insert(name, sheet->textureFileName());
    // Assigning deletes a previous sheet of this name, and pointers to it or its frames end with
    // it.
    sheets_[name] = std::move(sheet);
    return true;
}

SpriteSheet* SpriteFrameCache::sheet(const QString& sheetName) const {
    const auto it = sheets_.find(sheetName);
    return it == sheets_.end() ? nullptr : it->second.get();
}

SpriteSheet* SpriteFrameCache::createSheet(const QString& sheetName) {
    // Indexing creates an empty slot for an unknown name; a name already registered gets its
    // existing sheet back unchanged.
    auto& slot = sheets_[sheetName];
    if (!slot)
        slot = std::make_unique<SpriteSheet>(sheetName);
    return slot.get();
}

void SpriteFrameCache::clear() {
    sheets_.clear();
    textureNames_.clear();
}
