#include "common/HttpSettings.h"

#include <mutex>

namespace {

std::mutex g_settingsLock;

// Made on first use, so that objects built during static initialisation may
// read it.
HttpSettings& stored() {
    static HttpSettings settings;
    return settings;
}

}  // namespace

HttpSettings HttpSettings::program() {
    std::lock_guard<std::mutex> g(g_settingsLock);
    return stored();
}

void HttpSettings::setProgram(const HttpSettings& settings) {
    std::lock_guard<std::mutex> g(g_settingsLock);
    stored() = settings;
}
