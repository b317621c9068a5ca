/*
 * Escapes markup characters in place, one pass per character.
 */
#include "common/XmlEscape.h"

#include <utility>

void escapeXmlText(std::string& text) {
    const std::pair<char, const char*> entities[] = {
        {'&', "&amp;"}, {'\'', "&apos;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"},
    };
    for (const auto& [ch, entity] : entities) {
        const std::string replacement(entity);
        for (size_t pos = text.find(ch); pos != std::string::npos; pos = text.find(ch, pos)) {
            text.replace(pos, 1, replacement);
            // Steps over the new entity; "&amp;" itself starts with '&' and would otherwise be
            // found again forever.
            pos += replacement.size();
        }
    }
}
