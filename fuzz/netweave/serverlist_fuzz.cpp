// ServerData.xml from arbitrary bytes: the file is loaded (or replaced),
// read for a few lobbies and written back.
#include "FuzzFolder.h"
#include "GameDb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Feeds each input to the server database as its whole ServerData.xml, then reads it back and
// edits it. The file is written and closed before Load, the queries for five lobby numbers follow,
// and the setters come last. The folder and the database instance are shared by all inputs of a
// process, but the file is rewritten for each one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder folder("nwfuzzdb");
    // Runs once per process. The parent is made before config because mkdir creates a single
    // level.
    static const std::string root = [] {
        std::string r = folder.path();
        r.pop_back();  // no trailing '/'
        mkdir((r + "/UserData").c_str(), 0755);
        mkdir((r + "/UserData/config").c_str(), 0755);
        return r;
    }();
    FILE* f = std::fopen((root + "/UserData/config/ServerData.xml").c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ac::CMngGameDb& db = ac::CMngGameDb::GetInstance();
    db.Load(root + "/install");
    wk::GroupEntry groups[50];
    for (int32_t lobby : {0, 1, 2, -1, 65536}) {
        db.Query(lobby);
        int count = 0;
        db.QuerySafe(count, groups, 50, lobby);
        // Checked before the loop, since count is what bounds the index into the 50 entries of
        // groups.
        if (count > 50)
            __builtin_trap();
        for (int i = 0; i < count; ++i) {
            std::vector<int32_t> rooms;
            db.GetGroupRooms(groups[i].group_id, lobby, rooms);
        }
    }
    // At most 15 bytes are taken, and c_str() ends the name at the first zero byte: "ab", 0, "cd"
    // is passed on as "ab".
    const std::string name(reinterpret_cast<const char*>(data), size < 15 ? size : 15);
    db.SetRoomGroup(1, name.c_str(), 0, 1);
    db.SetGroupRoom(2, 1, 1);
    db.SetGroupVersion(1, static_cast<int>(size));
    return 0;
}
