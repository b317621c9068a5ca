// Log lines of the main program: through the process logger with the source
// position and a 12-character tag followed by ": ".
#pragma once

#include "base/LogMgr.h"

#include <string>

#define GAME_TAG "game        : "
#define ERROR_GAME_TAG "error-game  : "
#define NET_TAG "net         : "
#define ERROR_NET_TAG "error-net   : "
#define GUI_TAG "gui         : "
#define ERROR_GUI_TAG "error-gui   : "
#define AV_TAG "av          : "
#define ERROR_AV_TAG "error-av    : "

// GAME_LOG(GAME_TAG, "CStateInit - entry()") writes one line: the time, the
// tag, the pieces and a line end. Further pieces may be strings or ints.
#define GAME_LOG(tag, ...) \
    do { \
        if (ILogMgr* lm_ = g_pLogMgr_lm) \
            ::gamelog::write(lm_->at(__FILE__, __LINE__).writeString(tag), __VA_ARGS__); \
    } while (0)

namespace gamelog {
inline void piece(ILogMgr& lm, const std::string& s) { lm.writeString(s); }
inline void piece(ILogMgr& lm, const char* s) { lm.writeString(s ? s : ""); }
inline void piece(ILogMgr& lm, int v) { lm.writeInt(v); }
inline void piece(ILogMgr& lm, unsigned v) { lm.writeInt(static_cast<int>(v)); }
inline void piece(ILogMgr& lm, double v) { lm.writeFloat(static_cast<float>(v)); }
template <class... Pieces>
void write(ILogMgr& lm, const Pieces&... pieces) {
    (piece(lm, pieces), ...);
    lm.writeString("\r\n");
}
}  // namespace gamelog
