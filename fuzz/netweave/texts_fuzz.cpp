// err_msg.ini from arbitrary bytes: the texts are loaded and built with user
// and club names taken from the input.
#include "DataManage.h"
#include "FuzzFolder.h"
#include "MngStr.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder made("nwfuzz");
    static const std::string folder = made.path().substr(0, made.path().size() - 1);  // no trailing '/'
    const std::string text(reinterpret_cast<const char*>(data), size);
    FILE* f = std::fopen((folder + "/err_msg.ini").c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite("[MSG]\n", 1, 6, f);
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ac::CMngStr& s = ac::CMngStr::GetInstance();
    s.Load(folder);
    ac::CMngData& d = ac::CMngData::GetInstance();
    const size_t half = text.size() / 2;
    // My own record (user 1) holds a role in the club the input names.
    ac::UserRecord me;
    std::memset(&me, 0, sizeof(me));
    me.data.userIdx = 1;
    std::snprintf(me.data.roleRoomName, sizeof(me.data.roleRoomName), "%s", text.substr(half).c_str());
    d.SetUser(me);
    d.myUserId = 1;
    d.SetUserName(1, text.substr(0, half));
    for (int code : {1, 22, 170, 1000, 2009, 3000, 3052, 9999, 10000, 100105, 5}) {
        s.operatorId = 1;
        s.targetId = 1;
        s.roleCode = static_cast<int>(size % 10);
        std::snprintf(s.clubName, sizeof(s.clubName), "%s", text.substr(0, 49).c_str());
        const std::string out = s.GetMsg("p", code);
        if (out.size() > ac::CMngStr::kWorkArea + 64)
            __builtin_trap();
    }
    return 0;
}
