// Old plain text (UTF-8) into markup: the result is cut on a whole
// character and, when nothing was cut, is markup that parses with its msg
// element and version.
#include "chat/Chat.h"
#include "chat/ChatMarkup.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<char[]> out(new char[kChatTextSize]);
    const std::string plain(reinterpret_cast<const char*>(data), size);
    CChat::convertPlainTextToMsg(plain.c_str(), out.get());
    const size_t n = std::strlen(out.get());
    if (n > chatmarkup::kPlainTextMarkupLimit || chatmarkup::wholePrefix(out.get(), n, n) != n)
        std::abort();
    if (n < chatmarkup::kPlainTextMarkupLimit - 8) {
        TiXmlDocument doc;
        doc.Parse(out.get(), nullptr, TIXML_ENCODING_LEGACY);
        const TiXmlElement* msg = doc.FirstChildElement("msg");
        if (doc.Error() || !msg || std::strcmp(msg->Attribute("version"), chatmarkup::kVersion) != 0)
            std::abort();
    }
    return 0;
}
