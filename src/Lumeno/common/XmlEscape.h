// Escaping of text that goes into the chat markup (msg/txt/img/link
// documents), so that the receiver's XML reader gets the text back unchanged.
#pragma once

#include <string>

// Replaces every '&', '\'', '<', '>' and '"' of `text` by its entity, in
// place. The ampersand goes first, so the entities written are not touched
// again; entities already in the text are not recognised. The text is taken
// as bytes: the five characters lie below 0x40, so no byte of a double-byte
// character of the program's code page is changed.
void escapeXmlText(std::string& text);
