// One playback tick of a gift with 50 bones and 1,000 live particles against
// Qt's floor: moving as many plain pixmap items of the same pictures (the
// bones' sprites and every particle's) in one scene update. Each pair runs
// once without a view (the items' own work) and once repainting an 800 x 600
// view after every step. The gift plays without a time limit, and every timed
// tick is checked to have played.
#include "giftfx/play/ParticleSystem.h"
#include "giftfx/play/SpriteItem.h"

#include "GiftMaker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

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

// The same pictures at the same places with the same opacities, in plain
// pixmap items on their own, each moved a little per step.
void plainItems(benchmark::State& state, bool painted) {
    QGraphicsScene source;
    PlayingGift gift(&source);
    if (!gift.sprite()) {
        state.SkipWithError("cannot write the gift");
        return;
    }
    Stage stage(painted);
    stage.scene.setSceneRect(source.sceneRect());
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

void BM_GiftTick(benchmark::State& state) { giftTick(state, false); }
void BM_PlainItems(benchmark::State& state) { plainItems(state, false); }
void BM_GiftTickPainted(benchmark::State& state) { giftTick(state, true); }
void BM_PlainItemsPainted(benchmark::State& state) { plainItems(state, true); }
BENCHMARK(BM_GiftTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiftTickPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainItemsPainted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
