// The desktop music players a room can take its sound from: where they are
// installed, as a settings file of the configuration folder records it in
// place of the system's uninstall entries, and their running processes.
//
// The settings file (Uninstall.xml) holds one element per installed program:
//   <Uninstall><Key Name="QQMusic" DisplayIcon="" UninstallString="/opt/qqmusic/uninstall"/></Uninstall>
#pragma once

#include <cstdint>
#include <string>

namespace musicplayers {

// The known players, in list-key order: the uninstall entry's name and the
// program file. To add one, append a row.
struct KnownPlayer {
    int32_t key;
    const char* entryName;
    const char* programFile;
};
constexpr KnownPlayer kKnownPlayers[] = {
    {0, "酷狗音乐", "KuGou.exe"},
    {1, "QQMusic", "QQMusic.exe"},
};
constexpr const char* kUninstallFile = "Uninstall.xml";

// A value of the entry `entryName` in the settings file; empty when the file,
// the entry or the value is missing.
std::string uninstallValue(const std::string& file, const std::string& entryName, const char* valueName);
// The player's program: the entry's icon value as it stands, else the folder
// of its uninstall command (up to its last '/') followed by `programFile`,
// else empty.
std::string playerPath(const std::string& displayIcon, const std::string& uninstallString,
                       const std::string& programFile);
// The id of the first running process whose name or program file's name is
// `programFile`, compared whole and ignoring case; -1 for none, an empty
// name or one of 260 characters or more.
int findProcess(const std::string& programFile);

}  // namespace musicplayers
