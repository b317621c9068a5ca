/*
 * Splits the updater's argument line by position into UpdateSettings and decides from the result
 * whether an update was asked for.
 */
#include "Uplift/CommandLine.h"

#include "base/Utility.h"

#include <cstdlib>
#include <vector>

namespace uplift {

namespace {
enum Field : size_t { kPackages, kWebAddress, kVersion, kEndParent, kManifests };
}  // namespace

UpdateSettings parseCommandLine(const std::string& line) {
    std::vector<std::string> fields;
    CUtility::splitString(line, ' ', fields);
    UpdateSettings s;
    // A null result marks a field past the end of the line, so its default stays.
    auto field = [&](size_t i) -> const std::string* { return i < fields.size() ? &fields[i] : nullptr; };
    if (auto f = field(kPackages))
        s.packageList = *f;
    if (auto f = field(kWebAddress))
        s.webAddress = *f;
    // atoi gives 0 for text that is no number, and version 0 makes wantsUpdate false.
    if (auto f = field(kVersion))
        s.newVersion = static_cast<int32_t>(std::atoi(f->c_str()));
    if (auto f = field(kEndParent))
        s.endParent = std::atoi(f->c_str()) != 0;
    if (auto f = field(kManifests))
        s.manifests = std::atoi(f->c_str()) != 0;
    return s;
}

bool wantsUpdate(const UpdateSettings& settings) {
    return !settings.packageList.empty() && settings.newVersion != 0;
}

}  // namespace uplift
