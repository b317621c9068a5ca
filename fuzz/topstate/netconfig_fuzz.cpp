// The network configuration's two rewrites over a file of any content: the
// host names the server's domain lists give (byte 0: how many authentication
// hosts, 0 to 3; then the lobby-list host and each authentication host, each
// ended by a line break, at most 49 characters kept), and the addresses the
// start-up resolved (the same texts), written back as the file's Ip values.
#include "FuzzFolder.h"

#include "app/FrameApp.h"
#include "machine/StateGameNew.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kEntrySize = 50;  // as the plug-in hands the hosts over

// The next line of the input (without its break), cut to the entry's size.
std::string line(const uint8_t*& p, const uint8_t* end) {
    const uint8_t* start = p;
    while (p < end && *p != '\n')
        ++p;
    std::string text(reinterpret_cast<const char*>(start), size_t(p - start));
    if (p < end)
        ++p;
    return text.substr(0, kEntrySize - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_netconfig");
    static CFrameApp* app = [] {
        auto* a = new CFrameApp(folder.widePath());
        a->media.DirConfig = folder.widePath();
        a->media.FileCfgNetConfig = u"netconfig.xml";
        return a;
    }();
    if (size < 1)
        return 0;
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    const int count = data[0] % 4;
    const std::string lobby = line(p, end);
    std::vector<char> hosts(size_t(kEntrySize) * (count ? count : 1), 0);
    std::vector<std::string> auth;
    for (int i = 0; i < count; ++i) {
        auth.push_back(line(p, end));
        std::memcpy(hosts.data() + size_t(i) * kEntrySize, auth.back().data(), auth.back().size());
    }
    const std::string path = folder.write("netconfig.xml", p, size_t(end - p));
    rewriteNetConfig(path, lobby.c_str(), hosts.data(), kEntrySize, count);
    app->config.authHost = auth.empty() ? std::string() : auth[0];
    app->config.lobbyListHost = lobby;
    app->_saveNetConfig();
    return 0;
}
