/*
 * Holds the settings of one scene item and runs a timer from construction on, whose ticks call
 * myupdate(). Setters with a change signal ignore an equal value and otherwise store before
 * emitting, so a connected slot already reads the new value.
 */
#include "giftfx/app/SpriteItem.h"

SpriteItem::SpriteItem(const QRect& screenRect, QGraphicsScene* scene, double scale, QGraphicsItem* parent)
    : QGraphicsObject(parent), screenRect_(screenRect), scene_(scene), scale_(scale) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    connect(&timer_, &QTimer::timeout, this, &SpriteItem::myupdate);
    timer_.start(interval_);
}

SpriteItem::~SpriteItem() = default;

void SpriteItem::setName(const QString& name) {
    if (name_ == name)
        return;
    name_ = name;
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
    // Not reached for an empty start on a new item, because start_ is empty too; currentMovement_
    // then keeps its initial "Start".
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

void SpriteItem::myupdate() {
    // No armature is played yet: a tick draws nothing.
}
