// The sea-adventure game's JSON texts, as the server or the game form may
// send them: the first four bytes are my user index, the rest the text.
#include "lobby/SeaGameText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t myIndex = 0;
    if (size >= sizeof myIndex) {
        std::memcpy(&myIndex, data, sizeof myIndex);
        data += sizeof myIndex;
        size -= sizeof myIndex;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t value = 0;
    for (const char* key : {seagame::kBetType, seagame::kAnswerType, seagame::kTurnType, seagame::kAccepted,
                            seagame::kId, seagame::kBet, seagame::kMoney}) {
        const size_t at = seagame::find(text, key);
        if (at != std::string::npos && text.compare(at, std::strlen(key), key) != 0)
            __builtin_trap();
        if (seagame::numberAfter(text, key, value) != (at != std::string::npos))
            __builtin_trap();
    }
    (void)seagame::myWinnings(text, myIndex);
    return 0;
}
