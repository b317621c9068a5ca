// The 100-block rings of the capture and the render device, and the rule by
// which a capture notification hands out blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace soundport {

constexpr int kRingBlocks = 100;  // every ring holds exactly this many blocks

// Which captured blocks a notification hands out, given the block `cursor`
// the capture cursor is in. The first notification only fixes the starting
// block (a cursor in block 0 fixes nothing); later ones hand out every block
// from the last one handed out up to the one before the cursor, across the
// ring's end. Thread contract: used by the capture thread alone.
class BlockCursor {
public:
    void reset() { next_ = -1; }
    int next() const { return next_; }

    template <class OnBlock>
    void advance(int cursor, OnBlock&& onBlock) {
        if (next_ < -1 || next_ >= kRingBlocks)
            next_ = -1;
        if (next_ == -1 && cursor > 0)
            next_ = cursor;
        if (next_ == -1)
            return;
        if (next_ > cursor) {  // the cursor has wrapped
            for (; next_ < kRingBlocks; ++next_)
                onBlock(next_);
            next_ = 0;
        }
        for (; next_ < cursor; ++next_)
            onBlock(next_);
    }

private:
    int next_ = -1;
};

}  // namespace soundport
