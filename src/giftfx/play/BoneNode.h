// The graphics items of an armature: one QSGBoneNode per bone, under the node
// of its parent bone, carrying only its own transform, z value and
// visibility; under it one display item per display; under each sprite
// display one QSGTexNode showing the sprite's rectangle of its atlas. Qt
// composes the transforms down the tree. Armature y grows upwards, scene y
// downwards.
//
// Thread contract: GUI thread only.
#pragma once

#include "giftfx/engine/ArmatureData.h"
#include "giftfx/engine/Tween.h"
#include "giftfx/play/ItemTypes.h"

#include <QGraphicsPixmapItem>
#include <QTransform>

#include <cstdint>
#include <string>

class QSGBoneNode : public QGraphicsPixmapItem {
public:
    enum { Type = kBoneNodeItem };

    // A frame z below 0 is squeezed into 0..1 by this scale.
    static constexpr double kNegativeZScale = 10000000.0;
    // The display index that hides every display and restarts its particles.
    static constexpr int kHideAndRestart = -1000;

    explicit QSGBoneNode(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    const std::string& boneName() const { return boneName_; }
    void setBoneName(const std::string& name) { boneName_ = name; }
    // The bone's z from its BoneData.
    int zOrder() const { return zOrder_; }
    void setZOrder(int z) { zOrder_ = z; }
    const SharedHandle<BoneData>& boneData() const { return boneData_; }
    void setBoneData(const SharedHandle<BoneData>& bone) { boneData_ = bone; }

    // Shows frame `f` on top of the bone's rest pose: z value, transform, the
    // selected display's opacity and, for a particle system, one step of
    // `intervalMs`.
    void applyFrame(const FrameData& f, int intervalMs) {
        showFrame(f, intervalMs);
        placeBone();
    }
    // applyFrame in two steps: everything but the item's transform, then the
    // transform. Between them the node's descendants may be placed first:
    // with their ancestors not yet moved, Qt then has no ancestor's scene
    // transform to work out again for each of them.
    void showFrame(const FrameData& f, int intervalMs);
    void placeBone();
    // The local matrix from the current skews and scales.
    void updateLocalMatrix();
    // The bone's frame at index `n` of its track.
    bool tweenFrameAt(int n, const MovementBoneData& track, FrameData& out) {
        return tween_.frameAt(n, track, out);
    }

    // The bone's record and its track in the movement played, looked up by
    // name once for each `key` the sprite item hands out (a new key whenever
    // the store or the movement changes). The track is null where the
    // movement has none for the bone; it lives as long as the movement.
    bool resolvedFor(uint64_t key) const { return resolvedKey_ == key; }
    void setResolved(uint64_t key, bool hasBone, const MovementBoneData* track) {
        resolvedKey_ = key;
        resolvedHasBone_ = hasBone;
        resolvedTrack_ = track;
    }
    bool resolvedHasBone() const { return resolvedHasBone_; }
    const MovementBoneData* resolvedTrack() const { return resolvedTrack_; }

    // Rest pose plus the last frame applied.
    const BaseData& current() const { return current_; }
    const QTransform& localMatrix() const { return localMatrix_; }
    // The skews as small turns about the x and y axes, degrees.
    float rotationX() const { return rotationX_; }
    float rotationY() const { return rotationY_; }

private:
    std::string boneName_;
    int zOrder_ = -1;
    Tween tween_;
    SharedHandle<BoneData> boneData_;
    BaseData current_;
    QTransform localMatrix_;
    float rotationX_ = 0.f;
    float rotationY_ = 0.f;
    uint64_t resolvedKey_ = 0;  // 0: never resolved
    bool resolvedHasBone_ = false;
    const MovementBoneData* resolvedTrack_ = nullptr;
};

// The pixmap of one atlas sub-rectangle, turned or offset where needed.
class QSGTexNode : public QGraphicsPixmapItem {
public:
    enum { Type = kTexNodeItem };
    using QGraphicsPixmapItem::QGraphicsPixmapItem;
    int type() const override { return Type; }
};

// The transform of a sprite display relative to its bone: skews (radians) and
// scales, with the pivot (px, py) landing at (x, -y) in the bone's
// coordinates, and the skews also read as small perspective turns.
QTransform skinTransform(float x, float y, float skewX, float skewY, float scaleX, float scaleY, float pivotX,
                         float pivotY);

// The transform that turns a frame stored a quarter turn round (its pixmap is
// h wide and w high) back to cover (0, 0)-(w, h).
QTransform quarterTurn(int w, int h);

// Shows the frame `rect` of `atlas` on `item`; a rotated frame's pixmap is
// its rectangle with width and height swapped.
void setSubPixmap(QGraphicsPixmapItem* item, const QPixmap& atlas, const QRect& rect, bool rotated);
