// The facade's log lines, through the process's logger (the base library's,
// which the main program creates before the facade): the source position,
// a 12-character tag, the items of the message and a line end.
#pragma once

#include "base/LogMgr.h"

#include <string>

#define AV_TAG "av          : "
#define ERROR_AV_TAG "error-av    : "

// AV_LOG(AV_TAG, "openVj") or AV_LOG(ERROR_AV_TAG, "text ", value, "."): the
// items are texts or ints. Nothing is written while there is no logger.
#define AV_LOG(tag, ...) \
    do { \
        if (ILogMgr* avlm_ = g_pLogMgr_lm) \
            ::avlog::write(avlm_->at(__FILE__, __LINE__).writeString(tag), __VA_ARGS__); \
    } while (0)

namespace avlog {
inline void item(ILogMgr& lm, const std::string& s) { lm.writeString(s); }
inline void item(ILogMgr& lm, const char* s) { lm.writeString(s ? s : ""); }
inline void item(ILogMgr& lm, int v) { lm.writeInt(v); }
inline void item(ILogMgr& lm, unsigned v) { lm.writeInt(static_cast<int>(v)); }
template <class... Items>
void write(ILogMgr& lm, const Items&... items) {
    (item(lm, items), ...);
    lm.writeString("\n");
}
}  // namespace avlog
