/*
 * Keeps one borrowed pointer per slot, which takers set and clear and the per-frame poll walks in
 * enum order.
 */
#include "machine/FramePolls.h"

#include <array>
#include <cstddef>

namespace {

std::array<IFramePoll*, static_cast<size_t>(FramePollSlot::kCount)>& slots() {
    static std::array<IFramePoll*, static_cast<size_t>(FramePollSlot::kCount)> taken{};
    return taken;
}

}  // namespace

void takeFramePoll(FramePollSlot slot, IFramePoll* poll) { slots()[static_cast<size_t>(slot)] = poll; }

void leaveFramePoll(FramePollSlot slot, IFramePoll* poll) {
    IFramePoll*& taken = slots()[static_cast<size_t>(slot)];
    // A replaced helper that leaves late must not evict the newer one holding the slot.
    if (taken == poll)
        taken = nullptr;
}

void pollFrameHelpers() {
    for (IFramePoll* poll : slots())
        if (poll)
            poll->pollFrame();
}
