// The armature's tree under the sprite item: a bone node per bone under its
// parent's node, display items under each node, texture nodes under sprite
// displays.
#include "giftfx/play/SpriteItem.h"

#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/SpriteFrameCache.h"
#include "giftfx/play/BoneNode.h"
#include "giftfx/play/ParticleSystem.h"

#include <set>

namespace {

const std::string kPngSuffix = ".png";

}  // namespace

// Works through the bones in the order given by orderBones, which puts a parent ahead of its
// children, so that the lookup by parent name finds a node already built. An unknown armature
// gives null and builds nothing.
QGraphicsItem* SpriteItem::buildArmature() {
    armature_ = ArmatureDataStore::instance()->armature(nameKey_);
    if (!armature_)
        return nullptr;
    for (const SharedHandle<BoneData>& bone : orderBones(*armature_)) {
        QGraphicsItem* parent = this;
        // A bone whose parent is not found, because it is missing or part of a cycle, hangs
        // directly under the sprite item.
        if (!bone->parentName.empty())
            if (QSGBoneNode* node = findBoneNode(this, bone->parentName))
                parent = node;
        auto* node = new QSGBoneNode(parent);
        node->setBoneName(bone->name);
        node->setZOrder(bone->z);
        node->setBoneData(bone);
        node->setZValue(bone->z);

        SharedHandle<TextureData> texture;
        textureDataForBone(bone->name, &texture);
        // One anchor serves all displays of the bone, and addSpriteDisplay can change it: once its
        // y has been set to 0, the bone's later sprite displays see 0 as well.
        QPointF anchor = anchorForBone(bone->name);
        for (const SharedHandle<DisplayData>& display : bone->displays) {
            if (display->displayType == kDisplaySprite)
                addSpriteDisplay(node, *display, texture.get(), anchor);
            else if (display->displayType == kDisplayParticle)
                ParticleSystem::createFromFile(screenRect_, &context_, display->displayName, node);
        }
        node->applyFrame(FrameData(), interval_);
    }
    return this;
}

// Makes two levels: a pixmap item that carries the skin transform and a texture node below it that
// carries the picture's own placement. Both are made even when no loaded atlas has the frame; the
// texture node then gets no picture.
void SpriteItem::addSpriteDisplay(QSGBoneNode* node, const DisplayData& display, const TextureData* texture,
                                  QPointF& anchor) {
    auto* item = new QGraphicsPixmapItem(node);
    item->setFlag(QGraphicsItem::ItemHasNoContents);  // its texture node draws
    item->setZValue(node->zOrder());
    auto* tex = new QSGTexNode(item);
    SpriteSheet* sheet = nullptr;
    const SpriteFrame* frame = nullptr;
    if (findSpriteFrame(display.displayName, &sheet, &frame)) {
        const QRect& rect = frame->rect;
        setSubPixmap(tex, sheet->pixmap(), rect, frame->rotated);
        if (frame->rotated)
            tex->setTransform(quarterTurn(rect.width(), rect.height()));
        if (texture) {
            // With pivotY 0.5 and a height of 100 the picture moves by -50; with pivotY 1 it stays
            // put. The pivot's vertical part is handled by this shift, so the anchor passed to the
            // skin transform keeps only its x.
            tex->setTransform(QTransform::fromTranslate(0, (texture->pivotY - 1) * rect.height()));
            anchor.setY(0);
        }
    }
    // A display marked as a sprite but not of the sprite record type gets a default skin.
    const auto* sprite = dynamic_cast<const SpriteDisplayData*>(&display);
    const BaseData skin = sprite ? sprite->skin : BaseData();
    item->setTransform(skinTransform(skin.x, skin.y, skin.xSkew, skin.ySkew, skin.xScale, skin.yScale,
                                     float(anchor.x()), float(anchor.y())));
}

bool SpriteItem::boneData(const std::string& boneName, SharedHandle<BoneData>* bone) const {
    // Before buildArmature has stored the armature, it is looked up in the store by the same key,
    // so these queries do not depend on the tree being built.
    const SharedHandle<ArmatureData> armature =
        armature_ ? armature_ : ArmatureDataStore::instance()->armature(nameKey_);
    if (!armature)
        return false;
    *bone = armature->bone(boneName);
    // An unknown bone leaves an empty handle in `*bone` along with the false result.
    return static_cast<bool>(*bone);
}

// Texture and anchor lookups both go through here, so a bone's first display stands for all of its
// displays.
bool SpriteItem::firstDisplayData(const std::string& boneName, SharedHandle<DisplayData>* display) const {
    SharedHandle<BoneData> bone;
    if (!boneData(boneName, &bone) || bone->displays.empty())
        return false;
    *display = bone->displays.front();
    return true;
}

bool SpriteItem::textureDataForBone(const std::string& boneName, SharedHandle<TextureData>* texture) const {
    SharedHandle<DisplayData> display;
    if (!firstDisplayData(boneName, &display))
        return false;
    const std::string& name = display->displayName;
    // Texture records are looked up without the suffix: "arm.png" becomes "arm". The name is cut
    // at the last ".png", and a name without one is used whole.
    const size_t png = name.rfind(kPngSuffix);
    *texture =
        ArmatureDataStore::instance()->texture(nameKey_, png == std::string::npos ? name : name.substr(0, png));
    // True only says that the bone has a display; the handle can still be empty, so callers test
    // it too.
    return true;
}

QPointF SpriteItem::anchorForBone(const std::string& boneName) const {
    SharedHandle<DisplayData> display;
    if (!firstDisplayData(boneName, &display))
        return QPointF(0, 0);
    SharedHandle<TextureData> texture;
    // A texture record decides the anchor through its pivot: width 80 with pivotX 0.5 gives x =
    // 40. Only without such a record is the middle of the atlas frame used.
    if (textureDataForBone(boneName, &texture) && texture)
        return QPointF(texture->width * texture->pivotX, texture->height * texture->pivotY);
    SpriteSheet* sheet = nullptr;
    const SpriteFrame* frame = nullptr;
    if (!findSpriteFrame(display->displayName, &sheet, &frame))
        return QPointF(0, 0);
    const double w = frame->rect.width();
    const double h = frame->rect.height();
    // A rotated frame is stored on its side, so the halves swap: a 40 by 100 rectangle gives (50,
    // 20).
    return frame->rotated ? QPointF(h / 2, w / 2) : QPointF(w / 2, h / 2);
}

bool SpriteItem::findSpriteFrame(const std::string& frameName, SpriteSheet** sheet,
                                 const SpriteFrame** frame) const {
    const QString name = QString::fromStdString(frameName);
    // Atlases are searched in list order, and the first that holds the name wins. Names in the
    // list without a loaded sheet are skipped, and on failure both outputs stay untouched.
    for (const std::string& atlas : context_.atlasList) {
        SpriteSheet* candidate = SpriteFrameCache::instance()->sheet(QString::fromStdString(atlas));
        if (!candidate)
            continue;
        if (const SpriteFrame* found = candidate->frame(name)) {
            *sheet = candidate;
            *frame = found;
            return true;
        }
    }
    return false;
}

QSGBoneNode* SpriteItem::findBoneNode(QGraphicsItem* item, const std::string& boneName) {
    // Depth first, each node before its descendants, without recursion.
    std::vector<QGraphicsItem*> pending{item};
    while (!pending.empty()) {
        QGraphicsItem* current = pending.back();
        pending.pop_back();
        // The starting item is the sprite item and not a bone node, so it must not reach the cast.
        // Everything else on the stack passed the type check below, which is what makes the
        // static_cast valid.
        if (current != item) {
            auto* node = static_cast<QSGBoneNode*>(current);
            if (node->boneName() == boneName)
                return node;
        }
        const QList<QGraphicsItem*> children = current->childItems();
        // The stack returns the last item pushed first, so pushing in reverse visits children in
        // their own order. If several nodes share a name, this order decides which one is
        // returned.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->type() == QSGBoneNode::Type)
                pending.push_back(*it);
    }
    return nullptr;
}

// Lists the bones so that parents come first, each name once. For a hand under an arm under a
// body, starting at the hand, the chain is hand, arm, body, and appending it backwards gives body,
// arm, hand. When the arm comes up later, its parent is already listed and so is the arm itself,
// so nothing is added.
std::vector<SharedHandle<BoneData>> SpriteItem::orderBones(const ArmatureData& armature) {
    std::vector<SharedHandle<BoneData>> ordered;
    std::set<std::string> listed;
    for (const auto& entry : armature.bones) {
        // The bone's unlisted ancestors, up to the first that is listed,
        // missing, or already on this chain (a cycle).
        std::vector<SharedHandle<BoneData>> chain{entry.second};
        std::set<std::string> onChain{entry.second->name};
        for (;;) {
            const std::string& parentName = chain.back()->parentName;
            // The chain check ends a cycle: with a under b and b under a, starting at a, the chain
            // stops at a, b and yields b, a. Without it the loop would not end.
            if (parentName.empty() || listed.count(parentName) || onChain.count(parentName))
                break;
            SharedHandle<BoneData> parent = armature.bone(parentName);
            if (!parent)
                break;
            onChain.insert(parentName);
            chain.push_back(std::move(parent));
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (listed.insert((*it)->name).second)
                ordered.push_back(*it);
    }
    return ordered;
}
