// The user's settings file user_partial.xml (root "partial"): the chat
// settings keep their part under "chat", the loudspeaker settings under
// "speaker". Each save loads the file again, changes only its own elements
// and writes the whole document to a temporary file that is then renamed
// over the old one, so that the other part and unknown elements survive and
// a failed write leaves the old file whole. Main thread only.
#pragma once

#include <tinyxml.h>

#include <string>

namespace userpartial {

constexpr char kFileName[] = "user_partial.xml";
constexpr char kRoot[] = "partial";
constexpr char kValue[] = "value";
// A file that did not parse is kept under its name and this ending before
// the first save replaces it.
constexpr char kBadSuffix[] = ".bad";

enum class Loaded { kMissing, kParsed, kUnparsable };

// Loads the file into doc.
Loaded load(const std::string& path, TiXmlDocument& doc);
// The child element `name` of parent (null parent: null).
const TiXmlElement* child(const TiXmlNode* parent, const char* name);
// The child element `name`, appended as the last child when missing.
TiXmlElement* childOrAppend(TiXmlNode* parent, const char* name);
// A switch from the element's "value" (any number but 0 is true); unchanged
// without the element or the attribute.
void readSwitch(const TiXmlElement* element, bool& value);
// The element's "value" attribute as the decimal 0 or 1.
void writeSwitch(TiXmlElement* element, bool value);

// Loads the file for a save (missing or unparsable: a new document, the
// unparsable file first copied to path + kBadSuffix), lets `fill` set the
// values and writes the document through a temporary file. False, with the
// reason logged, when the file could not be written.
template <class Fill>
bool save(const std::string& path, Fill fill);

bool saveDocument(const std::string& path, TiXmlDocument& doc, bool keepBadFile);
// Drops the document-level declarations and unknown nodes that were read
// (the parser takes some it writes back in a form it cannot read again);
// the elements and comments stay.
void dropDocumentNoise(TiXmlDocument& doc);

}  // namespace userpartial

template <class Fill>
bool userpartial::save(const std::string& path, Fill fill) {
    TiXmlDocument doc;
    const Loaded loaded = load(path, doc);
    if (loaded != Loaded::kParsed)
        doc.Clear();
    dropDocumentNoise(doc);
    fill(*childOrAppend(&doc, kRoot));
    return saveDocument(path, doc, loaded == Loaded::kUnparsable);
}
