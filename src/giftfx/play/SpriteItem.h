// The one graphics item of the gift effect program: it reads one armature
// document, builds the armature under itself on its first tick and plays the
// movement `start` frame by frame, then the movement `loop` over and over.
// Play always ends: without a loop movement once `start` has played and the
// sleep time has passed (exit code 0); at the play time limit (0); at once when
// there is nothing to play, the document names no such armature or the
// movement is missing (1).
//
// Thread contract: GUI thread only; the ticks are timer callbacks.
#pragma once

#include "giftfx/engine/ArmatureData.h"

#include <QGraphicsObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QGraphicsScene;
class QSGBoneNode;
class SpriteSheet;
struct SpriteFrame;

// What the sprite item asks of the program around it. The default pauses the
// thread and ends the application's event loop.
//
// Thread contract: called on the GUI thread from the item's ticks.
class PlayHost {
public:
    virtual ~PlayHost() = default;
    // Blocks for `ms` milliseconds; the last frame stays on screen.
    virtual void pause(int ms);
    // Ends the program's event loop with `code`.
    virtual void exit(int code);
    // After every tick, numbered from 1.
    virtual void tickDone(int /*tick*/) {}
};

class SpriteItem : public QGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString start READ start WRITE setStart NOTIFY startChanged)
    Q_PROPERTY(QString loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)

public:
    // Exit codes of play.
    static constexpr int kPlayed = 0;
    static constexpr int kNothingToPlay = 1;
    // Play time after which play ends, unless set otherwise.
    static constexpr int kDefaultPlayLimitMs = 60000;
    // The scene rectangle is at most this large.
    static constexpr double kMaxSceneWidth = 1280;
    static constexpr double kMaxSceneHeight = 720;

    // Starts the playback timer at once; the first tick comes one interval
    // after the event loop starts. `scene` is not owned and may be null; it
    // is made unindexed (QGraphicsScene::NoIndex), as a scene of items that
    // all move on every tick is best kept.
    SpriteItem(const QRect& screenRect, QGraphicsScene* scene, double scale, QGraphicsItem* parent = nullptr);
    ~SpriteItem() override;

    // The name of the armature and of its animation.
    const QString& name() const { return name_; }
    void setName(const QString& name);
    // The armature document's path below the program folder, written with one
    // leading character (a dot) that the path leaves out.
    const QString& source() const { return source_; }
    void setSource(const QString& source);
    // The first movement; setting it also makes it the current movement.
    const QString& start() const { return start_; }
    void setStart(const QString& start);
    // The movement repeated after the first one (empty: none).
    const QString& loop() const { return loop_; }
    void setLoop(const QString& loop);
    // Milliseconds between two ticks.
    int interval() const { return interval_; }
    void setInterval(int interval);
    // The pause between the end of play and the program's exit.
    int sleepMs() const { return sleepMs_; }
    void setSleepMs(int sleepMs) { sleepMs_ = sleepMs; }
    // Play ends with kPlayed once this much play time (ticks times the
    // interval) has passed.
    int playLimitMs() const { return playLimitMs_; }
    void setPlayLimitMs(int ms) { playLimitMs_ = ms; }
    // Borrowed; null gives the default host back.
    void setHost(PlayHost* host);

    double scale() const { return scale_; }
    const QString& currentMovement() const { return currentMovement_; }
    const QRect& screenRect() const { return screenRect_; }
    QGraphicsScene* targetScene() const { return scene_; }
    // The frame the next tick shows within the current movement.
    int frameCounter() const { return frameCounter_; }
    int ticks() const { return ticks_; }
    bool ended() const { return ended_; }
    // The item itself once the armature is built, else null.
    QGraphicsItem* rootItem() const { return root_; }
    const ArmatureLoadContext& loadContext() const { return context_; }
    int highestLastKeyFrame() const { return highestLastKeyFrame_; }

    // The scene rectangle for content of bounds `children` at `scale`: from
    // the content's left (0 when it lies left of the origin) and top (0 when
    // above), at most 1280 wide, and extending upwards (negative height).
    static QRectF sceneRectFor(const QRectF& children, double scale);

    // The movement named by the current movement name.
    bool movementData(SharedHandle<MovementData>* movement) const;
    void loadArmatureFile();
    // One tick's update of a bone and its descendants; false when the bone
    // has no BoneData. `tracks` are those of the movement the tick plays.
    bool updateBone(QSGBoneNode* node, const std::map<std::string, SharedHandle<MovementBoneData>>& tracks);

    // The armature's tree under this item (see ArmatureBuild.cpp): this item,
    // or null when the store holds no armature of this name.
    QGraphicsItem* buildArmature();
    bool boneData(const std::string& boneName, SharedHandle<BoneData>* bone) const;
    bool firstDisplayData(const std::string& boneName, SharedHandle<DisplayData>* display) const;
    bool textureDataForBone(const std::string& boneName, SharedHandle<TextureData>* texture) const;
    // The pivot of the bone's sprites: from its texture data, else the middle
    // of its first display's frame.
    QPointF anchorForBone(const std::string& boneName) const;
    bool findSpriteFrame(const std::string& frameName, SpriteSheet** sheet, const SpriteFrame** frame) const;
    static QSGBoneNode* findBoneNode(QGraphicsItem* item, const std::string& boneName);
    // The armature's bones with every parent before its children, siblings in
    // name order; a parent name closing a cycle is not followed.
    static std::vector<SharedHandle<BoneData>> orderBones(const ArmatureData& armature);

    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

signals:
    void nameChanged();
    void sourceChanged();
    void startChanged();
    void loopChanged();
    void intervalChanged();

public slots:
    // One playback tick.
    void myupdate();

private:
    static constexpr int kDefaultIntervalMs = 33;

    // Ends play with `code` (after the sleep time when it was played).
    void finish(int code);
    void addSpriteDisplay(QSGBoneNode* node, const DisplayData& display, const TextureData* texture,
                          QPointF& anchor);

    QTimer timer_;
    QString name_;
    QString source_;
    QString start_;
    QString loop_;
    int sleepMs_ = 0;
    int interval_ = kDefaultIntervalMs;
    int frameCounter_ = 0;
    QString currentMovement_ = QStringLiteral("Start");
    bool loaded_ = false;
    QGraphicsItem* root_ = nullptr;
    ArmatureLoadContext context_;
    int highestLastKeyFrame_ = 0;
    QRect screenRect_;
    QGraphicsScene* scene_;
    bool sceneRectSet_ = false;
    double scale_;

    // `name` as the store's key, and its armature once built.
    std::string nameKey_;
    SharedHandle<ArmatureData> armature_;
    PlayHost* host_;
    // The movement the bones' tracks were last resolved in, the store's
    // generation then, and the key the bone nodes resolved them under.
    SharedHandle<MovementData> tracksMovement_;
    uint64_t tracksGeneration_ = 0;
    uint64_t tracksKey_ = 0;
    int playLimitMs_ = kDefaultPlayLimitMs;
    int ticks_ = 0;
    int64_t playedMs_ = 0;
    bool ended_ = false;
};
