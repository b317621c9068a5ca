// Reader of armature documents (JSON): fills the records of ArmatureData.h,
// hands armatures, animations and textures to the ArmatureDataStore, loads
// the listed atlases into the SpriteFrameCache and leaves the atlas names and
// paths in the caller's ArmatureLoadContext. Old documents (version below 0.3
// and below 1.0) are converted as they are read, and the alpha of tween
// frames without colour is inferred from their neighbours.
//
// Thread contract: GUI thread only.
#pragma once

#include "giftfx/engine/ArmatureData.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

class ArmatureDataReader {
public:
    // The process-wide reader, created on first use.
    static ArmatureDataReader* instance();
    static void release();

    // Reads the document at `path` (8-bit text) into the store, the cache and
    // `context`. An unreadable file leaves everything unchanged.
    void loadFile(const std::string& path, ArmatureLoadContext& context);
    // loadFile's work on the bytes of a document read from `path`.
    void loadDocument(const QByteArray& bytes, const std::string& path, ArmatureLoadContext& context);

    // JSON text to value tree: the members of the top object, or an empty map
    // for anything else. Numbers become doubles; truth values inside arrays
    // are dropped.
    static QVariantMap parseJson(const QString& text);
    // Value tree to compact JSON text (the mirror of parseJson).
    static QString toJson(const QVariantMap& tree);

    SharedHandle<ArmatureData> readArmature(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<BoneData> readBone(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<DisplayData> readDisplay(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<AnimationData> readAnimation(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<MovementData> readMovement(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<MovementBoneData> readMovementBone(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<FrameData> readFrame(const QVariantMap& object, ArmatureLoadContext& context);
    SharedHandle<TextureData> readTexture(const QVariantMap& object);
    SharedHandle<ContourData> readContour(const QVariantMap& object);
    // The node keys into the BaseData part of `node`.
    void readNodeTransform(const QVariantMap& object, BaseData& node, const ArmatureLoadContext& context);
    // Sets the alpha of tween frames without colour from their neighbours,
    // then gives every tween frame colour.
    static void inferTweenAlpha(const std::vector<SharedHandle<FrameData>>& frames);

    // Typed lookups: a value of another kind counts as missing.
    static std::string getString(const QVariantMap& object, const char* key);
    static bool getBool(const QVariantMap& object, const char* key, bool fallback);
    static float getFloat(const QVariantMap& object, const char* key, float fallback);
    // The integer nearest to the number.
    static int getInt(const QVariantMap& object, const char* key, int fallback);
    static QVariantList getList(const QVariantMap& object, const char* key);

    // Arrays and objects nested deeper than this make a document malformed.
    static constexpr int kMaxNesting = 256;

private:
    static std::unique_ptr<ArmatureDataReader> instance_;
};
