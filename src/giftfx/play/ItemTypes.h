// The graphics item types of an armature's tree, for qgraphicsitem_cast.
//
// To add one: give it the next number here and return it from its type().
#pragma once

#include <QGraphicsItem>

enum GiftItemType {
    kBoneNodeItem = QGraphicsItem::UserType + 1,
    kTexNodeItem,
    kParticleSystemItem,
};
