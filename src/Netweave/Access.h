// The plug-in's short accessors, defined once: the data store, the main
// program's listener, the wire client, the transaction store, and the readers
// of a step's own parameter block (a reply is read by its form, Replies.h).
#pragma once

#include "DataManage.h"
#include "DebugOut.h"
#include "GameApp.h"
#include "ParamManage.h"
#include "ThingsManage.h"
#include "Wirekit/RequestBase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ac {

inline CMngData& D() { return CMngData::GetInstance(); }
inline Net::INetListener* L() { return GetListener(); }
inline RequestBase& R() { return GetRequestInstance(); }
inline CTransactionStore& Store() { return CTransactionStore::GetInstance(); }

// Copies a text of at most `inSize` bytes, up to its NUL, into a zeroed
// field (cut to the field's size).
template <size_t N>
void CopyField(char (&out)[N], const char* in, size_t inSize) {
    std::memset(out, 0, N);
    std::memcpy(out, in, strnlen(in, std::min(inSize, N - 1)));
}

// A field of a parameter block; an absent block reads as 0.
inline int32_t Int(CParamManage* p) { return p ? p->ReadInt() : 0; }
inline int16_t Short(CParamManage* p) { return p ? static_cast<int16_t>(p->ReadShort()) : 0; }
inline uint8_t Byte(CParamManage* p) { return p ? p->ReadByte() : 0; }

// The same for the room handlers, where an absent block is also reported as
// a misuse (AssertThings).
inline int32_t CheckedInt(CParamManage* p) { return p ? p->ReadInt() : (AssertThings(), 0); }
inline uint8_t CheckedByte(CParamManage* p) { return p ? p->ReadByte() : (AssertThings(), 0); }

}  // namespace ac
