// What the request steps of the areas share (Net/Requests<Area>.cpp): reading
// their parameters, reporting a refused request, and the blocks and values
// several areas send.
#pragma once

#include "Access.h"
#include "DataManage.h"
#include "HandlerTable.h"
#include "MachineInfo.h"
#include "Net/MngRequest.h"
#include "ThingsManage.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ac {
namespace req {

// A text value: the stored length L counts the terminating NUL (0 when the
// value is missing).
struct Text {
    std::string text;
    int32_t length = 0;
};
inline Text ReadText(CParamManage* p) {
    Text t;
    if (!p)
        return t;
    uint32_t size = 0;
    const char* s = p->ReadString(&size);
    if (!s)
        return t;
    t.text.assign(s, strnlen(s, size));
    t.length = static_cast<int32_t>(size);
    return t;
}

// A counted list; never more items than the block still holds.
template <typename T>
std::vector<T> ReadList(CParamManage* p) {
    std::vector<T> out;
    if (!p)
        return out;
    int32_t n = p->ReadInt();
    if (n <= 0)
        return out;
    if (p->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(p->Left() / sizeof(T)));
    for (int32_t i = 0; i < n; ++i) {
        T v{};
        p->Read(&v, sizeof(T), 1);
        out.push_back(v);
    }
    return out;
}

// A guarded step does nothing once the transaction has failed.
inline bool Failed(CBaseTransaction& v) { return v.GetResult() != 0; }

inline void Refused(CBaseTransaction& v, int rc, int code) {
    if (rc != 0)
        v.SetResult(code);
}

// My name in a 64-byte field, then the text's bytes.
inline std::vector<char> namedBlock(const Text& t, size_t prefix, bool withNumber) {
    UserRecord me;
    D().GetUserOrEmpty(me, D().myUserId);
    std::vector<char> block(prefix + static_cast<size_t>(t.length), 0);
    size_t at = 0;
    if (withNumber) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", D().myUserId);
        std::memcpy(block.data(), number, std::min<size_t>(strnlen(number, 10), 10));
        at = 11;
    }
    std::memcpy(block.data() + at, me.data.nickName, strnlen(me.data.nickName, 63));
    if (t.length > 0)
        std::memcpy(block.data() + prefix, t.text.c_str(), std::min<size_t>(t.text.size() + 1, t.length));
    return block;
}

// Clearing steps: a failed optional request before them must not stop them.
inline void clearResult(CBaseTransaction& v) {
    if (v.GetResult() == 0)
        return;
    if (v.GetResult() == kResultTimeOut)
        v.RestartTimeOut();
    v.SetResult(0);
}

inline const char* macText() { return CNetCardInfo::GetInstance().cardAddress.c_str(); }

}  // namespace req
}  // namespace ac
