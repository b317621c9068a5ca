// Reading the renderer's XML files: paths in code page 936, values in the C
// locale with the renderer's rules for malformed ones.
#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace glimmer {

// A narrow path (code page 936) as a file-system path (UTF-8); false when the
// text is not valid code page 936.
bool fileSystemPath(const std::string& narrow, std::string& out);

// Parses `text` (any bytes) into `doc`; false on a parse error or an empty
// document. `what` names the file in the messages; `quiet` drops them.
bool parseXml(const char* text, size_t size, TiXmlDocument& doc, const std::string& what, bool quiet);

// Attribute readers: missing or malformed values give `fallback`.
int32_t intAttribute(const TiXmlElement& e, const char* name, int32_t fallback);
float floatAttribute(const TiXmlElement& e, const char* name, float fallback);
bool switchAttribute(const TiXmlElement& e, const char* name);       // true only for the integer 1
uint32_t colourAttribute(const TiXmlElement& e, const char* name);   // hexadecimal, else 0
std::string textAttribute(const TiXmlElement& e, const char* name);  // empty when missing

// The value parsers behind them, exposed for the tests.
bool parseInt(const char* text, int32_t& out);
bool parseFloat(const char* text, float& out);
bool parseHex(const char* text, uint32_t& out);

}  // namespace glimmer
