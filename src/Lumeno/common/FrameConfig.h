// The program's start-up settings: server addresses, switches and web
// addresses, read from the configuration folder's three XML files.
#pragma once

#include "common/HttpSettings.h"

#include <cstdint>
#include <string>

// Deployment defaults.
constexpr char kDefaultAuthHost[] = "127.0.0.1";
constexpr char kDefaultLobbyListHost[] = "127.0.0.1";
constexpr char kDefaultRoomAdminAddr[] = "http://127.0.0.1/roomadmin/";
// The payment site the shop logs in to: scheme, host and port, no path.
constexpr char kDefaultPaySite[] = "http://127.0.0.1";

struct FrameConfig {
    std::string authHost = kDefaultAuthHost;
    uint16_t authPort = 8500;
    std::string authBakHost = kDefaultAuthHost;
    uint16_t authBakPort = 8500;
    std::string lobbyListHost = kDefaultLobbyListHost;
    uint16_t lobbyListPort = 30000;
    std::string avDriver = "Qorv";
    bool fullScreen = false;
    bool autoLobby = false;
    bool createFulldumpFile = false;
    bool disableStage = false;
    bool disableShop = false;
    bool openGameCenter = false;
    int32_t defaultLobbyId = 0;
    int32_t frameLimit = 30;
    // How long a chat line waits for its players' records before it is drawn
    // without them, in milliseconds.
    int32_t chatPlayerWaitMs = 3000;
    // The gift effect program (<App><GiftProgram Value="..."/>): a path, a
    // relative one taken from the program folder; empty: Giftfx there.
    std::string giftProgram;
    std::string LoginPay;
    std::string LoginShop;
    std::string GetUserInfo;
    std::string ModifyPwd;
    // Config/Web/PaySite Addr.
    std::string PaySite = kDefaultPaySite;
    std::string roomLogoServer;
    std::string roomLogoObjectName;
    std::string PreventIndulge;
    // The network statistics service's host (host or host:port); empty: no report is posted.
    std::string NetStatistics;
    std::string CodeEncryption;
    std::string PasswdReSet;
    std::string Register;
    std::string Regis;
    std::string AssetBundles;
    std::string StageIdle;
    std::string StageDisable;
    std::string regist;
    std::string Errorreg;
    std::string Loading;
    std::string RoomAdmin;
    std::string Shop;
    std::string Pack;
    std::string Cart;
    std::string Song;
    std::string SongInfo;
    std::string RankingList;
    std::string GameCenter;
    bool openDebug = false;
    std::string debugPath;
    bool openSoundEffect = false;
    bool interpolation = true;
    bool ktvLayout = true;
    float ktvModelErrRegion = 10.0f;
    float gameModelErrRegion = 10.0f;
    int32_t gradeInterval = 1;
    std::string replayName;
    // Config/Http: the certificate authorities https trusts and the waits
    // of every web exchange; without the section, the defaults.
    HttpSettings http;
};

// Attribute readings: a switch is on when the leading decimal integer is
// exactly 1; an integer is its leading decimal integer (0 when none); a float
// its leading decimal number.
bool configSwitch(const char* text);
int32_t configInt(const char* text);
float configFloat(const char* text);

// Applies one settings file (main or user-change) to `config`: every value
// the file holds replaces the field, and a value it lacks leaves the field as
// it was. False when the file does not load or has no root Config. In the
// Http section a relative CaFile path is taken from the file's folder, and
// a time-out that is not a number above 0 is not taken.
bool applyConfigFile(const std::string& path, FrameConfig& config);

// Applies the network file: the three servers (a resolved host name, else the
// Ip attribute, and the port in 16 bits) when `resolveNames`, and the Web
// addresses. False when the file does not load.
bool applyNetConfigFile(const std::string& path, FrameConfig& config, bool resolveNames);

enum class SaveResult { Failed, Unchanged, Saved, NoNet };
// Writes the current auth and lobby-list addresses into the network file's
// Ip attributes where they differ. Failed when the file does not load.
SaveResult saveNetConfigFile(const std::string& path, const FrameConfig& config);

// True when neither file (user-change first, then main) holds all of
// App/FrameLimit, App/DisableStage and Av/GradeInterval with the current
// values, so the user-change file has to be written.
bool configChangeNeeded(const std::string& changePath, const std::string& mainPath, const FrameConfig& config);
// Writes the user-change file whole: frame limit, stage switch and grade
// interval. False when it cannot be written.
bool writeConfigChangeFile(const std::string& path, const FrameConfig& config);

class TiXmlDocument;
// Reads and parses an XML file into `doc` (line ends made "\n" first). The
// parser is handed the text with a run of zero bytes behind it: on some
// malformed entities at the very end it reads a few bytes past the end.
bool loadXmlFile(TiXmlDocument& doc, const std::string& path);
// `utf8`: the text is UTF-8 whatever it declares.
bool parseXmlText(TiXmlDocument& doc, const std::string& text, bool utf8 = false);

// The first IPv4 address of `host` in dotted form, or empty.
std::string resolveHost(const std::string& host);
