// A particle effect shown by a bone display: set up once from a particle
// property list (every key the effect reads is in loadDictionary), then
// stepped by its bone on every tick it is shown. Each step emits particles at
// the emission rate, moves every live one by gravity (with radial and
// tangential acceleration) or round the origin (radius mode), fades, resizes
// and spins it, and places its sprite: a copy of the texture tinted by the
// particle's start colour. The system draws all its sprites itself, as one
// item, each as a pixmap item child of it would be drawn (in the order the
// particles were made, with the same transforms and opacities), so that the
// scene keeps one item up to date instead of one per particle.
//
// Random terms come from the standard rand(), which the program never seeds,
// so the same gift moves the same way on every run.
//
// Thread contract: GUI thread only.
#pragma once

#include "giftfx/engine/ArmatureData.h"
#include "giftfx/play/ItemTypes.h"

#include <QByteArray>
#include <QGraphicsPixmapItem>
#include <QTransform>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Where and how a particle is drawn: what a pixmap item child of the system
// would hold (opacity, scale, rotation, position in the system's coordinates).
struct ParticleSprite {
    QPixmap pixmap;
    // pixmap.size(), set with it: empty when the pixmap is null.
    QSize pixmapSize;
    qreal opacity = 1;
    qreal scale = 1;
    qreal rotation = 0;  // degrees
    QPointF pos;
    // The turn's sine and cosine as a step last worked them out, for this
    // rotation and scale, so that drawing need not again: a rotation of NaN
    // until then.
    qreal turnSine = 0, turnCosine = 1;
    qreal turnRotation = std::numeric_limits<qreal>::quiet_NaN(), turnScale = 1;
    // The local transform a pixmap item with these values has.
    QTransform localTransform() const;
    // localTransform().mapRect of the rectangle at the origin of `size`, to
    // the bit, worked out without building the transform: the same
    // arithmetic in the same order, the same terms taken as zero.
    QRectF mappedRect(const QSizeF& size) const;
};

// Red, green, blue, alpha, each 0..1 (or a change of them per second).
using ParticleColour = std::array<float, 4>;

struct Particle {
    // In the system item's coordinates.
    QPointF position;
    ParticleColour colour{};
    ParticleColour colourRate{};
    // 100 shows the texture at its own size.
    float size = 0.f;
    float sizeRate = 0.f;
    // Degrees, and degrees per second.
    float rotation = 0.f;
    float rotationRate = 0.f;
    // Seconds.
    float timeToLive = 0.f;
    // Gravity mode: velocity in units per second and accelerations.
    QPointF direction;
    float radialAccel = 0.f;
    float tangentialAccel = 0.f;
    // Radius mode: radians, radians per second, units, units per second.
    float angle = 0.f;
    float angleRate = 0.f;
    float radius = 0.f;
    float radiusRate = 0.f;
    // The particle's picture; shown while `drawn`.
    ParticleSprite sprite;
    bool drawn = false;
    // The order in which particles were made: they are drawn in it.
    uint64_t serial = 0;
};

// A blend function pair (source, destination) in the numbers of OpenGL. It
// is stored and reported; drawing does not use it.
struct BlendPair {
    int source = 1;
    int destination = 771;
    friend bool operator==(const BlendPair& a, const BlendPair& b) {
        return a.source == b.source && a.destination == b.destination;
    }
    friend bool operator!=(const BlendPair& a, const BlendPair& b) { return !(a == b); }
};

class ParticleSystem : public QGraphicsPixmapItem {
public:
    enum { Type = kParticleSystemItem };
    enum EmitterType { kGravity = 0, kRadius = 1 };

    // The most particles a list may ask for.
    static constexpr int kMaxCapacity = 100000;
    // Embedded textures inflate into a buffer of this size, doubled as needed
    // up to the limit.
    static constexpr int kInflateStart = 256 * 1024;
    static constexpr int kInflateLimit = 64 * 1024 * 1024;

    ParticleSystem(const QRect& screenRect, QGraphicsItem* parent = nullptr);
    ~ParticleSystem() override;
    int type() const override { return Type; }

    // A new system under `parent` set up from the particle list `name` (a
    // display name, looked up in the context's atlas paths), or null.
    static ParticleSystem* createFromFile(const QRect& screenRect, const ArmatureLoadContext* context,
                                          const std::string& name, QGraphicsItem* parent);
    bool loadFile(const ArmatureLoadContext* context, const std::string& name);
    // Reads the list's keys; `folder` (ending in "/", or empty) is where a
    // bare texture file name is looked for.
    bool loadDictionary(const QVariantMap& map, const std::string& folder);
    // zlib or gzip data inflated; empty, with *ok false, on a fault or past
    // kInflateLimit bytes.
    static QByteArray inflate(const QByteArray& data, bool* ok);

    // One step of `dt` seconds: emission, motion, colour, size, spin.
    virtual void update(float dt);
    // The union of the sprites' rectangles, and the sprites drawn as pixmap
    // items under this one would be.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void updateWithoutTime() { update(0.f); }
    // Places a particle's sprite at `position` with its opacity, scale and
    // rotation.
    virtual void drawParticle(Particle& p, const QPointF& position);
    // Called after a step while the system is visible; does nothing.
    virtual void afterUpdate() {}
    // False when full.
    bool addParticle();
    void initParticle(Particle& p);
    bool isFull() const { return count_ >= emissionLimit(); }
    // Emission ends; live particles run out.
    void stop();
    // Emission starts again from no particles.
    void restart();

    bool allocateParticles(int n);
    void setTexture(const QPixmap& texture);
    const QPixmap* texture() const { return texture_.get(); }
    void adjustBlendForTexture();

    bool autoRemoveOnFinish() const { return autoRemove_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const QPointF& gravity() const { return gravity_; }
    void setGravity(const QPointF& g) { gravity_ = g; }
    float speed() const { return speed_; }
    void setSpeed(float v) { speed_ = v; }
    float speedVariance() const { return speedVar_; }
    void setSpeedVariance(float v) { speedVar_ = v; }
    float tangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float tangentialAccelVariance() const { return tangentialAccelVar_; }
    void setTangentialAccelVariance(float v) { tangentialAccelVar_ = v; }
    float radialAccel() const { return radialAccel_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float radialAccelVariance() const { return radialAccelVar_; }
    void setRadialAccelVariance(float v) { radialAccelVar_ = v; }
    bool rotationIsDir() const { return rotationIsDir_; }
    void setRotationIsDir(bool on) { rotationIsDir_ = on; }
    float startRadius() const { return startRadius_; }
    void setStartRadius(float v) { startRadius_ = v; }
    float startRadiusVariance() const { return startRadiusVar_; }
    void setStartRadiusVariance(float v) { startRadiusVar_ = v; }
    float endRadius() const { return endRadius_; }
    void setEndRadius(float v) { endRadius_ = v; }
    float endRadiusVariance() const { return endRadiusVar_; }
    void setEndRadiusVariance(float v) { endRadiusVar_ = v; }
    float rotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    float rotatePerSecondVariance() const { return rotatePerSecondVar_; }
    void setRotatePerSecondVariance(float v) { rotatePerSecondVar_ = v; }
    // These four mark the transform dirty.
    void setSystemScale(qreal s);
    void setSystemRotation(qreal degrees);
    void setScaleX(float s);
    void setScaleY(float s);
    bool isActive() const { return active_; }
    bool isBlendAdditive() const { return blend_ == kAdditive; }
    void setBlendAdditive(bool on);
    int totalParticles() const { return capacity_; }
    // Stores the number only: emission never passes the allocated array.
    void setTotalParticles(int n) { capacity_ = n; }
    const BlendPair& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendPair& pair);

    // What the list set up, for the program's tests.
    int particleCount() const { return count_; }
    int allocatedCount() const { return allocated_; }
    const Particle& particle(int slot) const { return particles_[slot]; }
    float emissionRate() const { return emissionRate_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    int emitterType() const { return emitterType_; }
    float life() const { return life_; }
    float lifeVariance() const { return lifeVar_; }
    float angle() const { return angle_; }
    float startSize() const { return startSize_; }
    float endSize() const { return endSize_; }
    const ParticleColour& startColour() const { return startColour_; }
    const ParticleColour& endColour() const { return endColour_; }
    const QPointF& sourcePosition() const { return sourcePosition_; }
    const QPointF& sourcePositionVariance() const { return sourcePositionVar_; }
    const std::string& configName() const { return configName_; }
    const std::string& particleFile() const { return plistFile_; }
    int yFlip() const { return yFlip_; }
    bool opacityModifiesColour() const { return opacityModifiesColour_; }
    bool transformDirty() const { return transformDirty_; }
    const QRect& screenRect() const { return screenRect_; }

private:
    static constexpr BlendPair kAdditive{770, 1};

    int emissionLimit() const { return capacity_ < allocated_ ? capacity_ : allocated_; }
    bool loadTexture(const QVariantMap& map, const std::string& folder);
    void moveByGravity(Particle& p, float dt);
    void moveByRadius(Particle& p, float dt);
    // The sprites' bounds changed (or may have): the scene learns it once.
    void spritesMoved();
    void boundsMoved(const QRectF& bounds);

    bool autoRemove_ = false;
    std::string plistFile_;
    float elapsed_ = 0.f;
    QPointF gravity_;
    float speed_ = 0.f, speedVar_ = 0.f;
    float tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
    float radialAccel_ = 0.f, radialAccelVar_ = 0.f;
    bool rotationIsDir_ = false;
    float startRadius_ = 0.f, startRadiusVar_ = 0.f;
    float endRadius_ = 0.f, endRadiusVar_ = 0.f;
    float rotatePerSecond_ = 0.f, rotatePerSecondVar_ = 0.f;
    std::unique_ptr<Particle[]> particles_;
    std::string configName_;
    float emitCounter_ = 0.f;
    int particleIndex_ = 0;
    bool transformDirty_ = false;
    int allocated_ = 0;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    bool active_ = true;
    int count_ = 0;
    float duration_ = 0.f;
    QPointF sourcePositionVar_;
    float life_ = 0.f, lifeVar_ = 0.f;
    float angle_ = 0.f, angleVar_ = 0.f;
    int emitterType_ = kGravity;
    float startSize_ = 0.f, startSizeVar_ = 0.f;
    float endSize_ = 0.f, endSizeVar_ = 0.f;
    ParticleColour startColour_{}, startColourVar_{}, endColour_{}, endColourVar_{};
    float startSpin_ = 0.f, startSpinVar_ = 0.f;
    float endSpin_ = 0.f, endSpinVar_ = 0.f;
    float emissionRate_ = 0.f;
    int capacity_ = 0;
    std::unique_ptr<QPixmap> texture_;
    // The texture as 8-bit ARGB, tinted per particle.
    QImage textureImage_;
    BlendPair blend_;
    bool opacityModifiesColour_ = false;
    int yFlip_ = 0;
    QPointF sourcePosition_;
    QRect screenRect_;
    QRectF spriteBounds_;
    uint64_t nextSerial_ = 0;
    std::vector<const Particle*> drawOrder_;  // reused by paint
};
