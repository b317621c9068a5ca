// The level table, trusted links and free-gift steps of the configuration folder.
#include "FuzzFolder.h"
#include "store/GameInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes the input under three file names, builds a fresh store on that folder and asks it for a
// tip or a player line per level found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder folder("fuzz_levels");
    for (const char* name : {"Wealth_Singer_level.xml", "Trusted_hyperlink.xml", "gift_gen.xml"})
        folder.write(name, data, size);
    // No load call follows, so the files must be in place before this constructor runs.
    CGameInfo store(nullptr, folder.path());
    Net::_tNetPlayerInfo player;
    for (const auto& kv : store.wealthLevels) {
        // Keys are narrowed to 16 bits: 65537 would ask for level 1.
        player.dataShort2 = static_cast<int16_t>(kv.first);
        player.dataInt2 = kv.second.exp / 2;
        GuiUserInfo info;
        initGuiUserInfo(info);
        store.getLevelUpgradeTip(player, info);
    }
    for (const auto& kv : store.singerLevels) {
        player.dataShort1 = static_cast<int16_t>(kv.first);
        GuiRoomPlayerItem row{};
        store.makeGuiPlayerLine(player, row);
    }
    return 0;
}
