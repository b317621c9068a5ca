// The records of one armature document after reading: bones with their
// displays, animations with their movements and key-frame tracks, texture
// pieces with their contours, and the load context of one playing item.
// Positions are pixels, angles radians, durations and frame indices animation
// frames, colour channels 0 to 255. Texts are 8-bit (UTF-8), compared byte by
// byte. Every container holds its records through SharedHandles.
//
// Thread contract: GUI thread only (the handles' counters alone are atomic).
#pragma once

#include "giftfx/engine/SharedHandle.h"

#include <QColor>
#include <QPointF>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Transform and colour of a bone's rest pose, a key frame or a skin.
class BaseData {
public:
    BaseData() = default;
    virtual ~BaseData() = default;
    BaseData(const BaseData&) = default;
    BaseData& operator=(const BaseData&) = default;

    // Copies the thirteen fields below.
    virtual void copy(const BaseData& other);
    // Turns this record into `to` minus `from`, as the playback's tween needs:
    // colour only when one of the three records has colour; with `limit` the
    // skew differences are brought once into -pi..pi; the whole turns of
    // `to`'s tweenRotation are added to xSkew and taken from ySkew.
    virtual void subtract(const BaseData& from, const BaseData& to, bool limit);
    virtual void setColor(const QColor& color);
    virtual QColor getColor() const;

    float x = 0.f;
    float y = 0.f;
    int32_t z = 0;
    float xSkew = 0.f;
    float ySkew = 0.f;
    float xScale = 1.f;
    float yScale = 1.f;
    float tweenRotation = 0.f;
    bool hasColor = false;
    int32_t alpha = 255;
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;
};

// What a bone shows: kDisplaySprite an atlas picture, kDisplayArmature a
// nested armature, kDisplayParticle a particle effect; a plain DisplayData
// carries kDisplayNone.
enum DisplayType : int32_t {
    kDisplaySprite = 0,
    kDisplayArmature = 1,
    kDisplayParticle = 2,
    kDisplayNone = 3,
};

class DisplayData {
public:
    DisplayData() = default;
    virtual ~DisplayData() = default;
    // Copies displayName and displayType.
    virtual void copy(const DisplayData& other);

    int32_t displayType = kDisplayNone;
    // The atlas frame name, the armature name or the particle list path.
    std::string displayName;

protected:
    explicit DisplayData(int32_t type) : displayType(type) {}
};

class SpriteDisplayData : public DisplayData {
public:
    SpriteDisplayData() : DisplayData(kDisplaySprite) {}
    // Also copies the skin when `other` is a sprite display.
    void copy(const DisplayData& other) override;

    // The picture's transform relative to its bone.
    BaseData skin;
};

class ArmatureDisplayData : public DisplayData {
public:
    ArmatureDisplayData() : DisplayData(kDisplayArmature) {}
};

class ParticleDisplayData : public DisplayData {
public:
    ParticleDisplayData() : DisplayData(kDisplayParticle) {}
};

// A bone; its BaseData part is the rest transform.
class BoneData : public BaseData {
public:
    virtual bool init() { return true; }
    void addDisplay(const SharedHandle<DisplayData>& display) { displays.push_back(display); }
    // The display at a valid index.
    const SharedHandle<DisplayData>& display(int index) const { return displays[static_cast<size_t>(index)]; }

    std::string name;
    // Empty: the bone hangs from the armature itself.
    std::string parentName;
    std::vector<SharedHandle<DisplayData>> displays;
};

// A key frame; its BaseData part is the frame's transform and colour.
class FrameData : public BaseData {
public:
    // Also copies duration, displayIndex, tweenEasing and easingParams when
    // `other` is a key frame; frameIndex, isTween and event stay.
    void copy(const BaseData& other) override;

    int32_t frameIndex = 0;
    int32_t duration = 1;
    int32_t tweenEasing = 0;
    std::vector<float> easingParams;
    bool isTween = true;
    // Index into the bone's displays; negative shows none.
    int32_t displayIndex = 0;
    std::string event;
};

class ArmatureData {
public:
    // Keeps the bone already stored under the name.
    void addBone(const SharedHandle<BoneData>& bone) { bones.emplace(bone->name, bone); }
    SharedHandle<BoneData> bone(const std::string& boneName) const;

    std::string name;
    std::map<std::string, SharedHandle<BoneData>> bones;
    float dataVersion = 0.1f;
};

// One bone's track in a movement.
class MovementBoneData {
public:
    virtual ~MovementBoneData() = default;
    virtual bool init() { return true; }
    void addFrame(const SharedHandle<FrameData>& frame) { frames.push_back(frame); }
    const SharedHandle<FrameData>& frame(int index) const { return frames[static_cast<size_t>(index)]; }

    float delay = 0.f;
    float scale = 1.f;
    // Sum of the key frames' durations in old documents.
    float duration = 0.f;
    std::string name;
    std::vector<SharedHandle<FrameData>> frames;
};

class MovementData {
public:
    // Keeps the track already stored under the name.
    void addMovementBone(const SharedHandle<MovementBoneData>& track) {
        movementBones.emplace(track->name, track);
    }
    SharedHandle<MovementBoneData> movementBone(const std::string& boneName) const;

    std::string name;
    int32_t duration = 0;
    float scale = 1.f;
    int32_t durationTo = 0;
    int32_t durationTween = 0;
    bool loop = true;
    int32_t tweenEasing = 0;
    std::map<std::string, SharedHandle<MovementBoneData>> movementBones;
};

class AnimationData {
public:
    // Keeps the movement already stored under the name, but lists the name
    // again.
    void addMovement(const SharedHandle<MovementData>& movement);
    SharedHandle<MovementData> movement(const std::string& movementName) const;
    int movementCount() const { return static_cast<int>(movements.size()); }

    std::string name;
    std::map<std::string, SharedHandle<MovementData>> movements;
    std::vector<std::string> movementNames;
};

class ContourData {
public:
    virtual ~ContourData() = default;
    virtual bool init() { return true; }
    virtual void addVertex(const QPointF& point) { vertices.push_back(point); }

    std::vector<QPointF> vertices;
};

// A piece of texture with its anchor.
class TextureData {
public:
    virtual ~TextureData() = default;
    virtual bool init() { return true; }
    void addContour(const SharedHandle<ContourData>& contour) { contours.push_back(contour); }
    const SharedHandle<ContourData>& contour(int index) const { return contours[static_cast<size_t>(index)]; }

    float height = 0.f;
    float width = 0.f;
    // Anchor as a fraction of the width and of the height.
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    std::vector<SharedHandle<ContourData>> contours;
};

// What one playing item keeps while its armature documents are read.
struct ArmatureLoadContext {
    // Atlas names (each ending in ".plist") in document order, duplicates kept.
    std::vector<std::string> atlasList;
    // Atlas name to full path; an entry already present stays.
    std::map<std::string, std::string> atlasPaths;
    // Position scale of the last document read.
    float contentScale = 0.f;
    // Folder of the last document loaded, ending in its separator.
    std::string baseFolder;
    // "version" of the last armature read; 0 (an old document) until then.
    float documentVersion = 0.f;
};

// The record stored under `name` in a by-name table, or an empty handle.
template <class Table>
typename Table::mapped_type findRecord(const Table& table, const std::string& name) {
    const auto it = table.find(name);
    return it == table.end() ? typename Table::mapped_type() : it->second;
}

// `text` without everything from its last "."; unchanged without ".".
std::string nameWithoutExtension(const std::string& text);
