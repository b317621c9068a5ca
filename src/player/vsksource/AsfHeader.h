// The languages an ASF header gives its streams: the language list object
// and, per stream, the extended stream properties' index into it (RFC 1766
// tags such as "zh-cn", kept as written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace feedsrc {

// The header object's size from its first 24 bytes; 0 when they are not an
// ASF header.
uint64_t asfHeaderSize(const uint8_t* data, size_t bytes);

// What the file properties object says of the whole file.
struct AsfFileProperties {
    int64_t playDuration = 0;  // 100-ns units, the preroll taken off
    bool broadcast = false;
    bool seekable = false;
};
bool asfFileProperties(const uint8_t* header, size_t bytes, AsfFileProperties* out);

// Stream number → language tag, from the whole header object.
std::map<uint16_t, std::u16string> asfStreamLanguages(const uint8_t* header, size_t bytes);

// Rewrites the header so that stream i+1 carries `languages[i]` (an empty
// tag: no language): a new language list and the streams' indices into it.
// The header grows or shrinks; its sizes and the file size are kept right.
// False when the header has no extended stream properties to carry them.
bool asfSetStreamLanguages(std::vector<uint8_t>& header, const std::vector<std::u16string>& languages);

}  // namespace feedsrc
