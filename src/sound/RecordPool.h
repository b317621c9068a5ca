// The out-of-band records of the processing thread: a free list and a used
// list of 196-byte records, 128 made at a time and never freed while the
// module runs, so that no frame allocates.
//
// Thread contract: the processing thread only.
#pragma once

#include "sonmod/P2PDataStruct.h"

#include <cstddef>

#include <memory>
#include <vector>

namespace sonmod {

class RecordPool {
public:
    static constexpr int kBatch = 128;

    RecordPool() { grow(); }
    bool freeEmpty() const { return !free_; }
    // Adds kBatch zeroed records to the free list.
    void grow();
    // The first free record (the free list must not be empty).
    P2PDataStruct* take();
    void pushUsed(P2PDataStruct* record);
    P2PDataStruct* usedFront() const { return usedHead_ ? &usedHead_->record : nullptr; }
    // Moves the first used record back to the free list.
    void recycleFront();
    int usedCount() const { return used_; }

private:
    struct Node {
        P2PDataStruct record{};
        Node* next = nullptr;
    };
    static Node* nodeOf(P2PDataStruct* r) { return reinterpret_cast<Node*>(r); }
    static_assert(offsetof(Node, record) == 0, "a record is its node");

    std::vector<std::unique_ptr<Node[]>> blocks_;
    Node* free_ = nullptr;
    Node* usedHead_ = nullptr;
    Node* usedTail_ = nullptr;
    int used_ = 0;
};

}  // namespace sonmod
