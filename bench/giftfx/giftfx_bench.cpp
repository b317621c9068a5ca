// One playback tick of a gift with 50 bones and 1,000 live particles against
// Qt's floors, in one scene update each: moving as many plain pixmap items of
// the same pictures (the bones' sprites and every particle's: the design of
// one item per particle), and the floor of the gift's own design, one item
// per particle system that moves its particles, keeps the union of their
// bounds and draws them itself, beside the bones' plain pixmap items. Each
// runs once without a view (the items' own work) and once repainting an
// 800 x 600 view after every step. The gift plays without a time limit, and
// every timed tick is checked to have played.
#include "giftfx/play/ParticleSystem.h"
#include "giftfx/play/SpriteItem.h"

#include "GiftMaker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kSpriteBones = 45;
constexpr int kParticleBones = 5;
constexpr int kParticlesPerSystem = 200;  // 1,000 live in all
constexpr int kLength = 1000000;          // frames: every bone tweens on every tick
constexpr int kWarmUpTicks = 300;         // ten seconds: the systems are full

class QuietHost : public PlayHost {
public:
    void pause(int) override {}
    void exit(int) override {}
};

QJsonObject key(int index, double x, double y) {
    return QJsonObject{{"fi", index}, {"x", x},  {"y", y},
                       {"kX", 0},     {"kY", 0}, {"color", QJsonObject{{"a", 255}}}};
}

// The bouquet's atlas and textures, a particle list filling itself to 200,
// and a document of 50 bones moving across the screen.
QString writeGift(const QString& folder) {
    GiftSpec spec;
    spec.name = QStringLiteral("bench");
    if (!makeGift(spec, folder))
        return QString();
    QByteArray list = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    const char* keys[][3] = {
        {"maxParticles", "integer", "200"},    {"duration", "real", "-1"},
        {"angleVariance", "real", "180"},      {"speed", "real", "60"},
        {"speedVariance", "real", "20"},       {"startColorRed", "real", "1"},
        {"startColorGreen", "real", "1"},      {"startColorBlue", "real", "1"},
        {"startColorAlpha", "real", "1"},      {"startParticleSize", "real", "300"},
        {"finishParticleSize", "real", "100"}, {"rotationEnd", "real", "90"},
        {"particleLifespan", "real", "2"},     {"textureFileName", "string", "fire.png"},
    };
    for (const auto& k : keys)
        list += QByteArray("<key>") + k[0] + "</key><" + k[1] + ">" + k[2] + "</" + k[1] + ">";
    QFile listFile(folder + QStringLiteral("/bench_sparks.plist"));
    if (!listFile.open(QIODevice::WriteOnly) || listFile.write(list + "</dict></plist>") < 0)
        return QString();

    QJsonArray bones, tracks;
    for (int i = 0; i < kSpriteBones + kParticleBones; ++i) {
        const QString name = QStringLiteral("b%1").arg(i);
        const bool particles = i >= kSpriteBones;
        const QJsonObject display =
            particles ? QJsonObject{{"displayType", 2}, {"plist", "bench_sparks.plist"}}
                      : QJsonObject{{"displayType", 0},
                                    {"name", i % 2 ? "heart.png" : "leaf.png"},
                                    {"skin_data", QJsonArray{QJsonObject{{"kX", 0}, {"kY", 0}}}}};
        bones.append(QJsonObject{{"name", name},
                                 {"parent", i % 10 ? QStringLiteral("b%1").arg(i - 1) : QString()},
                                 {"x", 15},
                                 {"y", 5},
                                 {"display_data", QJsonArray{display}}});
        tracks.append(QJsonObject{{"name", name},
                                  {"frame_data", QJsonArray{key(0, 0, (i / 10) * 100.0), key(kLength, 500, 0)}}});
    }
    const QJsonObject doc{
        {"armature_data", QJsonArray{QJsonObject{{"name", "bench"}, {"version", 1.0}, {"bone_data", bones}}}},
        {"animation_data",
         QJsonArray{QJsonObject{
             {"name", "bench"},
             {"mov_data",
              QJsonArray{QJsonObject{{"name", "Start"}, {"dr", kLength}, {"mov_bone_data", tracks}}}}}}},
        {"config_file_path", QJsonArray{"bench_atlas.png", "bench_sparks.plist"}}};
    QFile docFile(folder + QStringLiteral("/bench.json"));
    if (!docFile.open(QIODevice::WriteOnly) || docFile.write(QJsonDocument(doc).toJson()) < 0)
        return QString();
    return docFile.fileName();
}

// The scene, and a view when `painted`.
struct Stage {
    explicit Stage(bool painted) {
        // Unindexed, as the gift's sprite item keeps its scene: the floors
        // move their items on the same kind of scene.
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        if (!painted)
            return;
        view = std::make_unique<QGraphicsView>(&scene);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setGeometry(0, 0, 800, 600);
        view->show();
        QCoreApplication::processEvents();
    }
    // Qt's scene update: posted changes handled, the view repainted.
    void update() {
        QCoreApplication::processEvents();
        if (view)
            view->viewport()->repaint();
    }
    QGraphicsScene scene;
    std::unique_ptr<QGraphicsView> view;
};

int liveParticles(QGraphicsItem* root) {
    int live = 0;
    std::vector<QGraphicsItem*> pending{root};
    while (!pending.empty()) {
        QGraphicsItem* item = pending.back();
        pending.pop_back();
        if (auto* system = qgraphicsitem_cast<ParticleSystem*>(item))
            live += system->particleCount();
        for (QGraphicsItem* child : item->childItems())
            pending.push_back(child);
    }
    return live;
}

// Our gift playing on `scene`, warmed up until its particle systems are
// full.
class PlayingGift {
public:
    explicit PlayingGift(QGraphicsScene* scene) {
        const QString document = writeGift(dir_.path());
        if (document.isEmpty())
            return;
        sprite_ = new SpriteItem(QRect(0, 0, 800, 600), scene, 1.0);
        scene->addItem(sprite_);
        sprite_->setHost(&host_);
        sprite_->setName(QStringLiteral("bench"));
        sprite_->setSource(QStringLiteral("./") +
                           QDir(QCoreApplication::applicationDirPath()).relativeFilePath(document));
        sprite_->setStart(QStringLiteral("Start"));
        sprite_->setPlayLimitMs(std::numeric_limits<int>::max());
        for (int i = 0; i < kWarmUpTicks; ++i)
            sprite_->myupdate();
    }
    SpriteItem* sprite() const { return sprite_; }

private:
    QTemporaryDir dir_;
    QuietHost host_;
    SpriteItem* sprite_ = nullptr;  // owned by the scene
};

void giftTick(benchmark::State& state, bool painted) {
    Stage stage(painted);
    PlayingGift gift(&stage.scene);
    if (!gift.sprite()) {
        state.SkipWithError("cannot write the gift");
        return;
    }
    for (auto _ : state) {
        gift.sprite()->myupdate();
        stage.update();
    }
    if (gift.sprite()->ended())
        state.SkipWithError("play ended while timed");
    state.counters["live particles"] = liveParticles(gift.sprite());
}

// A gift playing on a scene of its own, whose pictures a floor copies onto
// the stage (of the gift's size).
struct GiftCopy {
    explicit GiftCopy(bool painted) : gift(&source), stage(painted) {
        stage.scene.setSceneRect(source.sceneRect());
    }
    QGraphicsScene source;
    PlayingGift gift;
    Stage stage;
};

// The same pictures at the same places with the same opacities, in plain
// pixmap items on their own, each moved a little per step.
void plainItems(benchmark::State& state, bool painted) {
    GiftCopy copy(painted);
    if (!copy.gift.sprite()) {
        state.SkipWithError("cannot write the gift");
        return;
    }
    QGraphicsScene& source = copy.source;
    Stage& stage = copy.stage;
    std::vector<QGraphicsPixmapItem*> items;
    auto add = [&](const QPixmap& pixmap, const QTransform& sceneTransform, qreal opacity) {
        auto* plain = stage.scene.addPixmap(pixmap);
        plain->setTransform(sceneTransform);
        plain->setOpacity(opacity);
        items.push_back(plain);
    };
    for (QGraphicsItem* item : source.items()) {
        if (auto* system = qgraphicsitem_cast<ParticleSystem*>(item)) {
            for (int i = 0; i < system->allocatedCount(); ++i) {
                const Particle& p = system->particle(i);
                if (p.drawn && !p.sprite.pixmap.isNull())
                    add(p.sprite.pixmap, p.sprite.localTransform() * item->sceneTransform(),
                        item->effectiveOpacity() * p.sprite.opacity);
            }
            continue;
        }
        const auto* pixmapItem = dynamic_cast<const QGraphicsPixmapItem*>(item);
        if (pixmapItem && !pixmapItem->pixmap().isNull())
            add(pixmapItem->pixmap(), item->sceneTransform(), item->effectiveOpacity());
    }
    double step = 0;
    for (auto _ : state) {
        step = step > 10 ? 0 : step + 0.5;
        for (QGraphicsPixmapItem* item : items)
            item->setPos(step, -step);
        stage.update();
    }
    state.counters["items"] = static_cast<double>(items.size());
}

// One item for a particle system's pictures, each with what a particle
// carries (life, place and velocity, spin, size, colour) and its picture's
// rectangle: a step counts every one's life down (one whose life ran out
// starts again as it began), speeds it up by the gravity, moves, spins,
// resizes and fades it (four channels, the alpha its opacity) in the
// plainest way (its matrix made from one sine and cosine, its bounds from
// its four corners), takes the union of their bounds once and repaints the
// item, which draws them itself.
class SystemFloorItem : public QGraphicsItem {
public:
    void add(const QPixmap& pixmap, const Particle& particle) {
        Picture p;
        p.pixmap = pixmap;
        p.size = pixmap.size();
        p.pos = particle.sprite.pos;
        p.rotation = particle.sprite.rotation;
        p.scale = particle.sprite.scale;
        p.opacity = particle.sprite.opacity;
        p.velocity = QPointF(20 + pictures_.size() % 7, 10 - pictures_.size() % 5);
        p.timeToLive = particle.timeToLive;
        p.colour = particle.colour;
        p.colourRate = particle.colourRate;
        p.start = p;
        pictures_.push_back(p);
    }
    size_t size() const { return pictures_.size(); }
    // `dt` seconds, which may run backwards: the pictures come and go.
    void step(double dt) {
        bool first = true;
        qreal left = 0, top = 0, right = 0, bottom = 0;
        const QPointF gravity(0, 5);
        for (Picture& p : pictures_) {
            p.timeToLive -= float(dt);
            if (p.timeToLive <= 0)
                static_cast<Start&>(p) = p.start;
            p.velocity += gravity * dt;
            p.pos += p.velocity * dt;
            p.rotation += 45 * dt;
            p.scale = std::max(0.0, p.scale - 0.1 * dt);
            for (size_t c = 0; c < p.colour.size(); ++c)
                p.colour[c] = std::min(1.f, std::max(0.f, p.colour[c] + p.colourRate[c] * float(dt)));
            p.opacity = p.colour[3];
            const double radians = p.rotation * 0.017453292519943295;
            const double c = std::cos(radians) * p.scale, s = std::sin(radians) * p.scale;
            p.transform = QTransform(c, s, -s, c, p.pos.x(), p.pos.y());
            const double w = p.size.width(), h = p.size.height();
            const double xs[] = {0, c * w, c * w - s * h, -s * h};
            const double ys[] = {0, s * w, s * w + c * h, c * h};
            for (int k = 0; k < 4; ++k) {
                const qreal x = xs[k] + p.pos.x(), y = ys[k] + p.pos.y();
                if (first) {
                    left = right = x;
                    top = bottom = y;
                    first = false;
                }
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        prepareGeometryChange();
        bounds_ = QRectF(QPointF(left, top), QPointF(right, bottom));
        update();
    }
    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QTransform world = painter->worldTransform();
        const qreal opacity = painter->opacity();
        for (const Picture& p : pictures_) {
            painter->setWorldTransform(p.transform * world);
            painter->setOpacity(opacity * p.opacity);
            painter->drawPixmap(QPointF(0, 0), p.pixmap);
        }
        painter->setWorldTransform(world);
        painter->setOpacity(opacity);
    }

private:
    // What a picture starts again with.
    struct Start {
        QPointF pos, velocity;
        qreal rotation, scale, opacity;
        float timeToLive;
        ParticleColour colour, colourRate;
    };
    struct Picture : Start {
        Start start;
        QPixmap pixmap;
        QSizeF size;
        QTransform transform;
    };
    std::vector<Picture> pictures_;
    QRectF bounds_;
};

// The same pictures as the gift's, the bones' in plain pixmap items and each
// particle system's in one item of its own, each moved a little per step.
void systemFloor(benchmark::State& state, bool painted) {
    GiftCopy copy(painted);
    if (!copy.gift.sprite()) {
        state.SkipWithError("cannot write the gift");
        return;
    }
    QGraphicsScene& source = copy.source;
    Stage& stage = copy.stage;
    std::vector<QGraphicsPixmapItem*> bones;
    std::vector<SystemFloorItem*> systems;
    size_t particles = 0;
    for (QGraphicsItem* item : source.items()) {
        if (auto* system = qgraphicsitem_cast<ParticleSystem*>(item)) {
            auto* floor = new SystemFloorItem;
            floor->setTransform(item->sceneTransform());
            floor->setOpacity(item->effectiveOpacity());
            for (int i = 0; i < system->allocatedCount(); ++i) {
                const Particle& p = system->particle(i);
                if (p.drawn && !p.sprite.pixmap.isNull())
                    floor->add(p.sprite.pixmap, p);
            }
            particles += floor->size();
            stage.scene.addItem(floor);
            systems.push_back(floor);
            continue;
        }
        const auto* pixmapItem = dynamic_cast<const QGraphicsPixmapItem*>(item);
        if (pixmapItem && !pixmapItem->pixmap().isNull()) {
            auto* plain = stage.scene.addPixmap(pixmapItem->pixmap());
            plain->setTransform(item->sceneTransform());
            plain->setOpacity(item->effectiveOpacity());
            bones.push_back(plain);
        }
    }
    double step = 0;
    int ticks = 0;
    for (auto _ : state) {
        step = step > 10 ? 0 : step + 0.5;
        for (QGraphicsPixmapItem* item : bones)
            item->setPos(step, -step);
        // A 30th of a second a tick, forwards and back by turns.
        const double dt = (ticks++ / 30) % 2 ? -1.0 / 30 : 1.0 / 30;
        for (SystemFloorItem* system : systems)
            system->step(dt);
        stage.update();
    }
    state.counters["items"] = static_cast<double>(bones.size() + systems.size());
    state.counters["particles"] = static_cast<double>(particles);
}

void BM_GiftTick(benchmark::State& state) { giftTick(state, false); }
void BM_PlainItems(benchmark::State& state) { plainItems(state, false); }
void BM_SystemFloor(benchmark::State& state) { systemFloor(state, false); }
void BM_GiftTickPainted(benchmark::State& state) { giftTick(state, true); }
void BM_PlainItemsPainted(benchmark::State& state) { plainItems(state, true); }
void BM_SystemFloorPainted(benchmark::State& state) { systemFloor(state, true); }
BENCHMARK(BM_GiftTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiftTickPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainItemsPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFloorPainted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
