// Armature documents through the sprite item: the document read, the bone
// tree built (sprites from an atlas, particle systems from their lists) and a
// few ticks played. The document lies in a folder holding our own gifts'
// atlas, textures and particle lists, all made with the armature name "gift".
#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/SpriteFrameCache.h"
#include "giftfx/play/SpriteItem.h"

#include "GiftMaker.h"
#include "QuietQt.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Leaks left to Qt: its JSON parser's (see QtJsonLeak.h), and fontconfig's
// cache, filled once when the first scene asks for its font.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\nleak:libfontconfig.so\n"; }

namespace {

constexpr int kTicks = 8;

// Plays without pausing or ending anything.
class QuietHost : public PlayHost {
public:
    void pause(int) override {}
    void exit(int) override {}
};

QTemporaryDir* folder = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startQuietQt<QApplication>();
    folder = new QTemporaryDir();
    std::atexit([] { delete folder; });
    for (GiftKind kind : {GiftKind::Bouquet, GiftKind::Easings, GiftKind::Sparks}) {
        GiftSpec spec;
        spec.kind = kind;
        if (!makeGift(spec, folder->path()))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = folder->filePath(QStringLiteral("doc.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QuietHost host;
    QGraphicsScene scene;
    {
        SpriteItem sprite(QRect(0, 0, 800, 600), &scene, 1.0);
        scene.addItem(&sprite);
        sprite.setHost(&host);
        sprite.setName(QStringLiteral("gift"));
        sprite.setSource(QStringLiteral("./") +
                         QDir(QCoreApplication::applicationDirPath()).relativeFilePath(path));
        sprite.setStart(QStringLiteral("Start"));
        sprite.setLoop(QStringLiteral("Loop"));
        for (int tick = 0; tick < kTicks; ++tick)
            sprite.myupdate();
        scene.removeItem(&sprite);
    }
    ArmatureDataStore::instance()->clear();
    SpriteFrameCache::instance()->clear();
    return 0;
}
