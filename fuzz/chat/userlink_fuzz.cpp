// Clicked user links: any value taken apart; a link made of a name and an id
// gives them back while it fits the 255 bytes looked at.
#include "chat/ChatMarkup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    int id = -7;
    std::string nickname = "unchanged";
    if (!chatmarkup::parseUserLink(value, id, nickname) && (id != -7 || nickname != "unchanged"))
        std::abort();
    if (size < 4)
        return 0;
    int32_t madeId;
    std::memcpy(&madeId, data, 4);
    const std::string name = value.substr(4);
    std::string shown, link;
    chatmarkup::makeUserLink(name, madeId, shown, link);
    if (link.size() - chatmarkup::kPrefixLength <= 255 &&
        (!chatmarkup::parseUserLink(link, id, nickname) || id != madeId || nickname != name))
        std::abort();
    return 0;
}
