// The manifest of an update package: an XML document whose first element's
// first child element holds one element per installed file, with the
// attributes "name" (a path relative to the installation's root, '/' or '\'
// separators) and "filemd5" (32 hexadecimal digits, any case). Element names
// play no part.
#pragma once

#include <string>
#include <vector>

namespace uplift {

struct ManifestEntry {
    std::string name;
    std::string md5;
};

// The entries of the manifest `text`, in document order; an entry that lacks
// an attribute keeps the previous entry's value. False when the text does not
// parse or lacks the root or the container; an empty list is the caller's to
// judge.
bool readManifest(const std::string& text, std::vector<ManifestEntry>& entries);

// Whether two MD5 texts are equal without regard to case.
bool sameDigest(const std::string& a, const std::string& b);

}  // namespace uplift
