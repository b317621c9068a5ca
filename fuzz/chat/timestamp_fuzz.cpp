// Received markup and the server's time text (split at the first zero byte):
// the stamped text stays within the record's limit, ends on a whole
// character and, when there was room, carries the time text before the last
// "</msg>".
#include "chat/Chat.h"
#include "chat/ChatMarkup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CChat chat(nullptr, nullptr, nullptr);
    const char* text = reinterpret_cast<const char*>(data);
    const size_t cut = std::find(text, text + size, '\0') - text;
    const std::string markup(text, cut);
    const std::string time = cut < size ? std::string(text + cut + 1, size - cut - 1) : std::string();
    const std::string stamped = chat.withTimeStamp(markup, time);
    if (stamped.size() > CChat::kReceivedTextLimit ||
        chatmarkup::wholePrefix(stamped.data(), stamped.size(), stamped.size()) != stamped.size())
        std::abort();
    const size_t end = markup.rfind("</msg>");
    const std::string segment = "<txt type=\"txt\">" + time + "</txt>";
    if (end != std::string::npos && markup.size() + segment.size() + 64 < CChat::kReceivedTextLimit &&
        stamped.find(segment + "</msg>") == std::string::npos)
        std::abort();
    if (end == std::string::npos && stamped != markup.substr(0, stamped.size()))
        std::abort();
    return 0;
}
