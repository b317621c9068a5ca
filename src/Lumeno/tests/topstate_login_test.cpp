// The login state against a recording network plug-in: the login request,
// its answer, the lobby list, the lobby entry, the saved accounts and the
// version check with the updater's command line.
#include "common/AccountsFile.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"
#include "common/HostExchange.h"
#include "store/PermissionManagerEx.h"
#include "common/ProgramLaunch.h"
#include "lobby/StateLoginNew.h"
#include "machine/StateInit.h"

#include "base/MD5.h"
#include "startup_support.h"
#include "topstate/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using topfakes::take;
using topfakes::Trace;

std::vector<std::vector<std::string>>& started() {
    static std::vector<std::vector<std::string>> s;
    return s;
}
int recordStart(const std::vector<std::string>& argv) {
    started().push_back(argv);
    return 4242;
}

std::string md5(const std::string& text) {
    CMD5 m;
    m.feed(text);
    return m.hex();
}

class LoginStateTest : public topfakes::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        started().clear();
        setProgramStarter(&recordStart);
        justLoggedIn = false;
    }
    void TearDown() override {
        setProgramStarter(nullptr);
        GameFixture::TearDown();
    }
    Net::_tNetLobbyInfo lobby(int32_t id) {
        Net::_tNetLobbyInfo l;
        l.lobbyIdx = id;
        l.lobbyName = "lobby" + std::to_string(id);
        l.lobbyAddress = "10.0.0." + std::to_string(id);
        l.lobbyPort = 9000;
        l.crowdLevel = 3;
        l.loginValue = 17;
        return l;
    }
    std::vector<uint8_t> postedLogin() {
        for (const auto& p : hostlink::posted())
            if (p.message == 0x78)
                return p.bytes;
        return {};
    }
};

TEST(LoginRequest, PasswordDigestRule) {
    struct Case {
        std::string typed;
        std::string sent;
    };
    const std::string digest = md5("secret");
    const Case cases[] = {
        {"123456789012345", md5("123456789012345")},    // 15 characters
        {"1234567890123456", md5("1234567890123456")},  // 16 typed characters are hashed too
        {digest, digest},                               // a stored digest goes unchanged
        {"ABCDEF0123456789ABCDEF0123456789", md5("ABCDEF0123456789ABCDEF0123456789")},
        {"", md5("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loginPasswordDigest(c.typed), c.sent) << c.typed;
}

TEST(LoginRequest, CarriesTheServersAndEmptiesAGuest) {
    FrameConfig config;
    config.authHost = "a";
    config.authPort = 1;
    config.authBakHost = "b";
    config.authBakPort = 2;
    config.lobbyListHost = "c";
    config.lobbyListPort = 3;
    LoginRequest r = buildLoginRequest(config, "alice", "d1", 12, 4, false);
    EXPECT_EQ(r.authHost + r.authBakHost + r.lobbyListHost, "abc");
    EXPECT_EQ(r.authPort + r.authBakPort * 10 + r.lobbyListPort * 100, 321);
    EXPECT_EQ(r.account, "alice");
    EXPECT_EQ(r.password, "d1");
    EXPECT_EQ(r.version, 12);
    EXPECT_EQ(r.line, 4);
    LoginRequest guest = buildLoginRequest(config, "alice", "d1", 12, 4, true);
    EXPECT_EQ(guest.account, "");
    EXPECT_EQ(guest.password, "");
    EXPECT_EQ(guest.line, 4);
}

TEST_F(LoginStateTest, LoginStoresTheTrimmedAccountAndTheDigest) {
    CFrameApp* a = app();
    a->config.authHost = "auth";
    a->config.authPort = 8500;
    a->config.authBakHost = "bak";
    a->config.authBakPort = 8501;
    a->config.lobbyListHost = "list";
    a->config.lobbyListPort = 30000;
    for (bool guest : {false, true}) {
        start();
        take();
        int line = 2;
        (*game)->eventGuiLoginOnClickedLogin("  alice\t ", "pw", &line, guest);
        EXPECT_EQ(box()->gameInfo->loginId, "alice");
        EXPECT_EQ(box()->gameInfo->loginPassword, md5("pw"));
        std::string sent = guest ? "[] []" : "[alice] [" + md5("pw") + "]";
        EXPECT_EQ(take(), Trace{"net.login auth:8500 bak:8501 list:30000 " + sent + " 7 2"});
        // The password is in no log line.
        for (const auto& l : log.lines)
            EXPECT_EQ(l.find("pw"), std::string::npos) << l;
        (*game)->eventMainQuit();
        delete game;
        game = nullptr;
    }
}

TEST_F(LoginStateTest, SuccessfulLoginGoesToTheLobbyList) {
    start();
    take();
    (*game)->eventNetOnLogin(0, "");
    EXPECT_EQ(take(), (Trace{"net.getLobbyList", "loginFrame.hide", "gui.closeMessageBox",
                             "gui.showFrame FrameLobbySelect", "lobbyList.clearLobbies",
                             "lobbyList.setListEnabled 1", "lobbyList.setButtonsEnabled 1"}));
    EXPECT_EQ(current(), "CStateLobbyListNew");
    EXPECT_TRUE(justLoggedIn);
    std::vector<uint8_t> record = postedLogin();
    ASSERT_EQ(record.size(), 268u);
    EXPECT_EQ(record[4], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[8])), "登录Lumeno成功");
}

TEST_F(LoginStateTest, FailedLoginShowsTheServersTextAndStays) {
    start();
    take();
    (*game)->eventNetOnLogin(7, "wrong password");
    EXPECT_EQ(take(), (Trace{"login.showFailure wrong password 1"}));
    EXPECT_EQ(current(), "CStateLoginNew");
    EXPECT_FALSE(justLoggedIn);
    HostLoginResult expected = makeHostLoginResult(-1);
    std::vector<uint8_t> record = postedLogin();
    ASSERT_EQ(record.size(), sizeof expected);
    EXPECT_EQ(0, std::memcmp(record.data(), &expected, sizeof expected));
}

TEST_F(LoginStateTest, AutomaticLobbyEntryWaitsForTheDefaultLobbysUpdate) {
    struct Case {
        int32_t defaultLobby;
        int32_t target;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{5, 5}}) {
        app()->config.autoLobby = true;
        app()->config.defaultLobbyId = c.defaultLobby;
        start();
        take();
        (*game)->eventNetOnLogin(0, "");
        EXPECT_EQ(current(), "CStateLoginNew");
        EXPECT_EQ(postedLogin()[4], 1);
        (*game)->eventNetAddLobbyListItem(lobby(c.target));
        (*game)->eventNetUpdateLobbyListItem(lobby(c.target + 1));
        (*game)->eventNetUpdateLobbyListItem(lobby(c.target));
        std::string id = std::to_string(c.target), next = std::to_string(c.target + 1);
        EXPECT_EQ(take(),
                  (Trace{"net.getLobbyList", "lobbyList.addItem " + id + " lobby" + id + " 3",
                         "lobbyList.updateItem " + next + " lobby" + next + " 3",
                         "lobbyList.updateItem " + id + " lobby" + id + " 3", "login.setStatusText 正在进入大厅……",
                         "net.loginLobby 10.0.0." + id + " 9000 " + id}));
        (*game)->eventMainQuit();
        delete game;
        game = nullptr;
        hostlink::clearPosted();
    }
}

TEST_F(LoginStateTest, LobbyListAndLobbyEntry) {
    start();
    take();
    (*game)->eventNetOnGetLobbyList(0, "fine");
    (*game)->eventNetOnGetLobbyList(3, "no list");
    (*game)->eventNetDeleteLobbyListItem(4);
    Net::_tNetPlayerInfo player;
    player.playerIdx = 9876;
    (*game)->eventNetOnLoginLobby(2, "refused", lobby(1), player);
    EXPECT_EQ(current(), "CStateLoginNew");
    (*game)->eventNetOnLoginLobby(0, "", lobby(1), player);
    EXPECT_EQ(take(), (Trace{"login.showFailure no list 1", "lobbyList.deleteItem 4", "shop.setLoginData 9876",
                             "loginFrame.hide", "gui.closeMessageBox", "gui.registerListener 31",
                             "gui.showFrame FrameLobby", "chat.resetChatForm"}));
    EXPECT_EQ(current(), "CStateLobbyNew");
    EXPECT_EQ(box()->permissions->serverVersion, 17);
}

TEST_F(LoginStateTest, BackFromALobbyAndLogoutNotices) {
    start();
    take();
    (*game)->eventNetOnLogoutLobby(0, "bye");
    (*game)->eventMainLogoutGame("kicked", true);
    (*game)->eventMainLogoutGame("status", false);
    EXPECT_EQ(take(), (Trace{"login.showFailure bye 1", "login.setStatusText ", "net.getRoomListInGroup",
                             "net.clearData", "login.showNotice kicked", "login.setStatusText status"}));
    EXPECT_TRUE(log.has("CStateLoginNew::eventNetOnLogoutLobby()"));
}

TEST_F(LoginStateTest, SavedAccountsThroughTheLoginForm) {
    CFrameApp* a = app();
    std::string user = folder();
    a->media.DirUserConfig = std::u16string(user.begin(), user.end());
    a->media.FileUserCfgConfig = u"UserInfo.xml";
    a->loginId = "cmd";
    a->loginPassword = "cmdpw";
    start();
    (*game)->eventGuiLoginOnSaveAccounts(" carol ", "pw3", 2, 8);
    ASSERT_TRUE(std::filesystem::exists(folder() + "UserInfo.xml"));
    // The password, its key and their folder are the user's alone.
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(folder()).permissions(), fs::perms::owner_all);
    const fs::perms ownerReadWrite = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(folder() + "UserInfo.xml").permissions(), ownerReadWrite);
    EXPECT_EQ(fs::status(folder() + "UserInfo.xml.key").permissions(), ownerReadWrite);
    std::string account, password;
    int status = 0, line = 0;
    (*game)->eventGuiLoginOnLoadAccounts(&account, &password, &status, &line);
    EXPECT_EQ(account + "/" + password, "cmd/cmdpw");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(line, 8);
    (*game)->eventGuiLoginOnLoadAccounts(&account, &password, &status, &line);
    EXPECT_EQ(account + "/" + password, "carol/pw3");
}

// The accounts file is where the installation's media descriptor puts it:
// the file name inside the user-configuration folder (a folder value without
// a trailing separator). A file an earlier version wrote beside the folder
// ("config" followed by the name) is read and moved there, once.
TEST_F(LoginStateTest, SavedAccountsLiveInTheUserConfigurationFolder) {
    startup_test::InstallTree tree(false);
    startup_test::writeFile(tree.media + "/Media.dog",
                            startup_test::hexOf("<Media><Dir><DirUserConfig Path=\"UserData/config\"/></Dir>"
                                                "<File><FileUserCfgConfig Name=\"accounts.dat\"/></File></Media>",
                                                true));
    const std::string inPlace = tree.media + "/UserData/config/accounts.dat";
    const std::string beside = tree.media + "/UserData/configaccounts.dat";
    std::filesystem::create_directories(tree.media + "/UserData");
    saveAccountsFile(beside, savedAccountsKey(beside), "dave", "pw4", 3, 5);
    ASSERT_TRUE(std::filesystem::exists(beside));
    CFrameApp* a = app();
    const CFrameMedia before = a->media;
    ASSERT_TRUE(a->media.load(tree.programWide()));
    start();
    std::string account, password;
    int status = 0, line = 0;
    (*game)->eventGuiLoginOnLoadAccounts(&account, &password, &status, &line);
    EXPECT_EQ(account + "/" + password + "/" + std::to_string(status) + "/" + std::to_string(line),
              "dave/pw4/3/5");
    EXPECT_TRUE(std::filesystem::exists(inPlace));
    EXPECT_FALSE(std::filesystem::exists(beside)) << "moved, not copied";
    EXPECT_FALSE(std::filesystem::exists(beside + ".key")) << "the key moves with the file";
    (*game)->eventGuiLoginOnSaveAccounts("erin", "", 1, 2);
    SavedAccount saved;
    ASSERT_TRUE(readAccountsFile(inPlace, savedAccountsKey(inPlace), saved));
    EXPECT_EQ(saved.account, "erin");
    EXPECT_FALSE(std::filesystem::exists(beside));
    a->media = before;
}

// A version-update object with a fixed answer.
class FixedVersion : public VersionUpdate {
public:
    void setListener(IListener*) override {}
    void startCheck() override { topfakes::note("version.startCheck"); }
    int32_t getResult() override { return result; }
    int32_t getPackageCount() override { return static_cast<int32_t>(packages.size() / kPackageNameSize); }
    const char* getPackageTable() override { return packages.data(); }
    const char* getNewVersion() override { return "X"; }
    const char* getUpdateValue() override { return "Y"; }
    void update(uint32_t ms) override { topfakes::note("version.update " + std::to_string(ms)); }
    void add(const char* name) {
        std::string entry(kPackageNameSize, '\0');
        entry.replace(0, std::strlen(name), name);
        packages += entry;
    }
    int32_t result = 0;
    std::string packages;
};

TEST(UpdaterCommandLine, PackagesLastToFirstThenTheTwoStringsAndTheFlags) {
    std::string table(3 * 256, '\0');
    table.replace(0, 1, "A");
    table.replace(256, 1, "B");
    table.replace(512, 1, "C");
    EXPECT_EQ(updaterPackageList(table.data(), 3, 256), "C||B||A||");
    EXPECT_EQ(updaterPackageList(table.data(), 0, 256), "");
    EXPECT_EQ(updaterCommandLine("Q||P||", "Y", "X"), "Q||P|| Y X 1 1");
    EXPECT_EQ(updaterArguments("Q||P||", "Y", "X"), (std::vector<std::string>{"Q||P||", "Y", "X", "1", "1"}));
}

TEST_F(LoginStateTest, VersionResultStartsTheUpdaterCopy) {
    CFrameApp* a = app();
    std::string program = folder();
    a->media.ProgramFolder = std::u16string(program.begin(), program.end());
    std::ofstream(program + "Uplift") << "updater";
    start();
    VersionUpdate* real = box()->versionUpdate;
    FixedVersion fixed;
    fixed.add("P");
    fixed.add("Q");
    box()->versionUpdate = &fixed;
    take();

    (*game)->eventGuiLoginOnCheckVersion();
    (*game)->eventMainUpdate(40);
    fixed.result = 9;
    (*game)->eventVersionCheckResult();
    EXPECT_TRUE(started().empty());
    fixed.result = 0;
    // The version-update library's answer arrives through the listener.
    box()->versionListener->onVersionResult();
    Trace seen = take();
    EXPECT_EQ(seen.front(), "version.startCheck");
    EXPECT_EQ(seen[1], "login.setStatusText 正在验证版本信息，请稍等...");
    EXPECT_EQ(seen.back(), "login.setVersionState 0");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "version.update 40"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "login.setVersionState -1"), seen.end());
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0], (std::vector<std::string>{program + "_Uplift", "Q||P||", "Y", "X", "1", "1"}));
    EXPECT_TRUE(std::filesystem::exists(program + "_Uplift"));
    box()->versionUpdate = real;
}

TEST_F(LoginStateTest, WebPagesOpenWithTheirAddressAsOneArgument) {
    CFrameApp* a = app();
    a->config.Register = "http://reg";
    a->config.PasswdReSet = "http://pw";
    a->introducerName = "n";
    a->introducerSubName = "s";
    a->introducerMacAddr = "m";
    start();
    (*game)->eventGuiLoginOnClickedRegister();
    (*game)->eventGuiLoginOnOpenUrl();
    EXPECT_EQ(started(),
              (std::vector<std::vector<std::string>>{{"xdg-open", "http://reg?introducer=n&subintro=s&mac=m"},
                                                     {"xdg-open", "http://pw"}}));
    take();
    (*game)->eventGuiLoginOnClickedExit();
    EXPECT_EQ(take(), Trace{"gui.quit"});
}

TEST_F(LoginStateTest, RegistrationAddressesEncodeEachValue) {
    // An '&', '=', a blank and a double-byte character in a value stay inside it.
    const std::string name = "a&b=c d中";
    const std::string encoded = "a%26b%3Dc%20d%D6%D0";
    EXPECT_EQ(registerPageAddress("http://reg", name, "s~1", "00-11"),
              "http://reg?introducer=" + encoded + "&subintro=s~1&mac=00-11");
    EXPECT_EQ(registrationAddress("http://r/?", name, "x/y", "", "m"),
              "http://r/?introducer=" + encoded + "&subintro=x%2Fy&subintro1=&&mac=m");
}

}  // namespace
