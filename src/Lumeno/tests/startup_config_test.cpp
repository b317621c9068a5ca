// The application's settings: the three configuration files, the write-back,
// version.dat and the command line.
#include "app/FrameApp.h"
#include "chat/Giftfx.h"
#include "base/Utility.h"
#include "platform/Path.h"
#include "startup_support.h"

#include <gtest/gtest.h>

using namespace startup_test;

namespace {

// The fixture of the file-based settings tests: GoogleTest builds it anew for each test, with an
// installation tree and a log recorder that exist before the test body runs. The tests write any
// of the three settings files by hand, build a CFrameApp on the tree's program folder and call its
// load and save methods directly, then look at app.config, at the log and at what the files hold
// afterwards.
class ConfigTest : public ::testing::Test {
protected:
    InstallTree tree;
    // Declared after the tree, so it goes first at the end. It must exist before the app is built,
    // as the tests look for lines written while the settings load.
    RecordingLog log;
    std::string main() const { return tree.config + "/config.xml"; }
    std::string change() const { return tree.config + "/config_change.xml"; }
    std::string net() const { return tree.config + "/netconfig.xml"; }
};

// One text is read both as a switch and as an integer. The digits at the front count and the rest
// is dropped, so "1abc" gives 1; a text without them, such as "true", gives 0. The switch is on
// exactly where the integer is 1: "01" is on, while "2" and "-3" are off.
TEST(ConfigValues, SwitchesIntegersAndFloats) {
    struct Case {
        const char* text;
        bool on;
        int value;
    } cases[] = {{"1", true, 1}, {"01", true, 1},   {"2", false, 2},   {"true", false, 0},
                 {"", false, 0}, {"1abc", true, 1}, {"-3", false, -3}, {" 1", true, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(configSwitch(c.text), c.on) << c.text;
        EXPECT_EQ(configInt(c.text), c.value) << c.text;
    }
    // The switch alone is tried with a null text here, and that counts as off.
    EXPECT_FALSE(configSwitch(nullptr));
    EXPECT_FLOAT_EQ(configFloat("12.5x"), 12.5f);
    EXPECT_FLOAT_EQ(configFloat("x"), 0.0f);
}

// With none of the three files present, both loads run before both saves, as the saves write back
// what the loads left in app.config.
TEST_F(ConfigTest, NoFilesKeepTheDefaultsAndWriteTheUserChangeFile) {
    CFrameApp app(tree.programWide());
    app._loadConfig();
    app._loadNetConfig();
    app._saveConfig();
    app._saveNetConfig();
    const FrameConfig& c = app.config;
    EXPECT_EQ(c.authHost, kDefaultAuthHost);
    EXPECT_EQ(c.authPort, 8500);
    EXPECT_EQ(c.lobbyListPort, 30000);
    EXPECT_EQ(c.frameLimit, 30);
    EXPECT_TRUE(c.interpolation);
    EXPECT_FALSE(c.ktvLayout);
    EXPECT_EQ(c.gradeInterval, 1);
    EXPECT_EQ(c.replayName, "mix.wav");
    EXPECT_EQ(c.avDriver, "Qorv");
    // The whole text is compared, so the tabs, the quotes of the declaration and the empty line at
    // the end belong to what is tested. The values 30, 0 and 1 are the defaults in force.
    EXPECT_EQ(readFile(change()),
              "<?xml version='1.0'?>\n<Config>\n\t<App>\n\t\t<FrameLimit Frame=\"30\"/>\n"
              "\t\t<DisableStage Value=\"0\"/>\n\t</App>\n\t<Av>\n\t\t<GradeInterval Value=\"1\"/>\n"
              "\t</Av>\n</Config>\n\n");
    // The test calls _loadNetConfig() once, yet the line has to appear twice over the whole
    // sequence, so this count covers the loading and the saving calls together.
    EXPECT_EQ(log.count("CFrameApp::_loadNetConfig() failed"), 2);
    EXPECT_TRUE(log.hasLine("game        : replay_name = "));  // logged before the default applies
}

// Complete means that the main file has all three values the user-change file stores: the frame
// limit, the stage switch and the grade interval. If one were absent, the save would write the
// user-change file at once.
TEST_F(ConfigTest, CompleteMainFileWritesNothingUntilAValueChanges) {
    writeFile(main(),
              "<Config><App><FrameLimit Frame=\"60\"/><DisableStage Value=\"1\"/><FullScreen Value=\"1\"/>"
              "<DefaultLobbyID Value=\"3\"/><ChatPlayerWait Value=\"1500\"/></App><Av><GradeInterval Value=\"4\"/>"
              "<KtvModelErrRegion Value=\"7.5\"/><Replay Name=\"me.wav\"/><Interpolation Value=\"0\"/>"
              "</Av></Config>");
    CFrameApp app(tree.programWide());
    app._loadConfig();
    app._saveConfig();
    EXPECT_EQ(app.config.frameLimit, 60);
    EXPECT_TRUE(app.config.disableStage);
    EXPECT_TRUE(app.config.fullScreen);
    EXPECT_EQ(app.config.defaultLobbyId, 3);
    EXPECT_EQ(app.config.chatPlayerWaitMs, 1500);
    EXPECT_EQ(app.config.gradeInterval, 4);
    EXPECT_FLOAT_EQ(app.config.ktvModelErrRegion, 7.5f);
    EXPECT_FALSE(app.config.interpolation);
    EXPECT_EQ(app.config.replayName, "me.wav");
    EXPECT_TRUE(log.hasLine("game        : frame = 60"));
    // Checked before the value changes below: the first save found nothing to store and must not
    // have created the file.
    EXPECT_FALSE(plat::fileExists(change()));

    // One changed value is enough to have the file written, and it then holds all three: 60 and 1
    // as loaded from the main file, 2 as set here.
    app.config.gradeInterval = 2;
    app._saveConfig();
    std::string written = readFile(change());
    EXPECT_NE(written.find("<FrameLimit Frame=\"60\"/>"), std::string::npos);
    EXPECT_NE(written.find("<DisableStage Value=\"1\"/>"), std::string::npos);
    EXPECT_NE(written.find("<GradeInterval Value=\"2\"/>"), std::string::npos);
}

// A grade interval below 1 would grade no frame, and the song would sing
// without grades: it is refused and logged, the value before it stays, and
// the user-change file gets the value in use back at exit.
TEST_F(ConfigTest, AGradeIntervalBelowOneIsRefused) {
    // The other two stored values are present and valid, so only the refused -7 can cause the
    // write at the end.
    writeFile(main(),
              "<Config><App><FrameLimit Frame=\"60\"/><DisableStage Value=\"0\"/></App>"
              "<Av><GradeInterval Value=\"-7\"/></Av></Config>");
    CFrameApp app(tree.programWide());
    app._loadConfig();
    EXPECT_EQ(app.config.gradeInterval, 1);
    EXPECT_TRUE(log.has("GradeInterval -7 is no grade interval; 1 is used"));
    app._saveConfig();
    EXPECT_NE(readFile(change()).find("<GradeInterval Value=\"1\"/>"), std::string::npos);
}

// A section of the user-change file sets its numbers afresh: the switches it
// lacks keep theirs, the frame limit and the error regions it lacks become 0;
// the default lobby of the main file and the grade interval stay.
TEST_F(ConfigTest, UserChangeSectionsSetTheirNumbersAfresh) {
    // The main file sets every number that the user-change file below leaves out, so a value that
    // becomes 0 can be told from one that was never set.
    writeFile(main(),
              "<Config><App><FrameLimit Frame=\"60\"/><AutoLobby Value=\"1\"/><DefaultLobbyID Value=\"3\"/>"
              "</App><Av><KtvModelErrRegion Value=\"7.5\"/><GameModelErrRegion Value=\"8\"/>"
              "<GradeInterval Value=\"4\"/></Av></Config>");
    writeFile(change(),
              "<?xml version='1.0'?><Config><App><DisableStage Value=\"1\"/></App>"
              "<Av><GradeInterval Value=\"9\"/></Av></Config>");
    CFrameApp app(tree.programWide());
    app._loadConfig();
    // The user-change file has an App section without FrameLimit, so the 60 of the main file is
    // replaced by 0, not by the default of 30.
    EXPECT_EQ(app.config.frameLimit, 0);
    EXPECT_TRUE(app.config.autoLobby);
    EXPECT_EQ(app.config.defaultLobbyId, 3);
    EXPECT_FLOAT_EQ(app.config.ktvModelErrRegion, 0.0f);
    EXPECT_FLOAT_EQ(app.config.gameModelErrRegion, 0.0f);
    EXPECT_TRUE(app.config.disableStage);
    // The interval is given in both files, and the later one counts: 9 replaces 4.
    EXPECT_EQ(app.config.gradeInterval, 9);

    // Without the sections the first file's values stay.
    writeFile(change(), "<?xml version='1.0'?><Config/>");
    // A new app starts from the defaults, so nothing of the load above can show through: 60, 3, 8
    // and 4 come from the main file.
    CFrameApp again(tree.programWide());
    again._loadConfig();
    EXPECT_EQ(again.config.frameLimit, 60);
    EXPECT_EQ(again.config.defaultLobbyId, 3);
    EXPECT_FLOAT_EQ(again.config.gameModelErrRegion, 8.0f);
    EXPECT_EQ(again.config.gradeInterval, 4);
}

// Three states are told apart: a value is taken as it is, an element without the attribute gives
// 1, and no element at all leaves 0.
TEST_F(ConfigTest, DefaultLobbyIdElementWithoutValueMeansLobbyOne) {
    struct Case {
        const char* app;
        int lobby;
    } cases[] = {{"<DefaultLobbyID Value=\"3\"/>", 3}, {"<DefaultLobbyID/>", 1}, {"", 0}};
    for (const Case& c : cases) {
        // Each pass overwrites the main file and builds a new app, so no lobby number is carried
        // from one case to the next.
        writeFile(main(), std::string("<Config><App>") + c.app + "</App></Config>");
        CFrameApp app(tree.programWide());
        app._loadConfig();
        EXPECT_EQ(app.config.defaultLobbyId, c.lobby) << c.app;
    }
}

// Two ways to be unusable: the main file breaks off before its closing tags, and the user-change
// file is well formed but has the wrong root element.
TEST_F(ConfigTest, MalformedFilesAreSkipped) {
    writeFile(main(), "<Config><App><FrameLimit Frame=\"60\"/>");
    writeFile(change(), "<Other><App><FrameLimit Frame=\"70\"/></App></Other>");
    CFrameApp app(tree.programWide());
    app._loadConfig();
    // Neither 60 nor 70 is taken. The 60 stands in the readable part of the broken file, so a file
    // that does not parse to its end must contribute nothing.
    EXPECT_EQ(app.config.frameLimit, 30);
}

TEST_F(ConfigTest, NetworkFileServersPortsAndWebAddresses) {
    // Each server shows a different case: Auth has a name that resolves, AuthBak one that does not
    // and no port, Lobbylist no name and a port beyond 16 bits.
    writeFile(net(),
              "<?xml version=\"1.0\"?><Config><Net>"
              "<Auth hostname=\"localhost\" Ip=\"10.0.0.9\" Port=\"8600\"/>"
              "<AuthBak hostname=\"no-such-host.invalid\" Ip=\"10.0.0.8\"/>"
              "<Lobbylist Ip=\"10.0.0.7\" Port=\"70000\"/></Net>"
              "<Web><Regis Addr=\"R1\"/><Register Addr=\"R2\"/><regist Addr=\"R3\"/>"
              "<RoomLogoSave Server=\"srv\" ObjectName=\"obj\"/><RoomAdmin/><Song Addr=\"S\"/>"
              "<PaySite Addr=\"http://pay:81\"/></Web></Config>");
    CFrameApp app(tree.programWide());
    // Set by hand because the test does not run the program's start. Host names are looked up only
    // with this flag; the next test leaves it alone and gets the Ip attribute.
    app.winsockStarted = true;
    app._loadNetConfig();
    const FrameConfig& c = app.config;
    EXPECT_EQ(c.authHost, "127.0.0.1");  // resolved
    EXPECT_EQ(c.authPort, 8600);
    EXPECT_EQ(c.authBakHost, "10.0.0.8");  // the name does not resolve
    // AuthBak has no Port attribute, so the default stays.
    EXPECT_EQ(c.authBakPort, 8500);
    EXPECT_EQ(c.lobbyListHost, "10.0.0.7");
    // 70000 - 65536 = 4464.
    EXPECT_EQ(c.lobbyListPort, 4464);  // 70000 in 16 bits
    // Regis, Register and regist are three separate settings whose element names differ only
    // slightly, so they are matched exactly, upper and lower case included.
    EXPECT_EQ(c.Regis, "R1");
    EXPECT_EQ(c.Register, "R2");
    EXPECT_EQ(c.regist, "R3");
    EXPECT_EQ(c.roomLogoServer, "srv");
    EXPECT_EQ(c.roomLogoObjectName, "obj");
    // The element is there without an Addr, which selects the default address. Without the element
    // the address stays empty, as the next test shows.
    EXPECT_EQ(c.RoomAdmin, kDefaultRoomAdminAddr);
    EXPECT_EQ(c.Song, "S");
    // The file has no LoginPay element, and this address has no default.
    EXPECT_TRUE(c.LoginPay.empty());
    EXPECT_EQ(c.PaySite, "http://pay:81");
    EXPECT_EQ(FrameConfig().PaySite, "http://127.0.0.1");  // the payment site by default
    EXPECT_TRUE(log.hasLine("game        : auth_ip = 127.0.0.1"));
    EXPECT_TRUE(log.hasLine("game        : lobbylist_port = 4464"));

    // The resolved address replaces the stale Ip; AuthBak is never written.
    app._saveNetConfig();
    std::string saved = readFile(net());
    EXPECT_NE(saved.find("Ip=\"127.0.0.1\""), std::string::npos);
    EXPECT_NE(saved.find("Ip=\"10.0.0.8\""), std::string::npos);
    EXPECT_NE(saved.find("Ip=\"10.0.0.7\""), std::string::npos);
}

TEST_F(ConfigTest, NamesAreNotResolvedWithoutTheNetworkAndRoomAdminAbsentStaysEmpty) {
    // The Web section is present but empty, so RoomAdmin is absent although its section was found.
    writeFile(net(), "<Config><Net><Auth hostname=\"localhost\" Ip=\"10.0.0.9\"/></Net><Web/></Config>");
    CFrameApp app(tree.programWide());
    app._loadNetConfig();
    // Without winsockStarted even localhost is not looked up, and the Ip attribute stands.
    EXPECT_EQ(app.config.authHost, "10.0.0.9");
    EXPECT_TRUE(app.config.RoomAdmin.empty());
    std::string before = readFile(net());
    app._saveNetConfig();
    EXPECT_EQ(readFile(net()), before);  // nothing differs: not rewritten
}

TEST_F(ConfigTest, VersionFile) {
    CFrameApp app(tree.programWide());
    // tree.program ends with a separator, unlike tree.config, so file names are appended to it
    // directly.
    std::string path = tree.program + "version.dat";
    // A value other than 0, so that the check below proves that the load sets the version itself
    // when the file is missing.
    app.version = 7;
    app._loadVersion();
    EXPECT_EQ(app.version, 0);
    EXPECT_TRUE(plat::fileExists(path));  // created empty
    EXPECT_EQ(readFile(path), "");

    std::string bytes = "ABCDEFGH";
    // The version is the four bytes after the first eight, lowest byte first: 04 03 02 81 gives
    // 0x81020304. The letters before it and the ff bytes after it must not show in the result.
    bytes += std::string("\x04\x03\x02\x81\xff\xff\xff\xff", 8);
    writeFile(path, bytes);
    app._loadVersion();
    // The highest bit is set, so the expected number is negative; the cast makes both sides the
    // same signed type.
    EXPECT_EQ(app.version, static_cast<int32_t>(0x81020304u));

    // Seven bytes end before the version begins. The result is 0, and the number of the load
    // before does not stay.
    writeFile(path, "ABCDEFG");
    app._loadVersion();
    EXPECT_EQ(app.version, 0);
}

// In the first line the password ends the text, so it stays empty; the same line with a blank at
// its end gives "secret". The two values may come in either order, and other words after them do
// no harm.
TEST(CommandLine, ValuesAreTakenOnlyWhenABlankFollows) {
    struct Case {
        const char* line;
        const char* id;
        const char* pwd;
    } cases[] = {
        {"/p/Lumeno id=alice pwd=secret", "alice", ""},
        {"/p/Lumeno id=alice pwd=secret ", "alice", "secret"},
        {"/p/Lumeno pwd=secret id=bob x", "bob", "secret"},
        {"/p/Lumeno", "", ""},
        {"/p/Lumeno id=", "", ""},
    };
    InstallTree tree;
    for (const Case& c : cases) {
        CFrameApp app(tree.programWide());
        app.commandLine = c.line;
        // New strings for each case, so an empty result cannot be hidden by a value of the case
        // before.
        std::string id, pwd;
        app._parseCommandLine(id, pwd);
        EXPECT_EQ(id, c.id) << c.line;
        EXPECT_EQ(pwd, c.pwd) << c.line;
    }
}

}  // namespace

// The gift program: Giftfx in the program folder, a relative path from
// there, or an absolute one.
TEST_F(ConfigTest, TheGiftProgramSettingNamesTheLaunchersProgram) {
    // The expected paths start at the folder that CUtility::GetExePath() returns, not at the
    // tree's program folder given to CFrameApp. It ends with a separator, as the names are
    // appended directly.
    const std::string folder = CUtility::GetExePath();
    const struct {
        const char* setting;
        std::string program;
    } cases[] = {{"", folder + "Giftfx"}, {"fx/Play", folder + "fx/Play"}, {"/opt/gifts/Play", "/opt/gifts/Play"}};
    for (const auto& c : cases) {
        writeFile(main(), std::string("<Config><App><GiftProgram Value=\"") + c.setting + "\"/></App></Config>");
        CFrameApp app(tree.programWide());
        app._loadConfig();
        // The configuration keeps the setting exactly as written; the full path is made only by
        // CGiftfx::Setup::of().
        EXPECT_EQ(app.config.giftProgram, c.setting);
        const CGiftfx::Setup setup = CGiftfx::Setup::of(&app);
        EXPECT_EQ(setup.program, c.program) << c.setting;
        // The folder stays the program's own even where the gift program lies elsewhere, as with
        // /opt/gifts/Play.
        EXPECT_EQ(setup.programFolder, folder) << c.setting;
    }
}

// The Http section of the main settings file: the certificate authorities
// and the two waits of the web exchanges, each element on its own; the
// program's web settings are what the files said once they are loaded.
TEST_F(ConfigTest, TheHttpSectionSetsTheWebExchangesSettings) {
    // The expected defaults come from a default-constructed object, so the cases hold whatever
    // those defaults are.
    const HttpSettings defaults;
    struct Case {
        const char* what;
        const char* section;  // inside <Config>, or null for none
        // A string and not a plain pointer, because the case with the relative path builds its
        // expectation from tree.config.
        std::string caFile;
        long connectMs;
        long stallSeconds;
    } cases[] = {
        {"no section", nullptr, "", defaults.connectTimeoutMs, defaults.stallTimeoutSeconds},
        {"an empty section", "<Http/>", "", defaults.connectTimeoutMs, defaults.stallTimeoutSeconds},
        {"all three",
         "<Http><CaFile Path=\"/etc/ca.pem\"/><ConnectTimeout Ms=\"5000\"/><StallTimeout Seconds=\"3\"/></Http>",
         "/etc/ca.pem", 5000, 3},
        {"a relative authority file", "<Http><CaFile Path=\"certs/ca.pem\"/></Http>",
         tree.config + "/certs/ca.pem", defaults.connectTimeoutMs, defaults.stallTimeoutSeconds},
        {"an empty authority file", "<Http><CaFile Path=\"\"/></Http>", "", defaults.connectTimeoutMs,
         defaults.stallTimeoutSeconds},
        {"waits that are no numbers above 0",
         "<Http><ConnectTimeout Ms=\"0\"/><StallTimeout Seconds=\"-2\"/></Http>", "", defaults.connectTimeoutMs,
         defaults.stallTimeoutSeconds},
        {"waits with text after the digits",
         "<Http><ConnectTimeout Ms=\"5s\"/><StallTimeout Seconds=\"x\"/></Http>", "", defaults.connectTimeoutMs,
         defaults.stallTimeoutSeconds},
        {"a section elsewhere", "<App><Http><StallTimeout Seconds=\"3\"/></Http></App>", "",
         defaults.connectTimeoutMs, defaults.stallTimeoutSeconds},
    };
    // A relative authority file is taken from the settings folder. A wait must be a whole number
    // above 0: "5s" keeps the default here, where configInt would read a number from its front. An
    // Http section inside App is not read.
    for (const Case& c : cases) {
        writeFile(main(),
                  std::string("<?xml version=\"1.0\"?><Config>") + (c.section ? c.section : "") + "</Config>");
        CFrameApp app(tree.programWide());
        app._loadConfig();
        // These settings are shared by the whole process and each load sets them again. The empty
        // authority file, which follows the relative one, proves that an earlier path does not
        // stay.
        const HttpSettings program = HttpSettings::program();
        EXPECT_EQ(app.config.http.caFile, c.caFile) << c.what;
        EXPECT_EQ(app.config.http.connectTimeoutMs, c.connectMs) << c.what;
        EXPECT_EQ(app.config.http.stallTimeoutSeconds, c.stallSeconds) << c.what;
        EXPECT_EQ(program.caFile, c.caFile) << c.what;
        EXPECT_EQ(program.connectTimeoutMs, c.connectMs) << c.what;
        EXPECT_EQ(program.stallTimeoutSeconds, c.stallSeconds) << c.what;
    }
    // The user-change file's section wins where it has a value.
    writeFile(main(),
              "<?xml version=\"1.0\"?><Config><Http><CaFile Path=\"/a.pem\"/>"
              "<StallTimeout Seconds=\"7\"/></Http></Config>");
    // Only the wait is given here, so 9 replaces 7 while the authority file of the main settings
    // stays. Unlike the numbers of App and Av, a missing value is not reset.
    writeFile(change(), "<?xml version=\"1.0\"?><Config><Http><StallTimeout Seconds=\"9\"/></Http></Config>");
    CFrameApp app(tree.programWide());
    app._loadConfig();
    EXPECT_EQ(app.config.http.caFile, "/a.pem");
    EXPECT_EQ(app.config.http.stallTimeoutSeconds, 9);
    // The shared settings outlive the app; without this, later tests in the same process would
    // start with /a.pem and 9 seconds.
    HttpSettings::setProgram(HttpSettings());
}
