// A package list as the command line may carry it: every package read from it
// is one plain file of the staging folder, and each is followed by its
// manifest when manifests are asked for.
#include "Uplift/PackageList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool manifests : {false, true}) {
        const auto packages = uplift::parsePackageList(text, manifests);
        if (manifests && packages.size() % 2 != 0)
            abort();
        for (size_t i = 0; i < packages.size(); ++i) {
            const uplift::UpdatePackage& p = packages[i];
            const std::string& name = p.fileName;
            if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name == "." || name == ".." || p.url.find("||") != std::string::npos || p.url.size() > text.size())
                abort();
            if (name.size() <= p.extension.size() ||
                name.compare(name.size() - p.extension.size(), std::string::npos, p.extension) != 0)
                abort();
            if (manifests && i % 2 == 1 && p.extension != "xml")
                abort();
        }
    }
    return 0;
}
