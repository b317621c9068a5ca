// The plug-in's exports and its start-up.
#include "DataManage.h"
#include "GameApp.h"
#include "GameDb.h"
#include "GameInfo.h"
#include "GameMsg.h"
#include "INet.h"
#include "IniFile.h"
#include "MngStr.h"
#include "NetweaveApi.h"
#include "SystemIni.h"
#include "ThingsManage.h"
#include "UI/LogicNet.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"
#include "platform/Path.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstring>

namespace ac {

namespace {
std::atomic<Net::INetListener*> g_listener{nullptr};
const char kVersion[] = "2, 0, 130703, 1";
}  // namespace

Net::INetListener* GetListener() { return g_listener.load(); }

void SetListener(Net::INetListener* listener) { g_listener.store(listener); }

std::string LogFolderOf(const std::string& folder) {
    const size_t sep = folder.find_last_of("/\\");
    if (sep == std::string::npos)  // no separator: the log folder goes inside it
        return (folder.empty() ? std::string(".") : folder) + "/UserData/log";
    return folder.substr(0, sep) + "/UserData/log";
}

CGameApp::CGameApp() = default;

CGameApp& CGameApp::GetInstance() {
    // Everything the response slots reach is made first, so that it outlives
    // the application object (whose destructor stops the wire client).
    CTransactionStore::GetInstance();
    CGameMsg::Instance();
    CMngData::GetInstance();
    CMngStr::GetInstance();
    // The wire client's own state too: the application object's destructor
    // stops it at exit, so it must be made (and thus destroyed) around ours.
    GetRequestInstance().IsConnectLobby();
    static CGameApp app;
    return app;
}

CGameApp::~CGameApp() { Shutdown(); }

bool CGameApp::Init(const std::string& folder) {
    RequestBase& request = GetRequestInstance();
    request.SetResponseHandle(&response_);
    if (request.StartClient() != 0)
        return false;
    started_ = true;
    const std::string ini = folder + "/err_msg.ini";
    CMngData& data = CMngData::GetInstance();
    struct Key {
        const char* name;
        char* field;
    } keys[] = {{"TEL_IP", data.telIp}, {"NET_IP", data.netIp}, {"MOBILE_IP", data.mobileIp}};
    for (const Key& k : keys) {
        const std::string value = ReadIniString(ini, "HTTP", k.name, "", 20);
        std::memset(k.field, 0, 20);
        std::strncpy(k.field, value.c_str(), 19);
    }
    return true;
}

void CGameApp::DisconnectAll() {
    RequestBase& request = GetRequestInstance();
    CTransactionStore& store = CTransactionStore::GetInstance();
    if (request.IsConnectRoom()) {
        request.DisConnectRoom();
        store.PushConnEvent(71, 101, 104, true);
    }
    if (request.IsConnectLobby()) {
        request.DisConnectLobby();
        store.PushConnEvent(15, 70, 103, true);
    }
}

void CGameApp::Shutdown() {
    if (!started_)
        return;
    DisconnectAll();
    static RequestBase query;  // any instance reaches the one wire client
    for (int i = 0; i < 601; ++i) {
        if (!query.IsConnectRoom() && !query.IsConnectLobby())
            break;
        if (sleep)
            sleep(100);
        else
            plat::sleepMs(100);
    }
    GetRequestInstance().StopClient();
    started_ = false;
}

}  // namespace ac

extern "C" {

NETWEAVE_API Net::INet* createNetPlugin(const char* folder, Net::INetListener* listener) {
    const std::string base = folder ? folder : "";
    ac::CMngGameDb::GetInstance().Load(base);
    ac::ReadSystemIni(ac::CMngData::GetInstance(), base);
    ac::LoadLoginSettings(base);
    ac::CMngStr::GetInstance().Load(base);

    LogState* log = logInstance();
    const std::string logFolder = ac::LogFolderOf(base);
    plat::makeFolder(logFolder.substr(0, logFolder.rfind('/')));
    plat::makeFolder(logFolder);
    logSetFolder(log, logFolder);
    logSetModule(log, "Netweave");
    logSetOutputs(log, LOG_TO_FILE);
    logSetPrefixes(log, LOG_PREFIX_TIME);
    logSetLevelMask(log, 175);
    LOG_AT(LOG_INFO, "netweave version:%s", ac::kVersion);

    if (!listener)
        return nullptr;
    ac::SetListener(listener);
    if (!ac::CGameApp::GetInstance().Init(base))
        return nullptr;
    return &ac::CLogicNet::GetInstance();
}

NETWEAVE_API void destroyNetPlugin() { ac::CGameApp::GetInstance().Shutdown(); }

NETWEAVE_API Net::INetGameInfo* getNetGameInfo() { return &ac::CMgrGameInfo::GetInstance(); }

NETWEAVE_API void addLog() {}

}  // extern "C"
