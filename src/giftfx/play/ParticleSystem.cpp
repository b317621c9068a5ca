#include "giftfx/play/ParticleSystem.h"

#include "giftfx/engine/Numbers.h"
#include "giftfx/engine/PListReader.h"

#include <QDebug>
#include <QFile>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;
// The end size and end radius that mean "no change".
constexpr float kUnchanged = -1.f;
// The duration that means "endless".
constexpr float kEndless = -1.f;
// zlib's window with its header detected: zlib or gzip.
constexpr int kZlibOrGzipWindow = 15 + 32;
// rand() is taken in 15 bits, as the effects were made with.
constexpr int kRandomRange = 32768;
constexpr float kRandomMax = 32767.f;
constexpr int kOneBlend = 1;
constexpr int kSourceAlpha = 770;
constexpr int kOneMinusSourceAlpha = 771;
constexpr float kSizeOfTexture = 100.f;

// One uniform value in -1..1.
float randomTerm() { return float(std::rand() % kRandomRange) / kRandomMax * 2.f - 1.f; }

float clampUnit(float v) { return std::min(1.f, std::max(0.f, v)); }

// Property-list values: a missing key reads as 0, false or empty.
float real(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    switch (static_cast<QMetaType::Type>(v.type())) {
        case QMetaType::Int: return float(v.toInt());
        case QMetaType::Float:
        case QMetaType::Double: return v.toFloat();
        case QMetaType::QString: return v.toString().toFloat();
        default: return 0.f;
    }
}

// Whole numbers: a real is cut toward zero.
int whole(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    switch (static_cast<QMetaType::Type>(v.type())) {
        case QMetaType::Int: return v.toInt();
        case QMetaType::Float:
        case QMetaType::Double: return truncatedInt(v.toDouble());
        case QMetaType::QString: return truncatedInt(v.toString().toDouble());
        default: return 0;
    }
}

bool truth(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    return (v.type() == QVariant::Bool || v.type() == QVariant::String) && v.toBool();
}

std::string text(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    return v.type() == QVariant::String ? v.toString().toStdString() : std::string();
}

ParticleColour colour(const QVariantMap& map, const char* prefix) {
    ParticleColour c{};
    const char* channels[] = {"Red", "Green", "Blue", "Alpha"};
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = clampUnit(real(map, (QByteArray(prefix) + channels[i]).constData()));
    return c;
}

// The particle's texture tinted by its start colour: every 8-bit channel of
// every pixel multiplied by the colour's channel, truncated.
QImage tinted(const QImage& texture, const ParticleColour& c) {
    QImage image = texture;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            line[x] =
                qRgba(int(qRed(px) * c[0]), int(qGreen(px) * c[1]), int(qBlue(px) * c[2]), int(qAlpha(px) * c[3]));
        }
    }
    return image;
}

}  // namespace

QTransform ParticleSprite::localTransform() const {
    // As a graphics item composes rotation and scale (about the origin) and
    // then its position.
    QTransform t;
    t.rotate(rotation);
    t.scale(scale, scale);
    return t * QTransform::fromTranslate(pos.x(), pos.y());
}

namespace {

// A transform's terms as QTransform classes them: below this size a term
// counts as zero.
constexpr qreal kNegligible = 0.000000000001;
constexpr qreal kRadiansPerDegreeExact = 0.017453292519943295769;
bool negligible(qreal v) { return std::abs(v) <= kNegligible; }

// What QTransform takes a matrix for, from the most special to the most
// general; the order matters (the more general wins a product).
enum class MatrixKind { None, Translate, Scale, Rotate };

}  // namespace

namespace {

// What a turned matrix maps the picture's four corners to, in the order
// mapRect visits them: (0, 0), (w, 0), (w, h), (0, h), each term kept as
// it is (a product by 0 included).
inline __attribute__((always_inline)) QRectF turnedRect(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx,
                                                        qreal dy, qreal w, qreal h) {
    const qreal zero = 0.;
    const qreal x0 = m11 * zero + m21 * zero + dx, y0 = m12 * zero + m22 * zero + dy;
    const qreal x1 = m11 * w + m21 * zero + dx, y1 = m12 * w + m22 * zero + dy;
    const qreal x2 = m11 * w + m21 * h + dx, y2 = m12 * w + m22 * h + dy;
    const qreal x3 = m11 * zero + m21 * h + dx, y3 = m12 * zero + m22 * h + dy;
    const qreal xmin = qMin(qMin(qMin(x0, x1), x2), x3), xmax = qMax(qMax(qMax(x0, x1), x2), x3);
    const qreal ymin = qMin(qMin(qMin(y0, y1), y2), y3), ymax = qMax(qMax(qMax(y0, y1), y2), y3);
    return QRectF(xmin, ymin, xmax - xmin, ymax - ymin);
}

// mappedRect of a `w` x `h` picture, kept in its callers' loops; the turn
// worked out is kept in `turned` where given.
inline __attribute__((always_inline)) QRectF spriteRect(const ParticleSprite& sprite, qreal w, qreal h,
                                                        ParticleSprite* turned = nullptr) {
    const qreal rotation = sprite.rotation, scale = sprite.scale;
    const QPointF& pos = sprite.pos;
    // A moving particle's: turned by other than a quarter turn, scaled and
    // moved, with cross terms that stay above the negligible, so that the
    // matrix is a turn whatever the order of the steps below.
    // (The quarter turns and no turn are whole degrees of at most 270.)
    const bool quarter = std::abs(rotation) <= 270 && qreal(int(rotation)) == rotation;
    if (!quarter && scale != 1 && (pos.x() != 0 || pos.y() != 0)) {
        const qreal b = kRadiansPerDegreeExact * rotation;
        const qreal sina = std::sin(b), cosa = std::cos(b);
        const qreal m12 = sina * scale, m21 = -sina * scale;  // of one size
        if (!negligible(sina) && !negligible(m12)) {
            if (turned) {
                turned->turnSine = sina;
                turned->turnCosine = cosa;
                turned->turnRotation = rotation;
                turned->turnScale = scale;
            }
            return turnedRect(cosa * scale, m12, m21, cosa * scale, pos.x(), pos.y(), w, h);
        }
    }
    // rotate(rotation): the identity when 0, exact terms at the quarter turns.
    qreal m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    MatrixKind kind = MatrixKind::None;
    if (rotation != 0) {
        qreal sina = 0, cosa = 0;
        if (rotation == 90. || rotation == -270.) {
            sina = 1;
        } else if (rotation == 270. || rotation == -90.) {
            sina = -1;
        } else if (rotation == 180.) {
            cosa = -1;
        } else {
            const qreal b = kRadiansPerDegreeExact * rotation;
            sina = std::sin(b);
            cosa = std::cos(b);
        }
        m11 = cosa;
        m12 = sina;
        m21 = -sina;
        m22 = cosa;
        // The cross terms cancel exactly, so a turn is never a shear.
        if (!negligible(m12) || !negligible(m21))
            kind = MatrixKind::Rotate;
        else if (!negligible(m11 - 1) || !negligible(m22 - 1))
            kind = MatrixKind::Scale;
    }
    // scale(scale, scale), by the kind the turn left.
    if (scale != 1) {
        if (kind == MatrixKind::Rotate) {
            m12 *= scale;
            m21 *= scale;
            m11 *= scale;
            m22 *= scale;
        } else {
            if (kind == MatrixKind::Scale) {
                m11 *= scale;
                m22 *= scale;
            } else {
                m11 = scale;
                m22 = scale;
            }
            kind = !negligible(m11 - 1) || !negligible(m22 - 1) ? MatrixKind::Scale : MatrixKind::None;
        }
    }
    // Then the move to pos: a product that keeps only what its kind uses,
    // whose kind is then found again from its own terms.
    qreal dx = 0, dy = 0;
    if (pos.x() != 0 || pos.y() != 0) {
        dx = pos.x();
        dy = pos.y();
        if (kind == MatrixKind::None) {
            kind = MatrixKind::Translate;
        } else {
            if (kind == MatrixKind::Scale)
                m12 = m21 = 0;
            if (kind != MatrixKind::Rotate || (negligible(m12) && negligible(m21))) {
                if (!negligible(m11 - 1) || !negligible(m22 - 1))
                    kind = MatrixKind::Scale;
                else
                    kind = !negligible(dx) || !negligible(dy) ? MatrixKind::Translate : MatrixKind::None;
            }
        }
    }
    switch (kind) {
        case MatrixKind::None:
        case MatrixKind::Translate: return QRectF(0 + dx, 0 + dy, w, h);
        case MatrixKind::Scale: {
            qreal x = m11 * 0. + dx, y = m22 * 0. + dy;
            qreal sw = m11 * w, sh = m22 * h;
            if (sw < 0) {
                sw = -sw;
                x -= sw;
            }
            if (sh < 0) {
                sh = -sh;
                y -= sh;
            }
            return QRectF(x, y, sw, sh);
        }
        case MatrixKind::Rotate: break;
    }
    return turnedRect(m11, m12, m21, m22, dx, dy, w, h);
}

}  // namespace

QRectF ParticleSprite::mappedRect(const QSizeF& size) const {
    return spriteRect(*this, size.width(), size.height());
}

ParticleSystem::ParticleSystem(const QRect& screenRect, QGraphicsItem* parent)
    : QGraphicsPixmapItem(parent), screenRect_(screenRect) {}

ParticleSystem::~ParticleSystem() = default;

QRectF ParticleSystem::boundingRect() const { return spriteBounds_; }

QPainterPath ParticleSystem::shape() const {
    QPainterPath path;
    path.addRect(spriteBounds_);
    return path;
}

bool ParticleSystem::contains(const QPointF& point) const { return spriteBounds_.contains(point); }

namespace {

// into |= r, to the bit as QRectF's union takes it, for rectangles of no
// negative extent (a sprite's, and their unions; QRectF would count a
// negative one from its other side): a null rectangle (no width and no
// height) adds nothing, and the result is kept as position and extent.
inline __attribute__((always_inline)) void uniteUpright(QRectF& into, const QRectF& r) {
    if (r.isNull())
        return;
    if (into.isNull()) {
        into = r;
        return;
    }
    const qreal left = qMin(into.x(), r.x()), right = qMax(into.x() + into.width(), r.x() + r.width());
    const qreal top = qMin(into.y(), r.y()), bottom = qMax(into.y() + into.height(), r.y() + r.height());
    into = QRectF(left, top, right - left, bottom - top);
}

// bounds |= the particle's sprite's rectangle, where it has one.
inline __attribute__((always_inline)) void uniteSprite(QRectF& bounds, Particle& p) {
    if (p.drawn && !p.sprite.pixmapSize.isEmpty())
        uniteUpright(bounds,
                     spriteRect(p.sprite, p.sprite.pixmapSize.width(), p.sprite.pixmapSize.height(), &p.sprite));
}

void setSpritePixmap(ParticleSprite& sprite, const QPixmap& pixmap) {
    sprite.pixmap = pixmap;
    sprite.pixmapSize = pixmap.size();
}

}  // namespace

void ParticleSystem::spritesMoved() {
    QRectF bounds;
    // Every slot with a sprite counts: after a restart the old particles'
    // sprites stay where they were until their slots are used again.
    for (int i = 0; i < allocated_; ++i)
        uniteSprite(bounds, particles_[i]);
    boundsMoved(bounds);
}

void ParticleSystem::boundsMoved(const QRectF& bounds) {
    if (bounds != spriteBounds_) {
        prepareGeometryChange();
        spriteBounds_ = bounds;
    }
    QGraphicsItem::update();
}

void ParticleSystem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget) {
    drawOrder_.clear();
    for (int i = 0; i < allocated_; ++i)
        if (particles_[i].drawn && !particles_[i].sprite.pixmap.isNull())
            drawOrder_.push_back(&particles_[i]);
    std::sort(drawOrder_.begin(), drawOrder_.end(),
              [](const Particle* a, const Particle* b) { return a->serial < b->serial; });
    // What the scene would give a child item: its scene transform (this one's
    // moved to the child's position, then its rotation and scale) followed by
    // the view's transform, and this one's opacity times its own.
    const QGraphicsView* view = widget ? qobject_cast<const QGraphicsView*>(widget->parentWidget()) : nullptr;
    const bool viewed = view && scene() && view->scene() == scene();
    const bool viewTransformed = viewed && view->isTransformed();
    const QTransform viewTransform = viewTransformed ? view->viewportTransform() : QTransform();
    const QTransform sceneTransform = this->sceneTransform();
    const QTransform world = painter->worldTransform();
    const qreal opacity = painter->opacity();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Particle* p : drawOrder_) {
        const ParticleSprite& s = p->sprite;
        const qreal effective = opacity * s.opacity;
        if (effective < qreal(0.001))
            continue;  // the scene leaves such an item out
        QTransform t;
        if (viewed) {
            QTransform scene = sceneTransform;
            scene.translate(s.pos.x(), s.pos.y());
            QTransform local;
            if (s.turnRotation == s.rotation && s.turnScale == s.scale) {
                // What rotate and scale make of a turn whose cross terms
                // stay above the negligible, with the type QTransform
                // finds for it again from its terms.
                local = QTransform(s.turnCosine * s.scale, s.turnSine * s.scale, -s.turnSine * s.scale,
                                   s.turnCosine * s.scale, 0, 0);
            } else {
                local.rotate(s.rotation);
                local.scale(s.scale, s.scale);
            }
            t = local * scene;
            if (viewTransformed)
                t *= viewTransform;
        } else {
            t = s.localTransform() * world;  // drawn outside a view
        }
        painter->setWorldTransform(t);
        painter->setOpacity(effective);
        painter->drawPixmap(QPointF(0, 0), s.pixmap);
    }
    painter->setWorldTransform(world);
    painter->setOpacity(opacity);
}

ParticleSystem* ParticleSystem::createFromFile(const QRect& screenRect, const ArmatureLoadContext* context,
                                               const std::string& name, QGraphicsItem* parent) {
    auto system = std::make_unique<ParticleSystem>(screenRect, parent);
    if (!system->loadFile(context, name))
        return nullptr;  // unique_ptr deletes it, which takes it from its parent
    return system.release();
}

bool ParticleSystem::loadFile(const ArmatureLoadContext* context, const std::string& name) {
    if (!context)
        return false;
    const auto it = context->atlasPaths.find(name);
    if (it == context->atlasPaths.end())
        return false;
    plistFile_ = it->second;

    QFile file(QString::fromStdString(plistFile_));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "open file error:" << plistFile_.c_str();
        return false;
    }
    PListReader reader;
    reader.read(&file);
    file.close();
    const QVariantMap map = reader.data().value(0).toMap();
    if (map.isEmpty())
        return false;
    const size_t slash = plistFile_.rfind('/');
    return loadDictionary(map, slash == std::string::npos ? std::string() : plistFile_.substr(0, slash + 1));
}

bool ParticleSystem::loadDictionary(const QVariantMap& map, const std::string& folder) {
    const int capacity = whole(map, "maxParticles");
    if (capacity < 0 || capacity > kMaxCapacity || !allocateParticles(capacity))
        return false;
    configName_ = text(map, "configName");
    const bool configured = !configName_.empty();
    angle_ = real(map, "angle");
    angleVar_ = real(map, "angleVariance");
    duration_ = real(map, "duration");
    blend_.source = whole(map, "blendFuncSource");
    blend_.destination = whole(map, "blendFuncDestination");
    startColour_ = colour(map, "startColor");
    startColourVar_ = colour(map, "startColorVariance");
    endColour_ = colour(map, "finishColor");
    endColourVar_ = colour(map, "finishColorVariance");
    startSize_ = real(map, "startParticleSize");
    startSizeVar_ = real(map, "startParticleSizeVariance");
    endSize_ = real(map, "finishParticleSize");
    endSizeVar_ = real(map, "finishParticleSizeVariance");
    sourcePosition_ = QPointF(real(map, "sourcePositionx"), real(map, "sourcePositiony"));
    sourcePositionVar_ = QPointF(real(map, "sourcePositionVariancex"), real(map, "sourcePositionVariancey"));
    startSpin_ = real(map, "rotationStart");
    startSpinVar_ = real(map, "rotationStartVariance");
    endSpin_ = real(map, "rotationEnd");
    endSpinVar_ = real(map, "rotationEndVariance");

    emitterType_ = whole(map, "emitterType");
    if (emitterType_ == kGravity) {
        gravity_ = QPointF(real(map, "gravityx"), real(map, "gravityy"));
        speed_ = real(map, "speed");
        speedVar_ = real(map, "speedVariance");
        radialAccel_ = real(map, "radialAcceleration");
        radialAccelVar_ = real(map, "radialAccelVariance");
        tangentialAccel_ = real(map, "tangentialAcceleration");
        tangentialAccelVar_ = real(map, "tangentialAccelVariance");
        rotationIsDir_ = truth(map, "rotationIsDir");
    } else if (emitterType_ == kRadius) {
        // Lists with a config name give these three as whole numbers.
        const auto number = [&](const char* key) { return configured ? float(whole(map, key)) : real(map, key); };
        startRadius_ = number("maxRadius");
        startRadiusVar_ = real(map, "maxRadiusVariance");
        endRadius_ = number("minRadius");
        endRadiusVar_ = real(map, "minRadiusVariance");
        rotatePerSecond_ = number("rotatePerSecond");
        rotatePerSecondVar_ = real(map, "rotatePerSecondVariance");
    } else {
        return false;
    }

    life_ = real(map, "particleLifespan");
    lifeVar_ = real(map, "particleLifespanVariance");
    emissionRate_ = float(capacity_) / life_;
    opacityModifiesColour_ = false;

    if (!loadTexture(map, folder))
        return false;
    if (configured)
        yFlip_ = whole(map, "yCoordFlipped");
    return true;
}

bool ParticleSystem::loadTexture(const QVariantMap& map, const std::string& folder) {
    std::string name = text(map, "textureFileName");
    // A name with a folder stays relative to the working folder: the program runs where the packages' names start.
    if (name.find('/') == std::string::npos && !folder.empty() && !name.empty())
        name = folder + name;
    QPixmap pixmap;
    if (!name.empty())
        pixmap.load(QString::fromStdString(name));
    if (pixmap.isNull()) {
        const QByteArray data = QByteArray::fromStdString(text(map, "textureImageData"));
        if (data.isEmpty())
            return false;
        const QByteArray packed = QByteArray::fromBase64(data);
        if (packed.isEmpty())
            return false;
        bool ok = false;
        const QByteArray image = inflate(packed, &ok);
        if (!ok || !pixmap.loadFromData(image))
            return false;
    }
    setTexture(pixmap);
    return true;
}

QByteArray ParticleSystem::inflate(const QByteArray& data, bool* ok) {
    *ok = false;
    z_stream stream{};
    if (inflateInit2(&stream, kZlibOrGzipWindow) != Z_OK)
        return QByteArray();
    QByteArray out;
    out.resize(kInflateStart);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - static_cast<int>(stream.total_out));
        result = ::inflate(&stream, Z_NO_FLUSH);
        // The end, or a fault (a dictionary asked for counts as one).
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        if (stream.avail_out != 0 || out.size() >= kInflateLimit)
            break;  // the data ends before its stream does, or it is too large
        out.resize(std::min(out.size() * 2, kInflateLimit));
    }
    const int written = static_cast<int>(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return QByteArray();
    out.resize(written);
    *ok = true;
    return out;
}

bool ParticleSystem::allocateParticles(int n) {
    if (n < 0)
        return false;
    std::unique_ptr<Particle[]> array(new (std::nothrow) Particle[static_cast<size_t>(n)]);
    if (!array)
        return false;
    particles_ = std::move(array);
    capacity_ = n;
    allocated_ = n;
    count_ = 0;
    active_ = true;
    blend_ = BlendPair();
    emitterType_ = kGravity;
    autoRemove_ = false;
    transformDirty_ = false;
    return true;
}

void ParticleSystem::setTexture(const QPixmap& texture) {
    if (texture_ && texture_->cacheKey() == texture.cacheKey())
        return;
    texture_ = std::make_unique<QPixmap>(texture);
    textureImage_ = texture.toImage().convertToFormat(QImage::Format_ARGB32);
    if (!texture.isNull())
        for (int i = 0; i < allocated_; ++i)
            if (particles_[i].drawn)
                setSpritePixmap(particles_[i].sprite, texture);
    adjustBlendForTexture();
}

void ParticleSystem::adjustBlendForTexture() {
    if (!texture_)
        return;
    opacityModifiesColour_ = false;
    if (blend_ == BlendPair()) {
        if (texture_->hasAlphaChannel())
            opacityModifiesColour_ = true;
        else
            blend_ = BlendPair{kSourceAlpha, kOneMinusSourceAlpha};
    }
}

void ParticleSystem::setBlendFunc(const BlendPair& pair) {
    if (blend_ == pair)
        return;
    blend_ = pair;
    adjustBlendForTexture();
}

void ParticleSystem::setBlendAdditive(bool on) {
    if (on) {
        blend_ = kAdditive;
        return;
    }
    const bool opaqueTexture = texture_ && !texture_->hasAlphaChannel();
    blend_ = BlendPair{opaqueTexture ? kSourceAlpha : kOneBlend, kOneMinusSourceAlpha};
}

void ParticleSystem::setSystemScale(qreal s) {
    transformDirty_ = true;
    setScale(s);
}

void ParticleSystem::setSystemRotation(qreal degrees) {
    transformDirty_ = true;
    setRotation(degrees);
}

void ParticleSystem::setScaleX(float s) {
    transformDirty_ = true;
    scaleX_ = s;
    setTransform(QTransform::fromScale(scaleX_, scaleY_), true);
}

void ParticleSystem::setScaleY(float s) {
    transformDirty_ = true;
    scaleY_ = s;
    setTransform(QTransform::fromScale(scaleX_, scaleY_), true);
}

bool ParticleSystem::addParticle() {
    if (isFull())
        return false;
    initParticle(particles_[count_]);
    ++count_;
    return true;
}

void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * randomTerm());
    const float px = float(sourcePositionVar_.x()) * randomTerm();
    const float py = float(sourcePositionVar_.y()) * randomTerm();
    p.position = QPointF(px, py);

    ParticleColour start{}, end{};
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = clampUnit(startColour_[i] + startColourVar_[i] * randomTerm());
    for (size_t i = 0; i < end.size(); ++i)
        end[i] = clampUnit(endColour_[i] + endColourVar_[i] * randomTerm());
    p.colour = start;
    for (size_t i = 0; i < start.size(); ++i)
        p.colourRate[i] = (end[i] - start[i]) / p.timeToLive;

    const float startSize = std::max(0.f, startSize_ + startSizeVar_ * randomTerm());
    p.size = startSize;
    if (endSize_ != kUnchanged) {
        const float endSize = std::max(0.f, endSize_ + endSizeVar_ * randomTerm());
        p.sizeRate = (endSize - startSize) / p.timeToLive;
    } else {
        p.sizeRate = 0.f;
    }

    const float startSpin = startSpin_ + startSpinVar_ * randomTerm();
    const float endSpin = endSpin_ + endSpinVar_ * randomTerm();
    p.rotation = startSpin;
    p.rotationRate = (endSpin - startSpin) / p.timeToLive;

    const float a = (angle_ + angleVar_ * randomTerm()) * kRadiansPerDegree;
    if (emitterType_ == kRadius) {
        const float startRadius = startRadius_ + startRadiusVar_ * randomTerm();
        const float endRadius = endRadius_ + endRadiusVar_ * randomTerm();
        p.radius = startRadius;
        p.radiusRate = endRadius_ == kUnchanged ? 0.f : (endRadius - startRadius) / p.timeToLive;
        p.angle = a;
        p.angleRate = (rotatePerSecond_ + rotatePerSecondVar_ * randomTerm()) * kRadiansPerDegree;
    } else {
        const float speed = speed_ + speedVar_ * randomTerm();
        p.direction = QPointF(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * randomTerm();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomTerm();
        if (rotationIsDir_)
            p.rotation = -std::atan2(float(p.direction.y()), float(p.direction.x())) * kDegreesPerRadian;
    }

    p.sprite = ParticleSprite();
    p.drawn = true;
    p.serial = nextSerial_++;
    if (texture_ && !texture_->isNull()) {
        const bool white = std::all_of(start.begin(), start.end(), [](float c) { return c == 1.f; });
        setSpritePixmap(p.sprite, white ? *texture_ : QPixmap::fromImage(tinted(textureImage_, start)));
    }
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ != 0.f) {
        const float rate = 1.f / emissionRate_;
        if (count_ < emissionLimit())
            emitCounter_ += dt;
        while (count_ < emissionLimit() && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != kEndless && elapsed_ > duration_)
            stop();
    }

    // The bounds are taken as the slots settle, in their order: a slot is
    // final once the step has passed it.
    QRectF bounds;
    particleIndex_ = 0;
    while (particleIndex_ < count_) {
        Particle& p = particles_[particleIndex_];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) {
            if (emitterType_ == kRadius)
                moveByRadius(p, dt);
            else
                moveByGravity(p, dt);
            for (size_t c = 0; c < p.colour.size(); ++c)
                p.colour[c] = clampUnit(p.colour[c] + p.colourRate[c] * dt);
            p.size = std::max(0.f, p.size + p.sizeRate * dt);
            p.rotation += p.rotationRate * dt;
            drawParticle(p, p.position);
            uniteSprite(bounds, p);
            ++particleIndex_;
            continue;
        }
        p.sprite = ParticleSprite();
        p.drawn = false;
        if (particleIndex_ != count_ - 1) {
            // The last particle takes the slot, sprite and all.
            Particle& last = particles_[count_ - 1];
            p = std::move(last);
            last.sprite = ParticleSprite();
            last.drawn = false;
        }
        --count_;
        if (count_ == 0 && autoRemove_) {
            spritesMoved();
            return;
        }
    }
    // Past the live ones: sprites left from before a restart.
    for (int i = count_; i < allocated_; ++i)
        uniteSprite(bounds, particles_[i]);
    boundsMoved(bounds);

    transformDirty_ = false;
    if (isVisible())
        afterUpdate();
}

void ParticleSystem::moveByGravity(Particle& p, float dt) {
    const float step = !configName_.empty() && yFlip_ == -1 ? dt : -dt;
    // Without radial and tangential acceleration their terms are zeros
    // (the direction from the origin is finite where the place is), which
    // leave the gravity as it is unless a zero of it is negative: the
    // direction is not needed.
    if (p.radialAccel == 0.f && p.tangentialAccel == 0.f && !std::signbit(gravity_.x()) &&
        !std::signbit(gravity_.y()) && std::isfinite(p.position.x()) && std::isfinite(p.position.y())) {
        p.direction += gravity_ * dt;
        p.position += p.direction * step;
        return;
    }
    QPointF radial(0, 0);
    if (p.position.x() != 0 || p.position.y() != 0) {
        const float x = float(p.position.x());
        const float y = float(p.position.y());
        const float length = std::sqrt(x * x + y * y);
        radial = length == 0.f ? QPointF(1, 0) : p.position / length;
    }
    QPointF tangential(-radial.y(), radial.x());
    tangential *= p.tangentialAccel;
    radial *= p.radialAccel;
    p.direction += (radial + tangential + gravity_) * dt;
    p.position += p.direction * step;
}

void ParticleSystem::moveByRadius(Particle& p, float dt) {
    p.angle += p.angleRate * dt;
    p.radius += p.radiusRate * dt;
    p.position = QPointF(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    if (yFlip_ == 1)
        p.position.setY(-p.position.y());
}

void ParticleSystem::drawParticle(Particle& p, const QPointF& position) {
    if (!p.drawn)
        return;
    p.sprite.opacity = qBound(qreal(0), qreal(p.colour[3]), qreal(1));
    p.sprite.scale = p.size / kSizeOfTexture;
    p.sprite.rotation = p.rotation;
    p.sprite.pos = position;
}

void ParticleSystem::stop() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

void ParticleSystem::restart() {
    active_ = true;
    elapsed_ = 0.f;
    count_ = 0;
    spritesMoved();
}
