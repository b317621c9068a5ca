// Small armature documents, atlases and particle lists written by the tests,
// and a sprite item playing them in the test process with a host that
// records instead of pausing and ending the program.
#pragma once

#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/SpriteFrameCache.h"
#include "giftfx/play/BoneNode.h"
#include "giftfx/play/ParticleSystem.h"
#include "giftfx/play/SpriteItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace giftdocs {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A key frame at `index` with extra keys.
inline QJsonObject frame(int index, QJsonObject keys = {}) {
    keys.insert("fi", index);
    return keys;
}

inline QJsonObject track(const char* bone, const QJsonArray& frames) {
    return QJsonObject{{"name", bone}, {"frame_data", frames}};
}

inline QJsonObject movement(const char* name, int duration, const QJsonArray& tracks) {
    return QJsonObject{{"name", name}, {"dr", duration}, {"mov_bone_data", tracks}};
}

inline QJsonObject bone(const char* name, const char* parent = "", QJsonObject keys = {},
                        const QJsonArray& displays = {}) {
    keys.insert("name", name);
    keys.insert("parent", parent);
    keys.insert("display_data", displays);
    return keys;
}

// A sprite display with a plain skin (no skew, scale 1).
inline QJsonObject spriteDisplay(const char* frameName, double x = 0, double y = 0) {
    return QJsonObject{{"displayType", 0},
                       {"name", frameName},
                       {"skin_data", QJsonArray{QJsonObject{{"x", x}, {"y", y}, {"kX", 0}, {"kY", 0}}}}};
}

inline QJsonObject particleDisplay(const char* plist) { return QJsonObject{{"displayType", 2}, {"plist", plist}}; }

// A document of one armature and its animation, both named `name`.
inline QByteArray document(const char* name, const QJsonArray& bones, const QJsonArray& movements,
                           const QJsonArray& atlases = {}, const QJsonArray& textures = {}) {
    const QJsonObject doc{
        {"armature_data", QJsonArray{QJsonObject{{"name", name}, {"version", 1.0}, {"bone_data", bones}}}},
        {"animation_data", QJsonArray{QJsonObject{{"name", name}, {"mov_data", movements}}}},
        {"texture_data", textures},
        {"config_file_path", atlases}};
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

struct AtlasFrame {
    const char* name;
    QRect rect;  // in the texture
    bool rotated;
    QColor colour;
};

// `<stem>.plist` (format 2) and `<stem>.png` in `folder`: each frame's
// rectangle is filled with its colour, its top-left pixel white.
inline void writeAtlas(const QString& folder, const QString& stem, QSize size,
                       const std::vector<AtlasFrame>& frames) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QByteArray keys;
    for (const AtlasFrame& f : frames) {
        const QRect stored = f.rotated ? QRect(f.rect.topLeft(), f.rect.size().transposed()) : f.rect;
        for (int y = stored.top(); y <= stored.bottom(); ++y)
            for (int x = stored.left(); x <= stored.right(); ++x)
                image.setPixelColor(x, y, f.colour);
        image.setPixelColor(stored.topLeft(), Qt::white);
        keys += QByteArray("<key>") + f.name + "</key><dict><key>frame</key><string>{{" +
                QByteArray::number(f.rect.x()) + "," + QByteArray::number(f.rect.y()) + "},{" +
                QByteArray::number(f.rect.width()) + "," + QByteArray::number(f.rect.height()) +
                "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
                (f.rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>{" +
                QByteArray::number(f.rect.width()) + "," + QByteArray::number(f.rect.height()) +
                "}</string></dict>";
    }
    ASSERT_TRUE(image.save(folder + u'/' + stem + ".png"));
    writeFile(folder + u'/' + stem + ".plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + keys +
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>" +
                  stem.toUtf8() + ".png</string></dict></dict></plist>");
}

// A particle list from (key, element, value) triples.
struct PListKey {
    const char* key;
    const char* type;  // "integer", "real" or "string"
    QByteArray value;
};
inline QByteArray particleList(const std::vector<PListKey>& keys) {
    QByteArray text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (const PListKey& k : keys)
        text += QByteArray("<key>") + k.key + "</key><" + k.type + ">" + k.value + "</" + k.type + ">";
    return text + "</dict></plist>";
}

// Records what play asked of the program.
struct RecordingHost : PlayHost {
    void pause(int ms) override { pauses.push_back(ms); }
    void exit(int code) override { exits.push_back(code); }
    void tickDone(int tick) override { lastTick = tick; }
    std::vector<int> pauses;
    std::vector<int> exits;
    int lastTick = 0;
};

// A sprite item on a scene playing documents written into a temporary
// folder; the tests tick it by hand.
class Play : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ArmatureDataStore::instance()->clear();
        SpriteFrameCache::instance()->clear();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A sprite item playing the document `json` as armature `name`.
    SpriteItem* play(const QByteArray& json, const char* name = "A", const char* start = "Start",
                     const char* loop = "", const QString& file = QStringLiteral("doc.json")) {
        writeFile(path(file), json);
        sprite = std::make_unique<SpriteItem>(QRect(0, 0, 800, 600), &scene, 1.0);
        scene.addItem(sprite.get());
        sprite->setHost(&host);
        sprite->setName(name);
        sprite->setSource(sourceFor(path(file)));
        sprite->setStart(start);
        sprite->setLoop(loop);
        return sprite.get();
    }

    // `path` as a source: below the program folder, after one leading dot.
    static QString sourceFor(const QString& path) {
        return QStringLiteral("./") + QDir(QCoreApplication::applicationDirPath()).relativeFilePath(path);
    }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            sprite->myupdate();
    }

    QSGBoneNode* node(const char* name) const { return SpriteItem::findBoneNode(sprite.get(), name); }

    // The children of `item` that are not bone nodes, in stacking order.
    static QList<QGraphicsItem*> displays(QGraphicsItem* item) {
        QList<QGraphicsItem*> out;
        for (QGraphicsItem* child : item->childItems())
            if (child->type() != QSGBoneNode::Type)
                out.append(child);
        return out;
    }

    QTemporaryDir dir;
    QGraphicsScene scene;
    RecordingHost host;
    std::unique_ptr<SpriteItem> sprite;
};

}  // namespace giftdocs
