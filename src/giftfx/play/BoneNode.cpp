/*
 * Turns the animation data of an armature into Qt transforms, z values and opacities. For a bone,
 * showFrame merges the frame with the rest pose into current_ and derives the matrix and turns
 * from it; placeBone then reads all three, so it has to run second. Sprite displays take the same
 * skew and scale arithmetic through skinTransform, with a pivot added. The last two functions cut
 * a frame out of its atlas and stand a rotated one upright again.
 */
#include "giftfx/play/BoneNode.h"

#include "giftfx/play/ParticleSystem.h"

#include <QPixmap>

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kOpaque = 255;

// The scale and skew part of a bone or skin matrix, and its skews as turns
// in degrees.
struct SkewedAxes {
    float m11, m12, m21, m22;
    float rotX, rotY;
};

// The two axes turn separately: skewY turns the x axis and skewX the y axis. With scale 1, a skewY
// of half pi gives m11 near 0 and m12 near -1, so the item's x axis points up in the scene.
SkewedAxes skewedAxes(float skewX, float skewY, float scaleX, float scaleY) {
    const float rotX = skewX * -kDegreesPerRadian;
    const float rotY = skewY * kDegreesPerRadian;
    float cA = 1.f, sA = 0.f, cB = 1.f, sB = 0.f;
    if (rotX != 0.f || rotY != 0.f) {
        const float a = -(rotX * kRadiansPerDegree);
        const float b = -(rotY * kRadiansPerDegree);
        cA = std::cos(a);
        sA = std::sin(a);
        cB = std::cos(b);
        sB = std::sin(b);
    }
    return {scaleX * cB, scaleX * sB, -scaleY * sA, scaleY * cA, rotX, rotY};
}

// The skews once more as small perspective turns (QTransform::rotate takes
// degrees, so the values act as degrees).
void turn(QTransform& m, float rotX, float rotY) {
    // A skew of 1 radian arrives as about 57.3 and leaves as 1, a turn of one degree.
    if (rotY != 0.f)
        m.rotate(rotY * kRadiansPerDegree, Qt::YAxis);
    if (rotX != 0.f)
        m.rotate(rotX * kRadiansPerDegree, Qt::XAxis);
}

// The alpha of a colour; a channel outside 0..255 makes the colour invalid,
// which reads as opaque.
int frameAlpha(const BaseData& f) {
    for (int channel : {f.red, f.green, f.blue, f.alpha})
        if (channel < 0 || channel > kOpaque)
            return kOpaque;
    return f.alpha;
}

}  // namespace

QSGBoneNode::QSGBoneNode(QGraphicsItem* parent) : QGraphicsPixmapItem(parent) {
    // A bone node only carries its children.
    setFlag(QGraphicsItem::ItemHasNoContents);
}

void QSGBoneNode::updateLocalMatrix() {
    const SkewedAxes axes = skewedAxes(current_.xSkew, current_.ySkew, current_.xScale, current_.yScale);
    rotationX_ = axes.rotX;
    rotationY_ = axes.rotY;
    localMatrix_ = QTransform(axes.m11, axes.m12, 0, axes.m21, axes.m22, 0, current_.x, current_.y, 1);
}

void QSGBoneNode::showFrame(const FrameData& f, int intervalMs) {
    // A z of 0 keeps the value set before. Negative ones keep their order: -1 gives 0.9999999 and
    // -5000000 gives 0.5, both below a z of 1.
    if (f.z > 0)
        setZValue(f.z);
    else if (f.z < 0)
        setZValue((double(f.z) + kNegativeZScale) / kNegativeZScale);

    const BoneData* b = boneData_.get();
    const BaseData rest = b ? static_cast<const BaseData&>(*b) : BaseData();
    current_.x = f.x + rest.x;
    current_.y = f.y + rest.y;
    current_.xScale = f.xScale * rest.xScale;
    current_.yScale = f.yScale * rest.yScale;
    current_.xSkew = f.xSkew + rest.xSkew;
    current_.ySkew = f.ySkew + rest.ySkew;
    updateLocalMatrix();

    const int index = f.displayIndex;
    const qreal opacity = frameAlpha(f) / qreal(kOpaque);
    int i = 0;
    // A const list: walking it leaves the item's own list shared, not copied.
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        const int kind = child->type();
        // Child bones are skipped without advancing i, so the index counts displays only: among a
        // bone, a sprite and a particle system, index 1 picks the particles.
        if (kind != QGraphicsPixmapItem::Type && kind != ParticleSystem::Type)
            continue;
        auto* particles = qgraphicsitem_cast<ParticleSystem*>(child);
        if (index == kHideAndRestart) {
            child->setOpacity(0);
            if (particles)
                particles->restart();
        } else if (i == index) {
            child->setOpacity(opacity);
            if (particles)
                particles->update(intervalMs / 1000.f);
        } else {
            // An index that matches no display, such as -1, hides them all but leaves their
            // particles paused, not restarted.
            child->setOpacity(0);
        }
        ++i;
    }
}

void QSGBoneNode::placeBone() {
    QTransform m = localMatrix_;
    turn(m, rotationX_, rotationY_);
    // The matrix holds y in armature direction, so the move is written afresh with y negated.
    setTransform(
        QTransform(m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), current_.x, -current_.y, m.m33()));
}

QTransform skinTransform(float x, float y, float skewX, float skewY, float scaleX, float scaleY, float pivotX,
                         float pivotY) {
    const SkewedAxes a = skewedAxes(skewX, skewY, scaleX, scaleY);
    // The move is what remains after the pivot is scaled and skewed. Unskewed at scale 2, pivot
    // (10, 5) and place (30, 40) give dx 10 and dy -50, which puts the pivot at (30, -40).
    const float dx = x - (a.m11 * pivotX + a.m21 * pivotY);
    const float dy = -y - (a.m12 * pivotX + a.m22 * pivotY);
    QTransform m(a.m11, a.m12, 0, a.m21, a.m22, 0, dx, dy, 1);
    turn(m, a.rotX, a.rotY);
    return m;
}

QTransform quarterTurn(int w, int h) {
    // Points pass through these steps last to first. For w 10 and h 30, pixmap corner (30, 0)
    // lands on (0, 0) and corner (0, 0) on (0, 30).
    QTransform t;
    t.translate(h / 2.0, w / 2.0);
    t.rotate(-90, Qt::ZAxis);
    t.translate(-w / 2.0, -h / 2.0);
    t.translate(-(h - w), 0);
    return t;
}

void setSubPixmap(QGraphicsPixmapItem* item, const QPixmap& atlas, const QRect& rect, bool rotated) {
    item->setPixmap(atlas.copy(rotated ? QRect(rect.x(), rect.y(), rect.height(), rect.width()) : rect));
}
