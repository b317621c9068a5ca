// Received markup through the chat's own reader beside the general XML
// document reader it replaced: on every input both find the same error or
// none, the same msg element, the same attribute values and the same
// children with the same texts, which is all the renderers look at.
#include "chat/MarkupReader.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The names the renderers and the version check ask for.
const char* const kAskedNames[] = {"version", "type", "colour", "set", "image", "show", "link", "src"};

bool sameText(const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); }

void sameElement(const TiXmlElement* old, const chatmarkup::MarkupElement* now) {
    if (!old != !now)
        std::abort();
    if (!old)
        return;
    for (const TiXmlAttribute* a = old->FirstAttribute(); a; a = a->Next())
        if (!sameText(a->Value(), now->attribute(a->Name())))
            std::abort();
    for (const char* name : kAskedNames)
        if (!sameText(old->Attribute(name), now->attribute(name)))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A received line is a terminated text.
    const std::string markup(reinterpret_cast<const char*>(data), size);
    TiXmlDocument old;
    old.Parse(markup.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    static chatmarkup::MarkupReader now;  // reused, as a reader may be
    if (now.read(markup.c_str()) != !old.Error() || now.ok() == old.Error())
        std::abort();
    if (old.Error())
        return 0;
    const TiXmlElement* oldMsg = old.FirstChildElement("msg");
    const chatmarkup::MarkupElement* msg = now.msg();
    sameElement(oldMsg, msg);
    if (!oldMsg)
        return 0;
    const chatmarkup::MarkupElement* child = msg->firstChild();
    for (const TiXmlElement* e = oldMsg->FirstChildElement(); e; e = e->NextSiblingElement()) {
        sameElement(e, child);
        if (!sameText(e->GetText(), child->text()))
            std::abort();
        child = child->next();
    }
    if (child)
        std::abort();
    return 0;
}
