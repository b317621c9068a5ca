// The one way the plug-in builds parameter blocks and transactions: a Block
// is written field by field in the parameter buffer's format (ParamManage.h),
// and Steps lists a transaction's steps in running order, then builds it,
// submits it or pushes the steps onto a running transaction.
//
//     Block b;
//     b.i(room).str(password);
//     Steps().call(&CMngRequest::EnterRoom, View::Request, b).wait(&EnterRoomReply, kReplyEnterRoom).submit();
//
// Thread contract: a Block and a Steps belong to the thread that writes them;
// what they hand to the transaction store is copied.
#pragma once

#include "ParamManage.h"
#include "ThingsManage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ac {

// A parameter block that grows to fit what is written.
class Block {
public:
    Block() { grow(64); }
    Block(const Block& o) : Block() { raw(o.data(), o.size()); }
    Block(Block&& o) noexcept : buf_(std::move(o.buf_)) {
        p_.AttachFilled(buf_.data(), static_cast<uint32_t>(buf_.size()), o.p_.Used());
        o.p_.AttachFilled(nullptr, 0, 0);
        o.grow(64);
    }
    Block& operator=(const Block&) = delete;

    Block& i(int32_t v) {
        ensure(4);
        p_.WriteInt(static_cast<uint32_t>(v));
        return *this;
    }
    Block& s(int32_t v) {
        ensure(2);
        p_.WriteShort(static_cast<uint16_t>(v));
        return *this;
    }
    Block& b(int32_t v) {
        ensure(1);
        p_.WriteByte(static_cast<uint8_t>(v));
        return *this;
    }
    Block& raw(const void* src, size_t n) {
        ensure(n);
        p_.Write(src, 1, static_cast<uint32_t>(n));
        return *this;
    }

    // A string in the buffer's string format: u32 count with the NUL, the
    // bytes, the last one NUL; a cap C cuts the count to C.
    Block& str(const std::string& t, uint32_t cap = 0) {
        ensure(t.size() + 8);
        p_.WriteString(t.c_str(), static_cast<uint32_t>(t.size()), cap);
        return *this;
    }
    // Every byte of the string, NULs inside it too: u32 size + 1, the bytes,
    // a NUL.
    Block& strAll(const std::string& t) {
        i(static_cast<int32_t>(t.size() + 1));
        return raw(t.c_str(), t.size() + 1);
    }
    // A text with its stated length: size S = N when the text ends (NUL)
    // within its N bytes, else N + 1; a cap C cuts S to C. Only the N stated
    // bytes are ever read from the text; the last of the S bytes is NUL.
    Block& text(const char* t, int32_t len, uint32_t cap = 0) {
        const uint32_t n = len > 0 ? static_cast<uint32_t>(len) : 0;
        const uint32_t l = t ? static_cast<uint32_t>(strnlen(t, n)) : 0;
        uint32_t size = n > l ? n : n + 1;
        if (cap != 0 && size > cap)
            size = cap;
        std::vector<char> bytes(size, 0);
        if (t)
            std::memcpy(bytes.data(), t, std::min(size, n));
        bytes[size - 1] = 0;
        i(static_cast<int32_t>(size));
        return raw(bytes.data(), size);
    }
    // A NUL-terminated text (absent: size 1 and one NUL byte).
    Block& textz(const char* t, uint32_t cap = 0) {
        return text(t, t ? static_cast<int32_t>(std::strlen(t)) : 0, cap);
    }
    // A NUL-terminated text read from a fixed field of `field` bytes.
    Block& field(const char* f, size_t field, uint32_t cap = 0) {
        return text(f, static_cast<int32_t>(strnlen(f, field)), cap);
    }

    // Record array: count -1 writes one item and no count; an absent items
    // pointer with a count other than 0 writes nothing; otherwise the count
    // and the items.
    Block& records(int32_t count, const void* items, size_t size) {
        if (count == -1)
            return items ? raw(items, size) : *this;
        if (!items && count != 0)
            return *this;
        if (count < 0)
            count = 0;
        i(count);
        return raw(items, size * static_cast<size_t>(count));
    }
    template <class T>
    Block& records(int32_t count, const T* items) {
        return records(count, items, sizeof(T));
    }
    // The count and the items of a list.
    template <class T>
    Block& records(const std::vector<T>& items) {
        i(static_cast<int32_t>(items.size()));
        return raw(items.data(), items.size() * sizeof(T));
    }
    Block& bytes(int32_t count, const char* items) { return records(count, items, 1); }
    // A record's bytes, or as many zero bytes when it is absent.
    template <class T>
    Block& record(const T* r) {
        if (r)
            return raw(r, sizeof(T));
        const T zero{};
        return raw(&zero, sizeof(T));
    }

    // The block to hand on; null while nothing is written.
    const CParamManage* params() const { return p_.Used() ? &p_ : nullptr; }
    const uint8_t* data() const { return p_.Base(); }
    uint32_t size() const { return p_.Used(); }
    bool empty() const { return p_.Used() == 0; }

private:
    void ensure(size_t n) {
        if (static_cast<size_t>(p_.Used()) + n > buf_.size())
            grow(p_.Used() + n);
    }
    void grow(size_t need) {
        const uint32_t used = p_.Base() ? p_.Used() : 0;
        buf_.resize(std::max(need, buf_.size() * 2));
        p_.AttachFilled(buf_.data(), static_cast<uint32_t>(buf_.size()), used);
    }
    std::vector<uint8_t> buf_;
    CParamManage p_;
};

// The steps of one transaction, listed in running order. A wait without a
// view waits in the network view. Each step keeps a copy of its block.
class Steps {
public:
    Steps& call(StepHandler h, View v, const CParamManage* p = nullptr) {
        add(h, v, kReplyNone, p, kStepCallNew, false);
        return *this;
    }
    Steps& call(StepHandler h, View v, const Block& b) { return call(h, v, b.params()); }

    Steps& wait(StepHandler h, View v, int kind, const CParamManage* p = nullptr, bool exclusive = false) {
        add(h, v, kind, p, kStepWaiting, exclusive);
        return *this;
    }
    Steps& wait(StepHandler h, View v, int kind, const Block& b, bool exclusive = false) {
        return wait(h, v, kind, b.params(), exclusive);
    }
    Steps& wait(StepHandler h, int kind, const CParamManage* p = nullptr, bool exclusive = false) {
        return wait(h, View::Net, kind, p, exclusive);
    }
    Steps& wait(StepHandler h, int kind, const Block& b, bool exclusive = false) {
        return wait(h, View::Net, kind, b.params(), exclusive);
    }

    // Adds the steps to a transaction that is being built (the step that
    // runs first is added last).
    void addTo(CTransactionAdd* t) const {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
            CTransactionAdd::AddStep(t, it->h, it->v, it->kind, it->bytes.empty() ? nullptr : it->bytes.data(),
                                     static_cast<uint32_t>(it->bytes.size()), it->state, it->exclusive);
    }
    // A new transaction (with a zeroed block of its own of `blockSize`
    // bytes) holding the steps; null when memory is short.
    CTransactionAdd* build(uint32_t blockSize = 0) const {
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, blockSize);
        if (t)
            addTo(t);
        return t;
    }
    // Builds the transaction, starting with `result`, and submits it.
    void submit(uint32_t blockSize = 0, int result = 0) const {
        CTransactionAdd* t = build(blockSize);
        if (!t)
            return;
        t->result = result;
        CTransactionStore::GetInstance().Submit(t);
    }
    // Pushes the steps onto the running transaction so that they run next,
    // in order (waits only while the result is 0).
    void pushOnto(CBaseTransaction& view) const {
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
    bool empty() const { return steps_.empty(); }

private:
    struct Step {
        StepHandler h;
        View v;
        int kind;
        std::vector<uint8_t> bytes;
        uint8_t state, exclusive;
    };
    void add(StepHandler h, View v, int kind, const CParamManage* p, uint8_t state, bool exclusive) {
        Step s{h, v, kind, {}, state, static_cast<uint8_t>(exclusive ? 1 : 0)};
        if (p && p->Used())
            s.bytes.assign(p->Base(), p->Base() + p->Used());
        steps_.push_back(std::move(s));
    }
    std::vector<Step> steps_;
};

// A reader's whole block as a block to hand on (its full size, whatever has
// been read from it).
inline void CopyWhole(const CParamManage* in, CParamManage& out) {
    if (in && in->Base() && in->Capacity())
        out.AttachFilled(in->Base(), in->Capacity(), in->Capacity());
}

}  // namespace ac
