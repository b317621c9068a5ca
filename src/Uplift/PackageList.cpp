#include "Uplift/PackageList.h"

namespace uplift {

namespace {
constexpr char kSeparator[] = "||";
constexpr size_t kSeparatorLength = 2;
constexpr char kManifestExtension[] = "xml";
}  // namespace

bool isPlainFileName(const std::string& name, const std::string& extension) {
    if (name.empty() || extension.empty())
        return false;
    for (const std::string* part : {&name, &extension})
        for (unsigned char c : *part)
            if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
                return false;
    return true;
}

std::vector<UpdatePackage> parsePackageList(const std::string& text, bool manifests) {
    std::vector<UpdatePackage> packages;
    size_t at = 0;
    while (text.size() - at > kSeparatorLength) {
        const size_t end = text.find(kSeparator, at);
        if (end == std::string::npos)
            break;
        const std::string entry = text.substr(at, end - at);
        at = end + kSeparatorLength;

        const size_t slash = entry.rfind('/');
        const size_t dot = entry.rfind('.');
        if (slash == std::string::npos || dot == std::string::npos || dot < slash)
            continue;
        const std::string name = entry.substr(slash + 1, dot - slash - 1);
        const std::string extension = entry.substr(dot + 1);
        // A name with a separator or a control character would not stay one
        // file of the staging folder.
        if (!isPlainFileName(name, extension))
            continue;
        packages.push_back({entry, name + "." + extension, extension});
        if (manifests)
            packages.push_back({entry.substr(0, dot) + "." + kManifestExtension, name + "." + kManifestExtension,
                                kManifestExtension});
    }
    return packages;
}

}  // namespace uplift
