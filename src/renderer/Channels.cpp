/*
 * Fills commands and moves them through the locked queue. assign copies or carries each data
 * block, push numbers the command and takes it over, and pop hands it on in the same order. A
 * copied block stays at its heap address through these moves, so data1 and data2 remain valid as
 * long as the command holds its copies.
 */
#include "renderer/Channels.h"

#include <new>

namespace glimmer {
namespace {

// One data block by the rule of IRenderer.
bool carry(const void* data, int32_t len, const void*& out, std::unique_ptr<uint8_t[]>& copy) {
    out = nullptr;
    if (len < 0) {
        out = data;
    } else if (len > 0 && data) {
        copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(len)]);
        if (!copy)
            return false;
        std::memcpy(copy.get(), data, static_cast<size_t>(len));
        out = copy.get();
    }
    return true;
}

}  // namespace

bool RendererCommand::assign(int32_t t, const void* d1, int32_t l1, const void* d2, int32_t l2) {
    type = t;
    len1 = l1;
    len2 = l2;
    return carry(d1, l1, data1, copy1) && carry(d2, l2, data2, copy2);
}

uint64_t CommandQueue::push(RendererCommand&& command) {
    std::lock_guard<std::mutex> hold(lock_);
    command.sequence = nextSequence_++;
    // Read before the move, since the command belongs to the queue afterwards.
    uint64_t sequence = command.sequence;
    queue_.push_back(std::move(command));
    return sequence;
}

bool CommandQueue::pop(RendererCommand& out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.empty())
        return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

size_t CommandQueue::size() const {
    std::lock_guard<std::mutex> hold(lock_);
    return queue_.size();
}

void CommandQueue::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    // The numbering goes on from where it was; clearing does not restart it at 1.
    queue_.clear();
}

}  // namespace glimmer
