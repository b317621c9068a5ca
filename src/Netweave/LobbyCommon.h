// What the lobby handlers share: the listener, result texts, the reply
// reader, parameter blocks built field by field and new transactions.
#pragma once

#include "Access.h"
#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "INet.h"
#include "MngStr.h"
#include "NetThings_Lobby.h"
#include "ParamManage.h"
#include "ThingsManage.h"
#include "base/Log.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace ac {
namespace lobby {
namespace detail {

inline std::string ResultText(int code) { return CMngStr::GetInstance().GetMsg(nullptr, code); }
inline bool Woken(CBaseTransaction& v) { return v.GetState() == kStepWoken; }

inline std::string Text(CParamManage* p) {
    if (!p)
        return std::string();
    uint32_t size = 0;
    const char* s = p->ReadString(&size);
    return s ? std::string(s, strnlen(s, size)) : std::string();
}
// A record array: count then records; never more than the block holds.
template <typename T>
std::vector<T> Records(CParamManage* p) {
    std::vector<T> out;
    if (!p)
        return out;
    int32_t n = p->ReadInt();
    if (n <= 0)
        return out;
    if (p->Capacity()) {
        const int32_t most = static_cast<int32_t>(p->Left() / sizeof(T));
        if (n > most)
            n = most;
    }
    out.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        p->Read(&out[static_cast<size_t>(i)], sizeof(T), 1);
    return out;
}
// One record in place (zero when the block ends first).
template <typename T>
T Record(CParamManage* p) {
    T out{};
    if (p && (!p->Capacity() || p->Left() >= sizeof(T)))
        p->Read(&out, sizeof(T), 1);
    return out;
}
template <typename T>
inline std::string FieldText(const T& field) {
    return std::string(field, strnlen(field, sizeof(field)));
}
// Copies at most `most` characters into a zeroed field.
inline void CopyField(char* dst, size_t size, const char* src, size_t most) {
    std::memset(dst, 0, size);
    if (!src)
        return;
    size_t n = strnlen(src, most);
    if (n >= size)
        n = size - 1;
    std::memcpy(dst, src, n);
}

// A parameter block written field by field in the buffer's format.
class Pack {
public:
    Pack() = default;
    Pack(const Pack& o) : bytes_(o.bytes_) {}
    Pack& operator=(const Pack& o) {
        bytes_ = o.bytes_;
        return *this;
    }
    Pack& i(int32_t v) { return put(&v, 4); }
    Pack& s(int16_t v) { return put(&v, 2); }
    Pack& b(uint8_t v) { return put(&v, 1); }
    Pack& raw(const void* src, size_t n) { return put(src, n); }
    Pack& text(const std::string& t) {
        i(static_cast<int32_t>(t.size() + 1));
        put(t.c_str(), t.size() + 1);
        return *this;
    }
    template <typename T>
    Pack& records(const std::vector<T>& items) {
        i(static_cast<int32_t>(items.size()));
        return put(items.data(), items.size() * sizeof(T));
    }
    // The block as a reading-written buffer for PushCall/PushWait/AddStep.
    const CParamManage* params() {
        if (bytes_.empty())
            return nullptr;
        p_.AttachFilled(bytes_.data(), static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(bytes_.size()));
        return &p_;
    }
    bool empty() const { return bytes_.empty(); }

private:
    Pack& put(const void* src, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(src);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes_;
    CParamManage p_;
};

// One step of a new transaction.
struct NewStep {
    StepHandler handler;
    View view;
    int kind;  // 0: a call step, else a waiting step for that kind
    Pack* params;
};
// Makes a transaction of the steps (listed in running order) and submits it.
// The transaction gets an 8-byte zeroed block, where a user check that its
// steps run keeps its state.
inline void Submit(std::initializer_list<NewStep> steps, int result = 0) {
    static const uint8_t kCheckState[8] = {};
    CTransactionAdd* t = CTransactionAdd::Create(kCheckState, sizeof(kCheckState));
    if (!t)
        return;
    std::vector<NewStep> list(steps);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const CParamManage* p = it->params ? it->params->params() : nullptr;
        if (it->kind != 0)
            CTransactionAdd::AddWaitStep(t, it->handler, it->view, it->kind, p, 0);
        else
            CTransactionAdd::AddCallStep(t, it->handler, it->view, p);
    }
    t->result = result;
    CTransactionStore::GetInstance().Submit(t);
}

// A user's record as the handlers change it: zero but for the id when the
// store does not hold him.
inline UserRecord User(int32_t id) {
    UserRecord u;
    D().GetUserOrEmpty(u, id);
    u.data.userIdx = id;
    return u;
}

}  // namespace detail
}  // namespace lobby
}  // namespace ac
