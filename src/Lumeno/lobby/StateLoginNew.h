// Login state: the login form, the saved accounts, the version check and the
// login answer.
#pragma once

#include "machine/StateGameNew.h"

#include <cstdint>
#include <string>

struct FrameConfig;
class IGuiLogin;

// Set by a successful login; the lobby state's tick clears it.
extern bool justLoggedIn;

// What the login asks the network plug-in for.
struct LoginRequest {
    std::string authHost;
    uint16_t authPort = 0;
    std::string authBakHost;
    uint16_t authBakPort = 0;
    std::string lobbyListHost;
    uint16_t lobbyListPort = 0;
    std::string account;
    std::string password;  // the digest
    int32_t version = 0;
    int32_t line = 0;
};

// The password as it is sent: a value that already is a digest (32 lower-case
// hexadecimal digits, as the saved accounts file restores it) unchanged,
// anything else replaced by its MD5 digest.
std::string loginPasswordDigest(const std::string& password);
LoginRequest buildLoginRequest(const FrameConfig& config, const std::string& account, const std::string& digest,
                               int32_t version, int32_t line, bool guest);
// The registration page: "<register>?introducer=a&subintro=b&mac=c", each value
// percent-encoded (queryValue).
std::string registerPageAddress(const std::string& base, const std::string& name, const std::string& subName,
                                const std::string& mac);
// The saved accounts file of the user-configuration folder.
std::string savedAccountsPath();
// The scramble key of the accounts file at `accountsPath`, from its setting
// beside the file (made at the first use); empty for an empty path.
std::string savedAccountsKey(const std::string& accountsPath);
// The private page the game-centre link is opened through, in the
// user-configuration folder (made the user's alone); removed at each start.
// Empty without that folder.
constexpr char kGameCentrePageName[] = "GameCenter.html";
std::string gameCentrePagePath();

class CStateLoginNew : public StateMachine::Link<CStateLoginNew, CStateGameNew> {
public:
    static constexpr int kStateId = 2;
    static constexpr char kStateName[] = "CStateLoginNew";

    void exit() override;
    void entry() override;
    void init() override;
    // Entered with a notice to show on the login form.
    void init(const std::string& notice);

    void eventMainUpdate(uint32_t elapsedMs) override;
    void eventMainLogoutGame(const std::string& text, bool flag) override;
    void eventVersionCheckResult() override;
    void eventGuiLoginOnCheckVersion() override;
    void eventGuiLoginOnClickedLogin(const char* account, const char* password, const int* line,
                                     bool guest) override;
    void eventGuiLoginOnClickedExit() override;
    void eventGuiLoginOnClickedRegister() override;
    void eventGuiLoginOnOpenUrl() override;
    void eventGuiLoginOnSaveAccounts(const char* account, const char* password, int status, int line) override;
    void eventGuiLoginOnLoadAccounts(std::string* account, std::string* password, int* status, int* line) override;
    void eventNetOnLogin(int result, const char* message) override;
    void eventNetOnGetLobbyList(int result, const char* message) override;
    void eventNetAddLobbyListItem(const Net::_tNetLobbyInfo& lobby) override;
    void eventNetUpdateLobbyListItem(const Net::_tNetLobbyInfo& lobby) override;
    void eventNetDeleteLobbyListItem(int32_t lobbyId) override;
    void eventNetOnLoginLobby(int result, const char* message, const Net::_tNetLobbyInfo& lobby,
                              const Net::_tNetPlayerInfo& player) override;
    void eventNetOnLogoutLobby(int result, const char* message) override;

private:
    IGuiLogin* loginForm() const;
};

// Hands the initial state (and the top state) the login state to go to.
void installLoginState();
