// Building transactions from step lists written in running order, and the
// parameter blocks the session road hands between its steps.
#pragma once

#include "ThingsManage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ac {

// A parameter block that grows as it is written (texts: u32 count with the
// NUL, the bytes, the last one NUL; a cap cuts the count).
class FlowBlock {
public:
    FlowBlock() { grow(64); }
    FlowBlock(const FlowBlock&) = delete;
    FlowBlock& operator=(const FlowBlock&) = delete;
    FlowBlock& i(int32_t v) {
        ensure(4);
        p_.WriteInt(static_cast<uint32_t>(v));
        return *this;
    }
    FlowBlock& s(uint16_t v) {
        ensure(2);
        p_.WriteShort(v);
        return *this;
    }
    FlowBlock& text(const std::string& t, uint32_t cap = 0) {
        ensure(t.size() + 8);
        p_.WriteString(t.c_str(), static_cast<uint32_t>(t.size()), cap);
        return *this;
    }
    FlowBlock& raw(const void* src, size_t n) {
        ensure(n);
        p_.Write(src, 1, static_cast<uint32_t>(n));
        return *this;
    }
    const CParamManage* params() const { return p_.Used() ? &p_ : nullptr; }
    const uint8_t* data() const { return p_.Base(); }
    uint32_t size() const { return p_.Used(); }

private:
    void ensure(size_t n) {
        if (static_cast<size_t>(p_.Used()) + n > buf_.size())
            grow(p_.Used() + n);
    }
    void grow(size_t need) {
        const uint32_t used = p_.Base() ? p_.Used() : 0;
        buf_.resize(std::max<size_t>(need, buf_.size() * 2));
        p_.AttachFilled(buf_.data(), static_cast<uint32_t>(buf_.size()), used);
    }
    std::vector<uint8_t> buf_;
    CParamManage p_;
};

// The steps of one transaction in running order.
class Flow {
public:
    Flow& call(StepHandler h, View v, const CParamManage* p = nullptr) {
        add(h, v, 0, p, kStepCallNew, 0);
        return *this;
    }
    Flow& wait(StepHandler h, View v, int kind, const CParamManage* p = nullptr, bool exclusive = false) {
        add(h, v, kind, p, kStepWaiting, exclusive ? 1 : 0);
        return *this;
    }
    // A new transaction (with a zeroed block of its own of `blockSize`
    // bytes) holding the steps; null when memory is short.
    CTransactionAdd* Build(uint32_t blockSize = 0) const {
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, blockSize);
        if (!t)
            return nullptr;
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
            CTransactionAdd::AddStep(t, it->h, it->v, it->kind, it->bytes.empty() ? nullptr : it->bytes.data(),
                                     static_cast<uint32_t>(it->bytes.size()), it->state, it->exclusive);
        return t;
    }
    // Pushes the steps onto the running transaction so that they run next,
    // in order (waits only while the result is 0).
    void PushOnto(CBaseTransaction& view) const {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            CParamManage p;
            if (!it->bytes.empty())
                p.AttachFilled(const_cast<uint8_t*>(it->bytes.data()), static_cast<uint32_t>(it->bytes.size()),
                               static_cast<uint32_t>(it->bytes.size()));
            const CParamManage* pp = it->bytes.empty() ? nullptr : &p;
            if (it->state == kStepWaiting)
                view.PushWait(it->h, it->v, it->kind, pp, it->exclusive != 0);
            else
                view.PushCall(it->h, it->v, pp);
        }
    }

private:
    struct S {
        StepHandler h;
        View v;
        int kind;
        std::vector<uint8_t> bytes;
        uint8_t state, exclusive;
    };
    void add(StepHandler h, View v, int kind, const CParamManage* p, uint8_t state, uint8_t exclusive) {
        S s{h, v, kind, {}, state, exclusive};
        if (p && p->Used())
            s.bytes.assign(p->Base(), p->Base() + p->Used());
        steps_.push_back(std::move(s));
    }
    std::vector<S> steps_;
};

// A reader's whole block as a block to hand on (its full size, whatever has
// been read from it).
inline void CopyWhole(const CParamManage* in, CParamManage& out) {
    if (in && in->Base() && in->Capacity())
        out.AttachFilled(in->Base(), in->Capacity(), in->Capacity());
}

}  // namespace ac
