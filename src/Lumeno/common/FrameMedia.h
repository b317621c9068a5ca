// Where the program finds its data: the program folder, the media root, the
// data folders and the configuration file names that Media.dog names.
#pragma once

#include <string>

class CFrameMedia {
public:
    // Fills the fields from Media.dog beside the running program; a failed
    // load leaves the remaining fields empty.
    CFrameMedia();
    // The same for a program living in `programFolder` (ending with '/').
    explicit CFrameMedia(const std::u16string& programFolder);
    virtual ~CFrameMedia() = default;

    // True when Media.dog was read and had the root Media.
    bool load();
    bool load(const std::u16string& programFolder);

    std::u16string ProgramFolder;  // with its trailing separator
    std::u16string MediaRoot;
    std::u16string DirConfig;
    std::u16string DirUserLog;
    std::u16string DirUserConfig;
    std::u16string DirUserPhoto;
    std::u16string DirUserSong;
    std::u16string DirUserRecord;
    std::u16string DirGoodsImage;
    std::u16string DirUIConfig;
    std::u16string DirRoomIcon;
    std::u16string DirSkinConfig;
    std::u16string DirLocalWeb;
    std::u16string DirUserIcon;
    std::u16string FileCfgOgre;
    std::u16string FileCfgOgrePlugin;
    std::u16string FileCfgOgrePluginDebug;
    std::u16string FileCfgOgreResource;
    std::u16string FileCfgConfig;
    std::u16string FileCfgConfigChange;
    std::u16string FileCfgNetConfig;
    std::u16string FileCfgLauncherConfig;
    std::u16string FileCfgLog;
    std::u16string FileCfgForbiddenWord;
    std::u16string FileCfgForbiddenWord2;
    std::u16string FileCfgSongStorage;
    std::u16string FileCfgPermissionAction;
    std::u16string FileCfgUILoader;
    std::u16string FileStorageDb;
    std::u16string FileLogOgre;
    std::u16string FileLogCegui;
    std::u16string FileUserCfgSong;
    std::u16string FileUserCfgSongEx;
    std::u16string FileUserCfgGood;
    std::u16string FileUserCfgSongStorageDb;
    std::u16string FileUserCfgConfig;
    std::u16string FileUserCfgSettingScene;
    std::u16string FileUserCfgSettingVideoAudio;
    std::u16string FileUserCfgSettingReverb;
    std::u16string FileUpdateConfig;
};

// The media root relative to the program folder.
constexpr char kMediaRootFromProgram[] = "../../Media/Karavo";

// Media.dog's text: two hexadecimal digits per byte, decoding up to the first
// other character; a single digit left over is ignored and the text ends at
// the first zero byte.
std::string decodeMediaDog(const std::string& hexText);

// `path` with "." steps dropped and each ".." removing the name before it;
// '\' and '/' both separate, '/' joins. A leading '/' stays.
std::string normalizePath(const std::string& path);
std::u16string normalizePath(const std::u16string& path);

// Folder of the running program, ending with its separator.
std::string GetExeFolder();
// folder + exactly one separator + name; an empty folder gives the name
// unchanged. The separator is '/'; a folder ending in '\' or '/' and a name
// beginning with one keep a single separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);
// The last element of a path ('\' and '/' both separate).
std::string GetFileNameOfPath(const std::string& path);
