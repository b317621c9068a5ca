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
#include "Steps.h"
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

// A user's record as the handlers change it: zero but for the id when the
// store does not hold him.
inline UserRecord User(int32_t id) {
    UserRecord u;
    D().GetUserOrEmpty(u, id);
    u.data.userIdx = id;
    return u;
}
// Mine.
inline UserRecord Me() { return User(D().myUserId); }

}  // namespace detail
}  // namespace lobby
}  // namespace ac
