// What the request steps share: reading their parameters and reporting a
// refused request.
#pragma once

#include "Access.h"
#include "DataManage.h"
#include "HandlerTable.h"
#include "Net/MngRequest.h"
#include "ThingsManage.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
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

}  // namespace req
}  // namespace ac
