/*
 * Turns the JSON text of an armature document into shared records and files them by name in the
 * ArmatureDataStore. loadDocument() reads armatures, then animations, then textures, and last
 * registers the listed atlases with the SpriteFrameCache. The load context carries the position
 * scale, the document version and the base folder between these steps, so their order matters:
 * tracks are interpreted by the version the last armature left. Missing or wrongly typed fields
 * become fallback values, not errors.
 */
#include "giftfx/engine/ArmatureDataReader.h"

#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/Numbers.h"
#include "giftfx/engine/SpriteFrameCache.h"

#include <QDebug>
#include <QFile>

std::unique_ptr<ArmatureDataReader> ArmatureDataReader::instance_;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kTwoPi = 6.2831855f;
// Documents below this version give key frames durations instead of frame
// indices.
constexpr float kFrameIndexVersion = 0.3f;
// Documents below this version store skews that jump across +-pi.
constexpr float kUnwrappedSkewVersion = 1.0f;

// An exact comparison without conversion: the getters below treat the text "3" as no number and
// the number 1 as no truth value.
bool isType(const QVariant& value, QMetaType::Type type) {
    return static_cast<QMetaType::Type>(value.type()) == type;
}

// The folder of a path: up to and including its last backslash, else its
// last "/"; empty without either.
std::string folderOf(const std::string& path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// An atlas entry of "config_file_path" as text: numbers in decimal, truth
// values as "true"/"false", lists and objects empty.
QString entryText(const QVariant& value) {
    if (isType(value, QMetaType::QVariantList) || isType(value, QMetaType::QVariantMap))
        return QString();
    return value.toString();
}

// While inferTweenAlpha() makes its first pass, hasColor still means that the document itself gave
// the frame a colour.
bool isColouredTween(const FrameData& f) { return f.isTween && f.hasColor; }

}  // namespace

// Built on first use. After release() the next call builds a new reader, so a pointer must not be
// kept across release().
ArmatureDataReader* ArmatureDataReader::instance() {
    if (!instance_)
        instance_ = std::make_unique<ArmatureDataReader>();
    return instance_.get();
}

void ArmatureDataReader::release() { instance_.reset(); }

// A file that cannot be opened is only logged: store and context stay as they were, and the caller
// is not told.
void ArmatureDataReader::loadFile(const std::string& path, ArmatureLoadContext& context) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "open file error - " << path.c_str();
        return;
    }
    loadDocument(file.readAll(), path, context);
}

void ArmatureDataReader::loadDocument(const QByteArray& bytes, const std::string& path,
                                      ArmatureLoadContext& context) {
    // The text ends at the first NUL byte, if there is one; bytes after it never reach the parser.
    const int nul = bytes.indexOf('\0');
    const QVariantMap tree = parseJson(QString::fromUtf8(bytes.constData(), nul < 0 ? bytes.size() : nul));
    ArmatureDataStore* store = ArmatureDataStore::instance();

    // Must be set before any record is read, because readNodeTransform() and readDisplay()
    // multiply positions by it.
    context.contentScale = getFloat(tree, "content_scale", 1.f);

    // Textures are filed under the last armature of the document: with armatures A and B, all of
    // them go to B; with no armature, the name is empty.
    std::string lastArmature;
    // An element that is not an object becomes an empty map here, so it still yields a record,
    // with an empty name and fallback values.
    for (const QVariant& element : getList(tree, "armature_data")) {
        const SharedHandle<ArmatureData> armature = readArmature(element.toMap(), context);
        lastArmature = armature->name;
        store->addArmature(armature->name, armature);
    }
    for (const QVariant& element : getList(tree, "animation_data")) {
        const SharedHandle<AnimationData> animation = readAnimation(element.toMap(), context);
        store->addAnimation(animation->name, animation);
    }
    for (const QVariant& element : getList(tree, "texture_data")) {
        const SharedHandle<TextureData> texture = readTexture(element.toMap());
        store->addTexture(lastArmature, texture->name, texture);
    }

    // Particle displays read above joined the folder the previous document left.
    const std::string folder = folderOf(path);
    // A path without a folder keeps the previous baseFolder, but the atlas paths below use the
    // local, then empty, `folder`.
    if (!folder.empty())
        context.baseFolder = folder;

    for (const QVariant& element : getList(tree, "config_file_path")) {
        const std::string text = entryText(element).toStdString();
        // An empty entry ends the whole list instead of being skipped: of "a.png", "" and "b.png",
        // only the first is registered.
        if (text.empty())
            return;
        // "hero.png" becomes "hero.plist", and so does a plain "hero".
        const std::string atlas = nameWithoutExtension(text) + ".plist";
        const std::string fullPath = folder + atlas;
        context.atlasList.push_back(atlas);
        context.atlasPaths.emplace(atlas, fullPath);
        // Called for repeated entries too, with this document's path even if atlasPaths kept an
        // older one.
        SpriteFrameCache::instance()->addSpriteFramesWithFile(QString::fromStdString(fullPath));
    }
}

SharedHandle<ArmatureData> ArmatureDataReader::readArmature(const QVariantMap& object,
                                                            ArmatureLoadContext& context) {
    auto armature = SharedHandle<ArmatureData>::make();
    armature->name = getString(object, "name");
    armature->dataVersion = getFloat(object, "version", 0.1f);
    // readMovementBone() and readFrame() choose the document format by this value. With several
    // armatures the last one's version holds for all animations; a document without armatures uses
    // the version left by the one before.
    context.documentVersion = armature->dataVersion;
    for (const QVariant& element : getList(object, "bone_data"))
        armature->addBone(readBone(element.toMap(), context));
    return armature;
}

void ArmatureDataReader::readNodeTransform(const QVariantMap& object, BaseData& node,
                                           const ArmatureLoadContext& context) {
    // Only positions take the content scale: x 40 with content_scale 0.5 is stored as 20, while
    // skews and scales stay as written.
    node.x = getFloat(object, "x", 0.f) * context.contentScale;
    node.y = getFloat(object, "y", 0.f) * context.contentScale;
    node.z = getInt(object, "z", 0);
    node.xSkew = getFloat(object, "kX", 0.f);
    node.ySkew = getFloat(object, "kY", 0.f);
    node.xScale = getFloat(object, "cX", 1.f);
    node.yScale = getFloat(object, "cY", 1.f);
    const QVariantMap color = object.value(QStringLiteral("color")).toMap();
    // Without a colour the record keeps hasColor false, which inferTweenAlpha() relies on. A
    // partial colour is filled up with 255: an object with only "a" 128 gives half-transparent
    // white.
    if (!color.isEmpty()) {
        node.alpha = getInt(color, "a", 255);
        node.red = getInt(color, "r", 255);
        node.green = getInt(color, "g", 255);
        node.blue = getInt(color, "b", 255);
        node.hasColor = true;
    }
}

SharedHandle<BoneData> ArmatureDataReader::readBone(const QVariantMap& object, ArmatureLoadContext& context) {
    auto bone = SharedHandle<BoneData>::make();
    bone->init();
    readNodeTransform(object, *bone, context);
    bone->name = getString(object, "name");
    bone->parentName = getString(object, "parent");
    // The order must be kept, since a key frame's displayIndex counts into this list.
    for (const QVariant& element : getList(object, "display_data"))
        bone->addDisplay(readDisplay(element.toMap(), context));
    return bone;
}

SharedHandle<DisplayData> ArmatureDataReader::readDisplay(const QVariantMap& object,
                                                          ArmatureLoadContext& context) {
    // A missing type and any number other than the two tested below, kDisplayNone included, end up
    // as a sprite display.
    const int type = getInt(object, "displayType", kDisplaySprite);
    if (type == kDisplayArmature) {
        auto display = SharedHandle<ArmatureDisplayData>::make();
        display->displayName = getString(object, "name");
        return display;
    }
    if (type == kDisplayParticle) {
        auto display = SharedHandle<ParticleDisplayData>::make();
        display->displayName = context.baseFolder + getString(object, "plist");
        return display;
    }
    auto display = SharedHandle<SpriteDisplayData>::make();
    display->displayName = getString(object, "name");
    const QVariantList skins = getList(object, "skin_data");
    // Only the first skin entry is used; without one the skin keeps the defaults of BaseData.
    if (!skins.isEmpty()) {
        const QVariantMap skin = skins.first().toMap();
        display->skin.x = getFloat(skin, "x", 0.f) * context.contentScale;
        display->skin.y = getFloat(skin, "y", 0.f) * context.contentScale;
        display->skin.xScale = getFloat(skin, "cX", 1.f);
        display->skin.yScale = getFloat(skin, "cY", 1.f);
        display->skin.xSkew = getFloat(skin, "kX", 1.f);
        display->skin.ySkew = getFloat(skin, "kY", 1.f);
    }
    return display;
}

SharedHandle<AnimationData> ArmatureDataReader::readAnimation(const QVariantMap& object,
                                                              ArmatureLoadContext& context) {
    auto animation = SharedHandle<AnimationData>::make();
    animation->name = getString(object, "name");
    for (const QVariant& element : getList(object, "mov_data"))
        animation->addMovement(readMovement(element.toMap(), context));
    return animation;
}

SharedHandle<MovementData> ArmatureDataReader::readMovement(const QVariantMap& object,
                                                            ArmatureLoadContext& context) {
    auto movement = SharedHandle<MovementData>::make();
    movement->name = getString(object, "name");
    movement->loop = getBool(object, "lp", true);
    movement->durationTween = getInt(object, "drTW", 0);
    movement->durationTo = getInt(object, "to", 0);
    movement->duration = getInt(object, "dr", 0);
    // "sc" counts only together with "dr": "sc" 2 alone gives 1, with "dr" 10 beside it gives 2.
    movement->scale = object.contains(QStringLiteral("dr")) ? getFloat(object, "sc", 1.f) : 1.f;
    movement->tweenEasing = getInt(object, "twE", 0);
    for (const QVariant& element : getList(object, "mov_bone_data"))
        movement->addMovementBone(readMovementBone(element.toMap(), context));
    return movement;
}

SharedHandle<MovementBoneData> ArmatureDataReader::readMovementBone(const QVariantMap& object,
                                                                    ArmatureLoadContext& context) {
    auto track = SharedHandle<MovementBoneData>::make();
    track->init();
    track->delay = getFloat(object, "dl", 0.f);
    track->name = getString(object, "name");
    const bool oldDocument = context.documentVersion < kFrameIndexVersion;

    std::vector<SharedHandle<FrameData>>& frames = track->frames;
    if (object.contains(QStringLiteral("frame_data"))) {
        for (const QVariant& element : getList(object, "frame_data")) {
            const SharedHandle<FrameData> frame = readFrame(element.toMap(), context);
            track->addFrame(frame);
            if (oldDocument) {
                // Old documents give only durations, so a frame starts at the sum of those before
                // it: durations 5, 3 and 4 give indices 0, 5 and 8 and a track duration of 12.
                frame->frameIndex = truncatedInt(track->duration);
                track->duration += static_cast<float>(frame->duration);
            }
        }
        // Needs the complete list, since a frame's alpha depends on the frames on both sides of
        // it.
        inferTweenAlpha(frames);
    }

    if (context.documentVersion < kUnwrappedSkewVersion) {
        // Goes from the last frame to the first, so each frame is matched to a successor that is
        // already corrected; the last frame itself never changes. Tracks with fewer than two
        // frames skip the loop.
        for (size_t m = frames.size(); m-- > 1;) {
            FrameData& later = *frames[m];
            FrameData& earlier = *frames[m - 1];
            for (auto skew : {&BaseData::xSkew, &BaseData::ySkew}) {
                const float difference = later.*skew - earlier.*skew;
                // Moves the earlier skew by one full turn so that the tween takes the short way:
                // earlier 3 and later -3 differ by -6, so the earlier one becomes about -3.283 and
                // the difference about 0.283.
                if (difference < -kPi || difference > kPi)
                    earlier.*skew += difference < 0 ? -kTwoPi : kTwoPi;
            }
        }
    }

    // An old track gets a closing frame at its total duration, index 12 in the example of
    // durations 5, 3 and 4, so the last key frame's time is covered. It is added after the alpha
    // and skew passes and so copies final values; copy() leaves out isTween and event, which keep
    // their defaults of true and empty.
    if (oldDocument && !frames.empty()) {
        auto last = SharedHandle<FrameData>::make();
        last->copy(*frames.back());
        last->frameIndex = truncatedInt(track->duration);
        track->addFrame(last);
    }
    return track;
}

SharedHandle<FrameData> ArmatureDataReader::readFrame(const QVariantMap& object, ArmatureLoadContext& context) {
    auto frame = SharedHandle<FrameData>::make();
    readNodeTransform(object, *frame, context);
    frame->tweenEasing = getInt(object, "twE", 0);
    frame->displayIndex = getInt(object, "dI", 0);
    frame->isTween = getBool(object, "tweenFrame", true);
    frame->event = getString(object, "evt");
    // Old documents get their frameIndex later, in readMovementBone(); newer ones carry it
    // themselves and keep the default duration of 1.
    if (context.documentVersion < kFrameIndexVersion)
        frame->duration = getInt(object, "dr", 1);
    else
        frame->frameIndex = getInt(object, "fi", 0);
    // Each element yields exactly one parameter, so later ones keep their position: 0.5, "0.25",
    // true and null become 0.5, 0.25, 1 and 0. Text that is no number also gives 0.
    for (const QVariant& element : getList(object, "twEP")) {
        if (isType(element, QMetaType::Double))
            frame->easingParams.push_back(static_cast<float>(element.toDouble()));
        else if (isType(element, QMetaType::QString))
            frame->easingParams.push_back(element.toString().toFloat());
        else if (isType(element, QMetaType::Bool))
            frame->easingParams.push_back(element.toBool() ? 1.f : 0.f);
        else
            frame->easingParams.push_back(0.f);
    }
    return frame;
}

SharedHandle<TextureData> ArmatureDataReader::readTexture(const QVariantMap& object) {
    auto texture = SharedHandle<TextureData>::make();
    texture->init();
    texture->name = getString(object, "name");
    texture->width = getFloat(object, "width", 0.f);
    texture->height = getFloat(object, "height", 0.f);
    // A missing anchor gives 0 here, not the 0.5 that a new TextureData starts with.
    texture->pivotX = getFloat(object, "pX", 0.f);
    texture->pivotY = getFloat(object, "pY", 0.f);
    for (const QVariant& element : getList(object, "contour_data"))
        texture->addContour(readContour(element.toMap()));
    return texture;
}

SharedHandle<ContourData> ArmatureDataReader::readContour(const QVariantMap& object) {
    auto contour = SharedHandle<ContourData>::make();
    contour->init();
    // "vertex" holds one point object or an array of them.
    const QVariant vertex = object.value(QStringLiteral("vertex"));
    const QVariantList points =
        isType(vertex, QMetaType::QVariantMap) ? QVariantList{vertex} : getList(object, "vertex");
    for (const QVariant& point : points) {
        const QVariantMap keys = point.toMap();
        // Vertices are stored as written; the content scale is not applied to them.
        contour->addVertex(QPointF(getFloat(keys, "x", 0.f), getFloat(keys, "y", 0.f)));
    }
    return contour;
}

// Gives tween frames without a colour of their own an alpha guessed from up to two frames before
// and one after, then marks all tween frames as coloured. Red, green and blue are not touched.
// Frames that do not tween keep what the document gave them.
void ArmatureDataReader::inferTweenAlpha(const std::vector<SharedHandle<FrameData>>& frames) {
    const size_t n = frames.size();
    for (size_t i = 0; i < n; ++i) {
        FrameData& p = *frames[i];
        if (!p.isTween || p.hasColor)
            continue;
        const FrameData* prev = i >= 1 ? frames[i - 1].get() : nullptr;
        const FrameData* prev2 = i >= 2 ? frames[i - 2].get() : nullptr;
        // Looked up from the second frame on, so a first frame without colour keeps its alpha of
        // 255.
        const FrameData* next = i >= 1 && i + 1 < n ? frames[i + 1].get() : nullptr;
        const bool nextColoured = next && isColouredTween(*next);
        const bool prev2Coloured = prev2 && isColouredTween(*prev2);

        if (prev && isColouredTween(*prev)) {
            // After a fully transparent frame, alpha stays 0 if the next frame is coloured and
            // otherwise goes to 255.
            if (prev->alpha == 0)
                p.alpha = nextColoured ? 0 : 255;
            else if (prev->alpha == 255)
                p.alpha = nextColoured ? 255 : (prev2Coloured ? (prev2->alpha == 255 ? 0 : 255) : 255);
            else if (prev2Coloured)
                p.alpha = prev2->alpha < prev->alpha ? 255 : (prev2->alpha > prev->alpha ? 0 : prev->alpha);
            else
                p.alpha = 255;
        } else if (nextColoured) {
            // With only the next frame coloured, this one takes the opposite end: 0 ahead gives
            // 255, anything above 0 gives 0.
            if (next->alpha == 0)
                p.alpha = 255;
            else if (next->alpha > 0)
                p.alpha = 0;
        } else if (prev) {
            // The previous alpha may itself have been inferred a step earlier, so a value can pass
            // along a run of uncoloured frames.
            p.alpha = prev->alpha;
        }
    }
    // Kept apart from the loop above: setting the flag there would make inferred frames count as
    // coloured by the document for the frames after them.
    for (const SharedHandle<FrameData>& frame : frames) {
        if (frame->isTween)
            frame->hasColor = true;
    }
}

// A missing key gives an invalid QVariant, which fails the type test like a wrong type does; a
// number stored under the key gives an empty string.
std::string ArmatureDataReader::getString(const QVariantMap& object, const char* key) {
    const QVariant value = object.value(QLatin1String(key));
    return isType(value, QMetaType::QString) ? value.toString().toStdString() : std::string();
}

bool ArmatureDataReader::getBool(const QVariantMap& object, const char* key, bool fallback) {
    const QVariant value = object.value(QLatin1String(key));
    return isType(value, QMetaType::Bool) ? value.toBool() : fallback;
}

float ArmatureDataReader::getFloat(const QVariantMap& object, const char* key, float fallback) {
    const QVariant value = object.value(QLatin1String(key));
    return isType(value, QMetaType::Double) ? static_cast<float>(value.toDouble()) : fallback;
}

int ArmatureDataReader::getInt(const QVariantMap& object, const char* key, int fallback) {
    const QVariant value = object.value(QLatin1String(key));
    return isType(value, QMetaType::Double) ? nearestInt(value.toDouble()) : fallback;
}

// Anything but a list gives an empty one, so the readers' loops simply do not run. A single object
// is not wrapped, which is why readContour() does that itself.
QVariantList ArmatureDataReader::getList(const QVariantMap& object, const char* key) {
    const QVariant value = object.value(QLatin1String(key));
    return isType(value, QMetaType::QVariantList) ? value.toList() : QVariantList();
}
