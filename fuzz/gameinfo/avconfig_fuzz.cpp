// The room's A/V configuration text as the server sends it.
#include "store/GameInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Runs one input through a store kept for the whole run: twice as configuration text, then as
// successive 4-byte sequence numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameInfo store(nullptr, "");
    // The store outlives each input, so it is reset first.
    store.resetForLobby();
    std::string text(reinterpret_cast<const char*>(data), size);
    store.ChangeAvCfgFromNetChar(text);
    store.ChangeAvCfgFromNetChar(text);
    for (size_t i = 0; i + 4 <= size; i += 4) {
        int32_t seq;
        __builtin_memcpy(&seq, data + i, 4);
        store.trackAvSequence(seq);
    }
    return 0;
}
