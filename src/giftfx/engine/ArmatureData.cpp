/*
 * Copies and subtracts armature records and finds them by name. Copying goes by the runtime type
 * of the source: the base fields are always taken, a derived class's own fields only from a source
 * of that class. Lookups give an empty handle for an unknown name, so callers must test the
 * result.
 */
#include "giftfx/engine/ArmatureData.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kTwoPi = 6.2831855f;

// to - from of whole-number fields, kept in range: documents may hold any
// 32-bit value.
int32_t difference(int32_t from, int32_t to) {
    // The 64-bit subtraction cannot overflow: from -2147483648 to 1 is 2147483649, which is then
    // clamped to 2147483647.
    const int64_t d = int64_t(to) - from;
    return d > INT32_MAX ? INT32_MAX : (d < INT32_MIN ? INT32_MIN : int32_t(d));
}

}  // namespace

void BaseData::copy(const BaseData& other) {
    x = other.x;
    y = other.y;
    z = other.z;
    xSkew = other.xSkew;
    ySkew = other.ySkew;
    xScale = other.xScale;
    yScale = other.yScale;
    tweenRotation = other.tweenRotation;
    hasColor = other.hasColor;
    alpha = other.alpha;
    red = other.red;
    green = other.green;
    blue = other.blue;
}

void BaseData::subtract(const BaseData& from, const BaseData& to, bool limit) {
    x = to.x - from.x;
    y = to.y - from.y;
    z = difference(from.z, to.z);
    xScale = to.xScale - from.xScale;
    yScale = to.yScale - from.yScale;
    xSkew = to.xSkew - from.xSkew;
    ySkew = to.ySkew - from.ySkew;

    // This record's own flag counts as well, so a result record that is reused after a coloured
    // tween goes on computing colour.
    if (hasColor || from.hasColor || to.hasColor) {
        alpha = difference(from.alpha, to.alpha);
        red = difference(from.red, to.red);
        green = difference(from.green, to.green);
        blue = difference(from.blue, to.blue);
        hasColor = true;
    } else {
        alpha = red = green = blue = 0;
        hasColor = false;
    }

    if (limit) {
        for (float* skew : {&xSkew, &ySkew}) {
            // One turn is taken off or added at most: from 3 to -3 is -6, which becomes about
            // 0.283, but a difference of 10 only comes down to about 3.717.
            if (*skew > kPi)
                *skew -= kTwoPi;
            if (*skew < -kPi)
                *skew += kTwoPi;
        }
    }

    // Must follow the limiting step, which would otherwise take a turn away again: a skew
    // difference of 0.5 with tweenRotation 1 ends at about 6.783.
    if (to.tweenRotation != 0.f) {
        xSkew += to.tweenRotation * kTwoPi;
        ySkew -= to.tweenRotation * kTwoPi;
    }
}

void BaseData::setColor(const QColor& color) {
    red = color.red();
    green = color.green();
    blue = color.blue();
    alpha = color.alpha();
}

QColor BaseData::getColor() const { return QColor(red, green, blue, alpha); }

void DisplayData::copy(const DisplayData& other) {
    displayName = other.displayName;
    displayType = other.displayType;
}

void SpriteDisplayData::copy(const DisplayData& other) {
    DisplayData::copy(other);
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(&other))
        skin.copy(sprite->skin);
}

void FrameData::copy(const BaseData& other) {
    BaseData::copy(other);
    if (const auto* frame = dynamic_cast<const FrameData*>(&other)) {
        duration = frame->duration;
        displayIndex = frame->displayIndex;
        tweenEasing = frame->tweenEasing;
        easingParams = frame->easingParams;
    }
}

SharedHandle<BoneData> ArmatureData::bone(const std::string& boneName) const {
    return findRecord(bones, boneName);
}

SharedHandle<MovementBoneData> MovementData::movementBone(const std::string& boneName) const {
    return findRecord(movementBones, boneName);
}

void AnimationData::addMovement(const SharedHandle<MovementData>& movement) {
    // With two movements of one name, movementCount() is 1 while movementNames has two entries,
    // both leading to the first record.
    movements.emplace(movement->name, movement);
    movementNames.push_back(movement->name);
}

SharedHandle<MovementData> AnimationData::movement(const std::string& movementName) const {
    return findRecord(movements, movementName);
}

std::string nameWithoutExtension(const std::string& text) {
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}
