// A web service's reply of arbitrary text: the text of its top-level
// "string" element, empty whenever there is none.
#include "net/ShopWeb.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    bool found = true;
    const std::string text = CShopWeb::replyString(reply, &found);
    if (!found && !text.empty())
        __builtin_trap();
    if (CShopWeb::replyString(reply) != text)
        __builtin_trap();
    return 0;
}
