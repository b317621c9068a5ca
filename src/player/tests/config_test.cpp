// The extension table, the codec folder setting, PlayerCfg.xml fixtures and
// the volume conversion.
#include "Config.h"
#include "GraphMgr.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace player {
namespace {

// Case and separator style do not matter: A.MP3 gives the same 19 as a.mp3, and a path with
// backslashes still yields its extension. The dot in /a.dir/song belongs to the folder, and a bare
// .wav has no name before its dot, so both end as Unknown with code 27, like an extension the
// table lacks.
TEST(MediaKinds, TheExtensionGivesKindAndCode) {
    struct Case {
        const char* path;
        MediaKind kind;
        int code;
    } cases[] = {
        {"/songs/a.mp3", MediaKind::Audio, 19},
        {"/songs/A.MP3", MediaKind::Audio, 19},
        {"c:\\k\\song.VSK", MediaKind::Audio, 22},
        {"x.vs4", MediaKind::Audio, 26},
        {"clip.3gp", MediaKind::Video, 0},
        {"clip.mp4", MediaKind::Video, 8},
        {"clip.rm", MediaKind::Video, 12},
        {"clip.rmvb", MediaKind::Video, 13},
        {"/a.dir/song", MediaKind::Unknown, 27},
        {"nodot", MediaKind::Unknown, 27},
        {".wav", MediaKind::Unknown, 27},
        {"a.txt", MediaKind::Unknown, 27},
        {"a.verylongextension", MediaKind::Unknown, 27},
    };
    for (const Case& c : cases) {
        MediaInfo m = mediaOfPath(c.path);
        EXPECT_EQ(m.kind, c.kind) << c.path;
        EXPECT_EQ(m.code, c.code) << c.path;
    }
    // The element takes its name from a family of formats: code 0, which clip.3gp gets above,
    // reads the Mp4 element. Code 25 has no element and gives null, so a caller must check before
    // using the name.
    EXPECT_STREQ(mediaElement(0), "Mp4");
    EXPECT_STREQ(mediaElement(11), "Rmvb");
    EXPECT_EQ(mediaElement(25), nullptr);
}

// A value matches when it lies inside a type's name, so SWITCH alone finds FT_AUDIO_SWITCH.
// FT_AUDIO lies inside the switch's name as well, yet must give the decoder; the order in which
// names are tried decides this.
TEST(MediaKinds, TypeValuesMatchTheFirstNameThatHoldsThem) {
    struct Case {
        const char* value;
        FilterType type;
    } cases[] = {{"FT_SOURCE", FT_SOURCE},
                 {"FT_AUDIO", FT_AUDIO_DECODER},
                 {"FT_AUDIO_SWITCH", FT_AUDIO_SWITCH},
                 {"SWITCH", FT_AUDIO_SWITCH},
                 {"FT_VOCAL_TRANS", FT_VOCAL_TRANS},
                 {"NOTHING", FT_NONE},
                 {"", FT_NONE}};
    for (const Case& c : cases)
        EXPECT_EQ(filterTypeOf(c.value), c.type) << c.value;
}

// The setting is looked up again at each call, so a change within the process takes effect at
// once.
TEST(CodecFolder, TheSettingNamesItAndQuotesGo) {
    ::setenv("LUMENO_CODEC", "\"/opt/codec\"", 1);
    EXPECT_EQ(codecFolder(), "/opt/codec");
    ::setenv("LUMENO_CODEC", "/srv/c", 1);
    EXPECT_EQ(codecFolder(), "/srv/c");
    ::unsetenv("LUMENO_CODEC");
    const std::string beside = codecFolder();
    // Only the last six characters are compared, because the folder before them depends on where
    // the test program lies.
    EXPECT_EQ(beside.substr(beside.size() - 6), "/Codec");
}

// The folder is set before the text is read because relative File values are joined to it. The
// root element's name does not matter, while the second element, mp3 in lower case, adds no entry
// to those of Mp3.
TEST(PlayerCfg, EntriesAreReadAsTheFixtureLaysThemOut) {
    ::setenv("LUMENO_CODEC", "/codec", 1);
    CConfigMgr cfg;
    ASSERT_TRUE(cfg.InitFromText(R"(<?xml version="1.0" encoding="utf-8"?>
<Anything>
  <Mp3>
    <F><Clsid>{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E1001}</Clsid><Clsid>{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E1002}</Clsid>
       <Name></Name><Name>Source</Name><Name>Later</Name><Type>FT_SOURCE</Type></F>
    <F><Name>No class</Name><File>lib.so</File><Type>FT_AUDIO</Type></F>
    <F><Clsid>not a guid</Clsid><File>lib.so</File></F>
    <F><Cls>{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E1006}</Cls><File>a.so</File><File>b/c.so</File><Type>FT_AUDIO</Type>
       <Unknown>x</Unknown></F>
    <F><Clsid>{538AD679-1E72-4DB7-B046-422055281698}</Clsid><Type>WHATEVER</Type></F>
  </Mp3>
  <mp3><F><Clsid>{538AD679-1E72-4DB7-B046-422055281698}</Clsid></F></mp3>
</Anything>)"));
    std::vector<FilterEntry> entries;
    ASSERT_TRUE(cfg.Read(mediaOfPath("x.mp3"), &entries));
    // Five F elements go in and three come out: the one without a class id and the one whose id
    // does not parse are dropped. The assertion also guards the indexing below.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(mg::formatGuid(entries[0].clsid), "{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E1001}");  // the first Clsid
    EXPECT_EQ(entries[0].name, "Source");  // the first non-empty Name
    EXPECT_EQ(entries[0].type, FT_SOURCE);
    // Without a File the path stays empty and does not become the bare codec folder.
    EXPECT_TRUE(entries[0].file.empty());
    EXPECT_EQ(entries[1].file, "/codec/b/c.so");  // the last File; "Cls" lies inside "Clsid"
    EXPECT_EQ(entries[1].type, FT_AUDIO_DECODER);
    // An unrecognised type does not drop the entry; only a class id is required.
    EXPECT_EQ(entries[2].type, FT_NONE);

    std::vector<FilterEntry> none;
    EXPECT_FALSE(cfg.Read(mediaOfPath("x.wav"), &none));  // no element
    EXPECT_FALSE(cfg.Read(mediaOfPath("x.zzz"), &none));  // MT_SUB_UNKNOWN
    CConfigMgr broken;
    // The b element is never closed, so parsing fails, and a later Read fails too.
    EXPECT_FALSE(broken.InitFromText("<a><b></a>"));
    EXPECT_FALSE(broken.Read(mediaOfPath("x.mp3"), &none));
    ::unsetenv("LUMENO_CODEC");
}

TEST(PlayerCfg, TheShippedConfigurationNamesEveryElement) {
    ::setenv("LUMENO_CODEC", LUMENO_SHIPPED_CODEC, 1);
    CConfigMgr cfg;
    ASSERT_TRUE(cfg.Init());
    // The list is kept by hand, so an extension added to the table needs adding here to be
    // covered.
    for (const char* ext : {".3gp",  ".asf", ".avi", ".dat", ".flv",  ".f4v", ".mkv", ".mov", ".mp4",
                            ".mpeg", ".mpg", ".ram", ".rm",  ".rmvb", ".vob", ".wmv", ".aac", ".ape",
                            ".flac", ".mp3", ".m4a", ".ogg", ".vsk",  ".wav", ".wma", ".vs4"}) {
        std::vector<FilterEntry> entries;
        EXPECT_TRUE(cfg.Read(mediaOfPath((std::string("x") + ext).c_str()), &entries)) << ext;
        EXPECT_FALSE(entries.empty()) << ext;
    }
    ::unsetenv("LUMENO_CODEC");
}

// The file is parsed once for every player of the process, and read again
// when it changes: a second player sees the new filters, and a file that
// went is reported again.
TEST(PlayerCfg, APlayerMadeAfterTheFileChangedReadsItAgain) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string folder = ::testing::TempDir() + "player_cfg_" + std::to_string(::getpid());
    ASSERT_TRUE(plat::makeFolder(folder));
    ::setenv("LUMENO_CODEC", folder.c_str(), 1);
    const std::string path = folder + "/PlayerCfg.xml";
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before the next Init.
    auto write = [&](const char* name) {
        std::ofstream(path, std::ios::trunc)
            << "<Config><Mp3><F><Clsid>{B4B3B4B4-0000-0000-0000-000000000001}</Clsid><Name>" << name
            << "</Name></F></Mp3></Config>";
    };
    // A dash stands for a failed or empty read, which keeps the index off an empty vector.
    auto firstName = [&](CConfigMgr& cfg) {
        std::vector<FilterEntry> entries;
        return cfg.Read(mediaOfPath("a.mp3"), &entries) && !entries.empty() ? entries[0].name : std::string("-");
    };
    write("First");
    CConfigMgr a, b;
    ASSERT_TRUE(a.Init());
    ASSERT_TRUE(b.Init());
    EXPECT_EQ(firstName(a), "First");
    EXPECT_EQ(firstName(b), "First");
    write("Second, longer");  // another size, whatever the clock's grain
    CConfigMgr c;
    ASSERT_TRUE(c.Init());
    EXPECT_EQ(firstName(c), "Second, longer");
    EXPECT_EQ(firstName(a), "First");  // a player keeps what it was made with
    ::unlink(path.c_str());
    // Init must fail here although the file was parsed earlier in this process and a still holds
    // its entries.
    CConfigMgr gone;
    EXPECT_FALSE(gone.Init());
    EXPECT_EQ(firstName(gone), "-");
    ::rmdir(folder.c_str());
    ::unsetenv("LUMENO_CODEC");
}

// Levels are whole decibels times 100, cut toward zero, so the way back is not exact. For 80,
// 20*log10(0.8) is about -1.94, which becomes -1 and so -100; back, 100*10^(-100/2000) is about
// 89.1, giving 89. Volume 0 has no logarithm and gets the fixed floor of -8000.
TEST(Volume, PercentToHundredthsOfADecibelAndBack) {
    struct Case {
        uint16_t volume;
        long level;
        uint16_t back;
    } cases[] = {{100, 0, 100}, {50, -600, 50}, {1, -4000, 1}, {0, -8000, 0}, {80, -100, 89}};
    for (const Case& c : cases) {
        EXPECT_EQ(volumeToLevel(c.volume), c.level) << c.volume;
        EXPECT_EQ(levelToVolume(c.level), c.back) << c.volume;
    }
    // The conversion does not clamp: twice full volume comes out above 0.
    EXPECT_GT(volumeToLevel(200), 0);  // refused by the renderer
}

}  // namespace
}  // namespace player
