// The update packages named on the updater's command line.
#pragma once

#include <string>
#include <vector>

namespace uplift {

struct UpdatePackage {
    std::string url;
    std::string fileName;   // name, a dot, extension: the file in the staging folder
    std::string extension;  // as written in the URL ("zip", "xml")
};

// A name the staging folder can hold as one plain file: a name and an
// extension, neither empty, no separator ('/' or '\'), no control character.
bool isPlainFileName(const std::string& name, const std::string& extension);

// The packages of `text`: URLs each followed by "||" (what follows the last
// "||" is ignored). A URL whose last '.' does not follow its last '/', or
// whose file name is not plain, is skipped. With `manifests`, every package
// is followed by its manifest: the URL up to its last '.' plus ".xml".
std::vector<UpdatePackage> parsePackageList(const std::string& text, bool manifests);

}  // namespace uplift
