#include "giftfx/play/SpriteItem.h"

#include "giftfx/engine/ArmatureDataReader.h"
#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/play/BoneNode.h"
#include "giftfx/play/ParticleSystem.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>

namespace {

// The scene rectangle chosen, for whoever enables "giftfx.debug".
Q_LOGGING_CATEGORY(lcPlay, "giftfx", QtWarningMsg)

PlayHost* defaultHost() {
    static PlayHost host;
    return &host;
}

}  // namespace

void PlayHost::pause(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

void PlayHost::exit(int code) { QCoreApplication::exit(code); }

SpriteItem::SpriteItem(const QRect& screenRect, QGraphicsScene* scene, double scale, QGraphicsItem* parent)
    : QGraphicsObject(parent), screenRect_(screenRect), scene_(scene), scale_(scale), host_(defaultHost()) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    // Every item of the scene moves on every tick: an index of where items
    // are would be taken apart and built again, subtree by subtree, for each
    // bone placed, and nothing looks items up by place.
    if (scene_)
        scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    connect(&timer_, &QTimer::timeout, this, &SpriteItem::myupdate);
    timer_.start(interval_);
}

SpriteItem::~SpriteItem() = default;

void SpriteItem::setName(const QString& name) {
    if (name_ == name)
        return;
    name_ = name;
    nameKey_ = name.toStdString();
    emit nameChanged();
}

void SpriteItem::setSource(const QString& source) {
    if (source_ == source)
        return;
    source_ = source;
    emit sourceChanged();
}

void SpriteItem::setStart(const QString& start) {
    if (start_ == start)
        return;
    start_ = start;
    currentMovement_ = start;
    emit startChanged();
}

void SpriteItem::setLoop(const QString& loop) {
    if (loop_ == loop)
        return;
    loop_ = loop;
    emit loopChanged();
}

void SpriteItem::setInterval(int interval) {
    if (interval_ == interval)
        return;
    interval_ = interval;
    timer_.setInterval(interval);
    emit intervalChanged();
}

void SpriteItem::setHost(PlayHost* host) { host_ = host ? host : defaultHost(); }

bool SpriteItem::movementData(SharedHandle<MovementData>* movement) const {
    const SharedHandle<AnimationData> animation = ArmatureDataStore::instance()->animation(nameKey_);
    if (!animation)
        return false;
    *movement = animation->movement(currentMovement_.toStdString());
    return static_cast<bool>(*movement);
}

void SpriteItem::loadArmatureFile() {
    const QString path = QCoreApplication::applicationDirPath() + source_.mid(1);
    ArmatureDataReader::instance()->loadFile(path.toStdString(), context_);
    loaded_ = true;
}

void SpriteItem::finish(int code) {
    if (code == kPlayed && sleepMs_ != 0)
        host_->pause(sleepMs_);
    host_->exit(code);
    ended_ = true;
}

void SpriteItem::myupdate() {
    if (ended_)
        return;
    ++ticks_;
    if (!root_ && !source_.isEmpty() && (!start_.isEmpty() || !loop_.isEmpty())) {
        if (!loaded_)
            loadArmatureFile();
        if (loaded_)
            root_ = buildArmature();
    }
    // Nothing to play, or a document without this armature: the document is
    // read once, so no later tick would find more. Play ends at once.
    if (!root_) {
        finish(kNothingToPlay);
        return;
    }
    if (playedMs_ >= playLimitMs_) {
        finish(kPlayed);
        return;
    }
    playedMs_ += interval_;

    SharedHandle<MovementData> movement;
    if (!movementData(&movement)) {
        finish(kNothingToPlay);
        return;
    }
    if (int64_t(frameCounter_) >= int64_t(movement->duration) + 1) {
        // Frames 0 to duration have all been shown.
        if (loop_.isEmpty())
            finish(kPlayed);  // the tick still runs to its end
        frameCounter_ = 0;
        currentMovement_ = loop_;
    }
    // The movement just looked up, or a store changed since: the bones look
    // their tracks up again. The handle kept holds the movement, so a new
    // one never shares its address.
    if (movement != tracksMovement_ || ArmatureDataStore::generation() != tracksGeneration_) {
        tracksMovement_ = movement;
        tracksGeneration_ = ArmatureDataStore::generation();
        ++tracksKey_;
    }

    const QList<QGraphicsItem*> bones = root_->childItems();
    for (QGraphicsItem* child : bones)
        if (auto* node = qgraphicsitem_cast<QSGBoneNode*>(child))
            updateBone(node, movement->movementBones);
    update();

    if (!sceneRectSet_) {
        const QRectF bounds = childrenBoundingRect();
        if (bounds.width() > 0 || bounds.height() > 0) {
            const QRectF rect = sceneRectFor(bounds, scale_);
            if (scene_)
                scene_->setSceneRect(rect);
            qCDebug(lcPlay, "scene rect: %.9g,%.9g %.9gx%.9g", rect.x(), rect.y(), rect.width(), rect.height());
            sceneRectSet_ = true;
        }
    }
    ++frameCounter_;
    host_->tickDone(ticks_);
}

bool SpriteItem::updateBone(QSGBoneNode* node,
                            const std::map<std::string, SharedHandle<MovementBoneData>>& tracks) {
    if (!node->resolvedFor(tracksKey_)) {
        SharedHandle<BoneData> bone;
        const bool hasBone = boneData(node->boneName(), &bone);
        node->setResolved(tracksKey_, hasBone, hasBone ? findRecord(tracks, node->boneName()).get() : nullptr);
    }
    if (!node->resolvedHasBone())
        return false;
    const MovementBoneData* track = node->resolvedTrack();
    if (!track) {
        node->setVisible(false);
        return true;
    }
    node->setVisible(true);
    int last = track->frames.empty() ? -1 : track->frames.back()->frameIndex;
    highestLastKeyFrame_ = std::max(highestLastKeyFrame_, last);
    // A bone carrying particles runs as long as the longest track seen.
    const QList<QGraphicsItem*> children = node->childItems();
    if (!children.isEmpty() && children.first()->type() == ParticleSystem::Type)
        last = highestLastKeyFrame_;
    const bool shown = frameCounter_ <= last;
    if (shown) {
        FrameData frame;
        node->tweenFrameAt(frameCounter_, *track, frame);
        node->showFrame(frame, interval_);
    }
    for (QGraphicsItem* child : children)
        if (auto* childNode = qgraphicsitem_cast<QSGBoneNode*>(child))
            updateBone(childNode, tracks);
    // After the descendants: each is placed under ancestors Qt has nothing
    // to work out again for. The pictures depend only on the transforms set.
    if (shown)
        node->placeBone();
    return true;
}

QRectF SpriteItem::sceneRectFor(const QRectF& children, double scale) {
    const double w0 = children.width() / scale;
    const double h0 = children.height() / scale;
    const double x = children.x();
    const double y = children.y();
    const double left = x >= 0 ? x : 0;
    const double width = x >= 0 ? std::min(w0, kMaxSceneWidth) : std::min(x + w0, kMaxSceneWidth);
    const double top = y >= 0 ? y : 0;
    return QRectF(left, top, width, -std::min(h0, kMaxSceneHeight));
}
