#include "RecordPool.h"

namespace sonmod {

void RecordPool::grow() {
    blocks_.emplace_back(new Node[kBatch]);
    Node* block = blocks_.back().get();
    for (int i = 0; i < kBatch; ++i) {
        block[i].next = free_;
        free_ = &block[i];
    }
}

P2PDataStruct* RecordPool::take() {
    Node* n = free_;
    free_ = n->next;
    n->next = nullptr;
    return &n->record;
}

void RecordPool::pushUsed(P2PDataStruct* record) {
    Node* n = nodeOf(record);
    n->next = nullptr;
    if (usedTail_)
        usedTail_->next = n;
    else
        usedHead_ = n;
    usedTail_ = n;
    ++used_;
}

void RecordPool::recycleFront() {
    Node* n = usedHead_;
    if (!n)
        return;
    usedHead_ = n->next;
    if (!usedHead_)
        usedTail_ = nullptr;
    --used_;
    n->next = free_;
    free_ = n;
}

}  // namespace sonmod
