// A network plug-in for the tests: records how it was called. Built twice,
// with and without its "createNetPlugin" export.
#include "Netweave/INet.h"

#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string g_folder;
void* g_listener = nullptr;
int g_creates = 0;
int g_gameInfos = 0;
char g_net = 0;
char g_info = 0;
}  // namespace

#ifndef WITHOUT_CREATE
EXPORT Net::INet* createNetPlugin(const char* folder, Net::INetListener* listener) {
    g_folder = folder ? folder : "";
    g_listener = listener;
    ++g_creates;
    return reinterpret_cast<Net::INet*>(&g_net);
}
#endif

EXPORT Net::INetGameInfo* getNetGameInfo() {
    ++g_gameInfos;
    return reinterpret_cast<Net::INetGameInfo*>(&g_info);
}

EXPORT const char* fakeFolder() { return g_folder.c_str(); }
EXPORT void* fakeListener() { return g_listener; }
EXPORT int fakeCreates() { return g_creates; }
EXPORT int fakeGameInfos() { return g_gameInfos; }
EXPORT void* fakeNet() { return &g_net; }
EXPORT void* fakeInfo() { return &g_info; }
