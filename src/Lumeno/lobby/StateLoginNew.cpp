#include "lobby/StateLoginNew.h"

#include "common/AccountsFile.h"
#include "common/AppContext.h"
#include "common/FrameMedia.h"
#include "store/GameInfo.h"
#include "machine/GameServiceFactory.h"
#include "machine/GameServices.h"
#include "common/HostExchange.h"
#include "store/PermissionManagerEx.h"
#include "common/ProgramLaunch.h"
#include "lobby/StateLobbyListNew.h"
#include "lobby/StateLobbyNew.h"
#include "common/LinkOpener.h"

#include "base/MD5.h"
#include "base/Utility.h"
#include "platform/Path.h"
#include "platform/WholeFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

bool justLoggedIn = false;

namespace {

std::string narrowOf(const std::u16string& text) {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

bool isDigest(const std::string& text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

void sendLogin(Net::INet* net, const LoginRequest& request) {
    Net::_tNetLoginParam param;
    param.authAddress = request.authHost;
    param.authPort = request.authPort;
    param.authAddress2 = request.authBakHost;
    param.authPort2 = request.authBakPort;
    param.lobbyAddress = request.lobbyListHost;
    param.lobbyPort = request.lobbyListPort;
    param.account = request.account;
    param.password = request.password;
    param.channelId = request.version;
    param.netType = request.line;
    net->login(param);
}

GuiLobbyItem lobbyItem(const Net::_tNetLobbyInfo& lobby) {
    GuiLobbyItem item;
    std::memset(&item, 0, sizeof item);
    item.lobbyId = lobby.lobbyIdx;
    std::strncpy(item.lobbyName, lobby.lobbyName.c_str(), sizeof item.lobbyName - 1);
    item.count = lobby.crowdLevel;
    return item;
}

const FrameConfig& appConfig() {
    static const FrameConfig defaults;
    CAppContext* app = CAppContext::existing();
    return app ? app->config : defaults;
}

}  // namespace

std::string loginPasswordDigest(const std::string& password) {
    if (isDigest(password))
        return password;
    CMD5 md5;
    md5.feed(password);
    return md5.hex();
}

LoginRequest buildLoginRequest(const FrameConfig& config, const std::string& account, const std::string& digest,
                               int32_t version, int32_t line, bool guest) {
    LoginRequest request;
    request.authHost = config.authHost;
    request.authPort = config.authPort;
    request.authBakHost = config.authBakHost;
    request.authBakPort = config.authBakPort;
    request.lobbyListHost = config.lobbyListHost;
    request.lobbyListPort = config.lobbyListPort;
    if (!guest) {
        request.account = account;
        request.password = digest;
    }
    request.version = version;
    request.line = line;
    return request;
}

std::string registerPageAddress(const std::string& base, const std::string& name, const std::string& subName,
                                const std::string& mac) {
    return base + "?introducer=" + queryValue(name) + "&subintro=" + queryValue(subName) +
           "&mac=" + queryValue(mac);
}

std::string savedAccountsPath() {
    CAppContext* app = CAppContext::existing();
    if (!app)
        return std::string();
    const std::string folder = narrowOf(app->media.DirUserConfig);
    const std::string name = narrowOf(app->media.FileUserCfgConfig);
    // A descriptor without one of the two names leaves nothing to join.
    if (folder.empty() || name.empty())
        return folder + name;
    const std::string path = JoinPath(folder, name);
    // The folder holds the saved password and its key: its owner's alone,
    // also when an earlier version made it open to every user.
    if (!plat::makePrivateFolder(plat::toNativePath(folder)))
        GAME_LOG(GAME_TAG, "the user configuration folder cannot be made private: ", folder, " (", errno, ")");
    // Earlier versions joined the two without a separator and kept the file
    // beside the folder: it is moved to its place, once, so that the account
    // saved in it stays.
    const std::string misplaced = folder + name;
    if (misplaced != path && !plat::fileExists(path) && plat::fileExists(misplaced)) {
        if (std::rename(misplaced.c_str(), path.c_str()) != 0) {
            GAME_LOG(GAME_TAG, "saved accounts stay at ", misplaced, ": not movable to ", path, " (", errno, ")");
            return misplaced;
        }
        GAME_LOG(GAME_TAG, "saved accounts moved from ", misplaced, " to ", path);
        const std::string misplacedKey = accountKeySettingPath(misplaced);
        if (plat::fileExists(misplacedKey))
            std::rename(misplacedKey.c_str(), accountKeySettingPath(path).c_str());
    }
    for (const std::string& file : {path, accountKeySettingPath(path)})
        if (plat::fileExists(file))
            ::chmod(file.c_str(), 0600);
    return path;
}

std::string gameCentrePagePath() {
    CAppContext* app = CAppContext::existing();
    const std::string folder = app ? plat::toNativePath(narrowOf(app->media.DirUserConfig)) : std::string();
    if (folder.empty() || !plat::makePrivateFolder(folder))
        return std::string();
    return JoinPath(folder, kGameCentrePageName);
}

std::string savedAccountsKey(const std::string& accountsPath) {
    return accountsPath.empty() ? std::string() : accountScrambleKey(accountKeySettingPath(accountsPath));
}

IGuiLogin* CStateLoginNew::loginForm() const {
    const GameBox* b = box();
    return b && b->gui ? b->gui->getLogin() : nullptr;
}

void CStateLoginNew::exit() {
    GAME_LOG(GAME_TAG, "CStateLogin - exit()");
    const GameBox* b = box();
    if (!b || !b->gui)
        return;
    if (IGuiLoginFrame* frame = b->gui->getLoginFrame())
        frame->hide();
    b->gui->closeMessageBox();
}

void CStateLoginNew::entry() { GAME_LOG(GAME_TAG, "CStateLogin - entry()"); }

void CStateLoginNew::init() {
    GAME_LOG(GAME_TAG, "CStateLogin - init()");
    const GameBox* b = box();
    if (!b || !b->gui)
        return;
    CAppContext* app = CAppContext::existing();
    if (!app || !app->exiting)
        b->gui->showFrame("FrameLogin");
    if (IGuiFriendList* friends = b->gui->getFriendList())
        friends->reset();
    if (b->gui->loginFrameFlag())
        if (IGuiLogin* login = loginForm())
            login->applyFrameFlag();
}

void CStateLoginNew::init(const std::string& notice) {
    if (IGuiLogin* login = loginForm())
        login->showNotice(notice.c_str());
    init();
}

void CStateLoginNew::eventMainUpdate(uint32_t elapsedMs) {
    CStateGameNew::eventMainUpdate(elapsedMs);
    GameBox* b = box();
    if (b && b->versionUpdate)
        b->versionUpdate->update(elapsedMs);
}

void CStateLoginNew::eventMainLogoutGame(const std::string& text, bool flag) {
    IGuiLogin* login = loginForm();
    if (!login)
        return;
    if (flag)
        login->showNotice(text.c_str());
    else
        login->setStatusText(text.c_str());
}

void CStateLoginNew::eventVersionCheckResult() {
    GameBox* b = box();
    if (!b || !b->versionUpdate)
        return;
    VersionUpdate* update = b->versionUpdate;
    int32_t result = update->getResult();
    int32_t count = update->getPackageCount();
    const char* table = update->getPackageTable();
    const char* newVersion = update->getNewVersion();
    const char* updateValue = update->getUpdateValue();
    if (IGuiLogin* login = loginForm())
        login->setVersionState(result >= -1 && result <= 6 ? result : -1);
    if (result != 0)
        return;
    std::string packages = updaterPackageList(table, count, VersionUpdate::kPackageNameSize);
    CAppContext* app = CAppContext::existing();
    std::string folder = app ? narrowOf(app->media.ProgramFolder) : CUtility::GetExePath();
    launchUpdater(folder,
                  updaterArguments(packages, updateValue ? updateValue : "", newVersion ? newVersion : ""));
}

void CStateLoginNew::eventGuiLoginOnCheckVersion() {
    GameBox* b = box();
    if (!b || !b->versionUpdate)
        return;
    b->versionUpdate->startCheck();
    if (IGuiLogin* login = loginForm())
        login->setStatusText("正在验证版本信息，请稍等...");
}

void CStateLoginNew::eventGuiLoginOnClickedLogin(const char* account, const char* password, const int* line,
                                                 bool guest) {
    std::string trimmed = trimBlanks(account ? account : "");
    std::string digest = loginPasswordDigest(password ? password : "");
    GameBox* b = box();
    if (!b)
        return;
    if (b->gameInfo) {
        b->gameInfo->loginId = trimmed;
        b->gameInfo->loginPassword = digest;
    }
    if (!b->net)
        return;
    CAppContext* app = CAppContext::existing();
    int32_t version = 0;
    if (app) {
        if (app->version == 0)
            app->_loadVersion();
        version = app->version;
    }
    sendLogin(b->net, buildLoginRequest(appConfig(), trimmed, digest, version, line ? *line : 0, guest));
}

void CStateLoginNew::eventGuiLoginOnClickedExit() {
    CAppContext* app = CAppContext::existing();
    const GameBox* b = box();
    IGuiApplication* gui = app ? app->gui : (b ? b->gui : nullptr);
    if (gui)
        gui->quit();
}

void CStateLoginNew::eventGuiLoginOnClickedRegister() {
    CAppContext* app = CAppContext::existing();
    if (!app)
        return;
    openWebAddress(registerPageAddress(app->config.Register, app->introducerName, app->introducerSubName,
                                       app->introducerMacAddr));
}

void CStateLoginNew::eventGuiLoginOnOpenUrl() {
    if (CAppContext* app = CAppContext::existing())
        openWebAddress(app->config.PasswdReSet);
}

void CStateLoginNew::eventGuiLoginOnSaveAccounts(const char* account, const char* password, int status, int line) {
    std::string path = savedAccountsPath();
    if (!path.empty())
        saveAccountsFile(path, savedAccountsKey(path), account ? account : "", password ? password : "", status,
                         line);
}

void CStateLoginNew::eventGuiLoginOnLoadAccounts(std::string* account, std::string* password, int* status,
                                                 int* line) {
    std::string path = savedAccountsPath();
    if (path.empty() || !account || !password || !status || !line)
        return;
    SavedAccount saved;
    saved.line = *line;
    CAppContext* app = CAppContext::existing();
    loadAccountsFile(path, savedAccountsKey(path), saved, app ? &app->loginId : nullptr,
                     app ? &app->loginPassword : nullptr);
    *account = saved.account;
    *password = saved.password;
    *status = saved.status;
    *line = saved.line;
}

void CStateLoginNew::eventNetOnLogin(int result, const char* message) {
    GameBox* b = box();
    if (!b)
        return;
    if (result == 0) {
        if (b->net)
            b->net->getLobbyList();
        if (!appConfig().autoLobby)
            setState<CStateLobbyListNew>();
        justLoggedIn = true;
        HostLoginResult record = makeHostLoginResult(1);
        postHostMessage(b->hostHelp.get(), HOST_MSG_LOGIN_RESULT, &record);
        return;
    }
    if (IGuiLogin* login = loginForm())
        login->showFailure(message ? message : "", 1);
    HostLoginResult record = makeHostLoginResult(-1);
    postHostMessage(b->hostHelp.get(), HOST_MSG_LOGIN_RESULT, &record);
}

void CStateLoginNew::eventNetOnGetLobbyList(int result, const char* message) {
    if (result != 0)
        if (IGuiLogin* login = loginForm())
            login->showFailure(message ? message : "", 1);
}

void CStateLoginNew::eventNetAddLobbyListItem(const Net::_tNetLobbyInfo& lobby) {
    const GameBox* b = box();
    if (b && b->gui)
        if (IGuiLobbyList* list = b->gui->getLobbyList()) {
            GuiLobbyItem item = lobbyItem(lobby);
            list->addItem(&item);
        }
}

void CStateLoginNew::eventNetUpdateLobbyListItem(const Net::_tNetLobbyInfo& lobby) {
    GameBox* b = box();
    if (!b)
        return;
    if (b->gui)
        if (IGuiLobbyList* list = b->gui->getLobbyList()) {
            GuiLobbyItem item = lobbyItem(lobby);
            list->updateItem(&item);
        }
    if (!appConfig().autoLobby)
        return;
    int32_t target = appConfig().defaultLobbyId > 0 ? appConfig().defaultLobbyId : 1;
    if (lobby.lobbyIdx != target)
        return;
    if (IGuiLogin* login = loginForm())
        login->setStatusText("正在进入大厅……");
    if (b->net)
        b->net->loginLobby(lobby.lobbyAddress.c_str(), lobby.lobbyPort, lobby.lobbyIdx);
}

void CStateLoginNew::eventNetDeleteLobbyListItem(int32_t lobbyId) {
    const GameBox* b = box();
    if (b && b->gui)
        if (IGuiLobbyList* list = b->gui->getLobbyList())
            list->deleteItem(lobbyId);
}

void CStateLoginNew::eventNetOnLoginLobby(int result, const char*, const Net::_tNetLobbyInfo& lobby,
                                          const Net::_tNetPlayerInfo& player) {
    if (result != 0)
        return;
    GameBox* b = box();
    if (b && b->shop)
        b->shop->setLoginData(std::to_string(player.playerIdx));
    if (b && b->permissions)
        b->permissions->setServerVersion(lobby.loginValue);
    setState<CStateLobbyNew>(lobby, player);
}

void CStateLoginNew::eventNetOnLogoutLobby(int, const char* message) {
    GAME_LOG(GAME_TAG, "CStateLoginNew::eventNetOnLogoutLobby()");
    if (IGuiLogin* login = loginForm()) {
        login->showFailure(message ? message : "", 1);
        login->setStatusText("");
    }
    GameBox* b = box();
    if (b && b->net) {
        b->net->getRoomListInGroup();
        b->net->clearData();
    }
}

void installLoginState() {
    gameServiceFactory().toLogin = [](CStateGameNew& state) { state.setState<CStateLoginNew>(); };
}
