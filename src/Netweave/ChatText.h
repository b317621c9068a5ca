// The texts of incoming chat lines and loudspeakers, as the handlers of the
// lobby's and the room's lines take them apart: names, messages, times.
#pragma once

#include "MngStr.h"
#include "ReplyForm.h"
#include "SystemIni.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace ac {
namespace chat {

// The text of a result code.
inline const char* Msg(int code) { return CMngStr::GetInstance().GetMsg(nullptr, code); }

// The NUL-terminated text of at most `field` bytes at `offset` of a
// content, empty when the content is shorter than the offset.
inline std::string FieldText(const char* content, size_t size, size_t offset, size_t field) {
    if (!content || size <= offset)
        return std::string();
    const size_t avail = std::min(size - offset, field);
    return std::string(content + offset, strnlen(content + offset, avail));
}

// A text of the block: its bytes and stored size (0 when missing).
struct Content {
    const char* data = nullptr;
    size_t size = 0;
    std::string Whole() const { return FieldText(data, size, 0, size); }
};
inline Content Text(const TextField& t) {
    Content c;
    c.data = t.data;
    c.size = t.data ? static_cast<size_t>(std::max(0, t.size)) : 0;
    return c;
}

// Name in the content's first 64 bytes, the message after them.
constexpr size_t kNameField = 64;
inline std::string NameOf(const Content& c) { return FieldText(c.data, c.size, 0, kNameField); }
inline std::string MessageOf(const Content& c, size_t offset = kNameField) {
    return FieldText(c.data, c.size, offset, c.size);
}

inline std::string TimeText(int32_t seconds) {
    char out[64];
    FormatTimeOfDay(seconds, out);
    return std::string(out, strnlen(out, sizeof(out)));
}
constexpr char kNoTime[] = "[14:56:32]";

}  // namespace chat
}  // namespace ac
