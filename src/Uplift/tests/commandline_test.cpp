// The command line, the package list, "version.dat" and the restart script.
#include "Support.h"
#include "Uplift/CommandLine.h"
#include "Uplift/PackageList.h"
#include "Uplift/ProgramFiles.h"

using namespace uplift;
using namespace uplift_test;

TEST(CommandLine, FieldsAndDefaults) {
    struct Case {
        const char* line;
        const char* packages;
        const char* web;
        int32_t version;
        bool endParent, manifests, update;
    } cases[] = {
        {"http://h/a.zip|| http://web 1234 1 1", "http://h/a.zip||", "http://web", 1234, true, true, true},
        {"http://h/a.zip|| http://web", "http://h/a.zip||", "http://web", 0, false, false, false},
        {"p|| w 7 0 2", "p||", "w", 7, false, true, true},
        {"p|| w -2", "p||", "w", -2, false, false, true},
        {" w 7 1 1", "", "w", 7, true, true, false},  // nothing before the first blank: no packages
        {"", "", "", 0, false, false, false},
        {"p||  7", "p||", "", 7, false, false, true},  // two blanks: an empty web address
    };
    for (const Case& c : cases) {
        const UpdateSettings s = parseCommandLine(c.line);
        EXPECT_EQ(s.packageList, c.packages) << c.line;
        EXPECT_EQ(s.webAddress, c.web) << c.line;
        EXPECT_EQ(s.newVersion, c.version) << c.line;
        EXPECT_EQ(s.endParent, c.endParent) << c.line;
        EXPECT_EQ(s.manifests, c.manifests) << c.line;
        EXPECT_EQ(wantsUpdate(s), c.update) << c.line;
    }
}

TEST(PackageList, EntriesManifestsAndSkippedNames) {
    auto names = [](const std::string& text, bool manifests) {
        std::vector<std::string> out;
        for (const UpdatePackage& p : parsePackageList(text, manifests))
            out.push_back(p.url + " > " + p.fileName + " (" + p.extension + ")");
        return out;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(names("http://h/p/a.zip||http://h/b.xml||", true),
              (List{"http://h/p/a.zip > a.zip (zip)", "http://h/p/a.xml > a.xml (xml)",
                    "http://h/b.xml > b.xml (xml)", "http://h/b.xml > b.xml (xml)"}));
    // Without a trailing "||" the last URL is lost; no dot after the last '/'
    // is skipped; so are names that are not one plain file.
    EXPECT_EQ(names("http://h/a.zip||http://h/b.zip", false), (List{"http://h/a.zip > a.zip (zip)"}));
    EXPECT_EQ(names("http://h.x/file||http://h/c.zip||", false), (List{"http://h/c.zip > c.zip (zip)"}));
    EXPECT_EQ(
        names("http://h/.zip||http://h/a.||http://h/a\\..\\..\\b.zip||http://h/a\tb.zip||http://h/ok.z||", false),
        (List{"http://h/ok.z > ok.z (z)"}));
    EXPECT_EQ(names("||", true), List{});
    EXPECT_EQ(names("abc", true), List{});
    EXPECT_EQ(names("x/a.b.c||", false), (List{"x/a.b.c > a.b.c (c)"}));
}

TEST(VersionFile, TheVersionIsEightLittleEndianBytesAtOffsetEight) {
    TempFolder dir;
    ASSERT_TRUE(writeVersionRecord(dir / "version.dat", dir / "new5", 5));
    EXPECT_EQ(readFile(dir / "new5"), std::string("\0\0\0\0\0\0\0\0\x05\0\0\0\0\0\0\0", 16));
    ASSERT_TRUE(writeVersionRecord(dir / "version.dat", dir / "minus2", -2));
    EXPECT_EQ(readFile(dir / "minus2"), std::string(8, '\0') + std::string(8, '\xFF').replace(0, 1, "\xFE"));
    // Bytes 0 to 7 and any past the record stay as they were.
    writeFile(dir / "version.dat", std::string("ABCDEFGH12345678tail", 20));
    ASSERT_TRUE(writeVersionRecord(dir / "version.dat", dir / "kept", 0x01020304));
    EXPECT_EQ(readFile(dir / "kept"), std::string("ABCDEFGH\x04\x03\x02\x01\0\0\0\0tail", 20));
    // A version file that is no file cannot be carried over.
    fs::create_directories(dir / "folder.dat");
    EXPECT_FALSE(writeVersionRecord(dir / "folder.dat", dir / "never", 5));
    EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST(RestartScript, WaitsForThisUpdaterThenStartsTheProgramWithQuotedPaths) {
    const std::string text =
        restartScriptText(4321, "/opt/it's here/Program/Bin/_Uplift", "/opt/it's here/Program/Bin/", true);
    EXPECT_NE(text.find("/proc/4321 "), std::string::npos) << text;
    EXPECT_NE(text.find("[ $n -lt 300 ]"), std::string::npos) << text;
    EXPECT_NE(text.find("rm -f '/opt/it'\\''s here/Program/Bin/_Uplift'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("'/opt/it'\\''s here/Program/Bin/Lumeno' </dev/null"), std::string::npos) << text;
    EXPECT_EQ(text.find("kill"), std::string::npos) << text;
    EXPECT_EQ(restartScriptText(1, "/p/_Uplift", "/p/", false).find("Lumeno"), std::string::npos);
    // The updater under its own name writes none.
    TempFolder dir;
    EXPECT_FALSE(writeRestartBatch(dir / "Uplift", dir.path(), true));
    EXPECT_FALSE(fs::exists(dir / "Uplift.bat"));
}
