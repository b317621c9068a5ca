// The installed demo song as the program meets it: its data file through the
// song-data reader (and the pitch engine's sentence record), its container
// through the player library on the file device, and both files through the
// media descriptor and the song library that the stage looks songs up in.
#include "DemoSong.h"

#include "common/FrameMedia.h"
#include "common/DownloadMgrBinding.h"
#include "platform/audio/WavFile.h"
#include "LibraryPlay.h"
#include "songdata/Songdata.h"
#include "stage/SongStorage.h"
#include "stage/StageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using TempTree = player::testing::TempDir;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

TEST(DemoSongFiles, TheDataFileReadsBackAsTheSongsSentencesAndPitches) {
    TempTree tree;
    const demosong::Song song = demosong::makeSong(demosong::kDefaultSeconds);
    demosong::Installed files;
    std::string error;
    ASSERT_TRUE(demosong::install(tree.path + "/Media", song, &files, &error)) << error;
    const std::string text = readAll(files.dataPath);
    EXPECT_EQ(files.dataSize, static_cast<int64_t>(text.size()));
    // Worked out by hand: 1 s of lead-in, 你 (C4 E3) on E3 (164.81 Hz,
    // written in whole Hz: 165) for half a second, then 好 on F#3 (185); the sentences end 0.6 s after their last
    // notes, 3.5 s apart.
    EXPECT_EQ(text.rfind("LMSONG 1\nduration 20\nlyric 1000 \xC4\xE3\nlyric 1500 \xBA\xC3\n", 0), 0u) << text;
    EXPECT_NE(text.find("\npitch 1000 165 1500 165\npitch 1500 185 2000 185\n"), std::string::npos);
    EXPECT_NE(text.find("\nsentence 3800\nsentence 7300\nsentence 10800\nsentence 14300\nsentence 17800\n"),
              std::string::npos);

    songdata::SongData data;
    int badLine = 0;
    ASSERT_EQ(songdata::parse(text.data(), text.size(), data, &badLine), SONGDATA_OK) << "line " << badLine;
    EXPECT_EQ(data.durationS, 20);
    ASSERT_EQ(data.lyric.size(), 20u);
    ASSERT_EQ(data.groups.size(), 20u);
    EXPECT_EQ(data.lines, (std::vector<int>{3800, 7300, 10800, 14300, 17800}));
    size_t k = 0;
    for (const demosong::Sentence& s : song.sentences)
        for (const demosong::Note& n : s.notes) {
            SCOPED_TRACE("note " + std::to_string(k) + " " + n.sung.syllable);
            EXPECT_STREQ(data.lyric[k].text, n.text);
            ASSERT_EQ(data.groups[k].count, 2);
            EXPECT_EQ(data.groups[k].points[0].time, std::lround(n.sung.start * 1000));
            EXPECT_EQ(data.groups[k].points[1].time, std::lround(n.sung.end * 1000));
            const float hz = data.groups[k].points[0].pitch;
            EXPECT_EQ(hz, std::ceil(hz)) << "whole Hz";
            EXPECT_NEAR(12 * std::log2(hz / lyrictake::MidiToHz(n.sung.midi)), 0.0, 0.03) << hz << " Hz";
            EXPECT_EQ(data.groups[k].points[1].pitch, data.groups[k].points[0].pitch);
            ++k;
        }

    // The pitch engine's record: 5 sentences, 20 notes, sentence 0 from
    // its first note (1000 ms, E8 03) to its line (3800 ms, D8 0E) with
    // notes 0 to 3; note 0 at offset 8 + 5 × 16 = 88 on MIDI 52.
    LyricStruct record;
    ASSERT_EQ(songdata::lyricStruct(data, &record), SONGDATA_OK);
    const uint8_t* b = record.bytes;
    EXPECT_EQ(le32(b), 5u);
    EXPECT_EQ(le32(b + 4), 20u);
    const uint8_t sentence0[16] = {0xE8, 0x03, 0, 0, 0xD8, 0x0E, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b + 8, sentence0, sizeof sentence0), 0);
    EXPECT_EQ(le32(b + 88), 1000u);
    EXPECT_EQ(le32(b + 92), 1500u);
    float pitch;
    std::memcpy(&pitch, b + 96, sizeof pitch);
    EXPECT_NEAR(pitch, 52.0f, 0.03f);
}

TEST(DemoSongFiles, SongsOfOtherLengthsHoldTheSentencesThatFit) {
    const struct {
        double seconds;
        size_t sentences;
    } cases[] = {{4.4, 0}, {4.5, 1}, {8.0, 2}, {20.0, 5}, {21.7, 5}, {21.9, 6}, {601, 0}};
    for (const auto& c : cases) {
        const demosong::Song song = demosong::makeSong(c.seconds);
        EXPECT_EQ(song.sentences.size(), c.sentences) << c.seconds << " s";
        if (song.sentences.empty())
            continue;
        EXPECT_LE(song.sentences.back().lineMs + 500, std::lround(c.seconds * 1000)) << c.seconds << " s";
        // Lyric after the fifth sentence starts over.
        if (c.sentences == 6) {
            EXPECT_STREQ(song.sentences[5].notes[0].text, song.sentences[0].notes[0].text);
        }
    }
    TempTree tree;
    std::string error;
    EXPECT_FALSE(demosong::install(tree.path, demosong::makeSong(3), nullptr, &error));
    EXPECT_FALSE(error.empty());
}

std::string hexOf(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", c);
        hex += two;
    }
    return hex;
}

TEST(DemoSongFiles, TheSongFolderIsTheOneTheMediaDescriptorNames) {
    const struct {
        const char* what;
        std::string descriptor;
        std::string folder;
    } cases[] = {
        {"the shipped descriptor", hexOf(readAll(DEMOSONG_MEDIA_DESCRIPTOR)), "UserData/song"},
        {"another folder, Windows separators",
         hexOf("<Media><Dir><DirUserSong Path=\"..\\Songs\\a\"/></Dir></Media>"), "../Songs/a"},
        {"none named", hexOf("<Media><Dir/></Media>"), demosong::kDefaultSongFolder},
        {"text after a zero byte",
         hexOf("<Media/>") + "00" + hexOf("<Media><Dir><DirUserSong Path=\"x\"/></Dir></Media>"),
         demosong::kDefaultSongFolder},
        {"not hexadecimal", "<Media><Dir><DirUserSong Path=\"x\"/></Dir></Media>", demosong::kDefaultSongFolder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(demosong::songFolderOf(c.descriptor), c.folder) << c.what;
}

double rms(const int16_t* v, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

TEST(DemoSongFiles, TheContainerPlaysTheAccompanimentsLengthThroughThePlayer) {
    TempTree tree;
    const demosong::Song song = demosong::makeSong(4.5);  // the container source plays in real time
    demosong::Installed files;
    std::string error;
    ASSERT_TRUE(demosong::install(tree.path + "/Media", song, &files, &error)) << error;
    const std::string out = tree.path + "/out.wav";
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_OUT", out.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    const double duration = player::testing::playThroughLibrary(files.mediaPath, nullptr, 20000).duration;
    ::unsetenv("LUMENO_AUDIO");
    ::unsetenv("LUMENO_AUDIO_OUT");
    ::unsetenv("LUMENO_AUDIO_PACE");
    EXPECT_NEAR(duration, song.seconds, 0.05);

    const std::string played = readAll(out);
    plat::audio::WavInfo info;
    std::string why;
    ASSERT_TRUE(plat::audio::parseWavHeader(reinterpret_cast<const uint8_t*>(played.data()), played.size(),
                                            played.size(), &info, &why))
        << why;
    EXPECT_EQ(info.format, (plat::audio::PcmFormat{demosong::kChannels, demosong::kRate, 16}));
    // All of it, give or take one encoder frame (2048 samples), and at the
    // level it was written at.
    const size_t frames = static_cast<size_t>(info.dataBytes / info.format.blockAlign());
    EXPECT_NEAR(static_cast<double>(frames), song.seconds * demosong::kRate, 2048);
    const std::vector<int16_t> written = demosong::accompaniment(song);
    const auto* samples = reinterpret_cast<const int16_t*>(played.data() + info.dataOffset);
    const size_t n = std::min(written.size(), frames * demosong::kChannels);
    const double level = rms(written.data(), n);
    EXPECT_GT(level, 1000.0);
    EXPECT_NEAR(rms(samples, n), level, 0.1 * level);
}

TEST(DemoSongFiles, TheSongLibraryOfTheMediaTreeListsTheSongAndFindsItById) {
    TempTree tree;
    // The installation tree's media descriptor, as the build writes it.
    const std::string media = tree.path + "/Media/" + demosong::kMediaFolder;
    std::filesystem::create_directories(media);
    std::ofstream(media + "/Media.dog", std::ios::binary) << hexOf(readAll(DEMOSONG_MEDIA_DESCRIPTOR));
    demosong::Installed files;
    std::string error;
    ASSERT_TRUE(
        demosong::install(tree.path + "/Media", demosong::makeSong(demosong::kDefaultSeconds), &files, &error))
        << error;

    // The program in <tree>/Program/Bin finds its media two folders up.
    std::filesystem::create_directories(tree.path + "/Program/Bin");
    CFrameMedia frame;
    ASSERT_TRUE(
        frame.load(std::u16string(u"") + std::u16string(tree.path.begin(), tree.path.end()) + u"/Program/Bin/"));
    std::string folder(frame.DirUserSong.begin(), frame.DirUserSong.end());
    EXPECT_EQ(files.dataPath, folder + "/880001=\xA1\xF1=demo=\xA1\xF1=DemoSong=\xA1\xF1=Lumeno.dat");

    CDownloadMgrBinding noDownloads(tree.path + "/libNone.so");
    CSongStorage library(nullptr, nullptr, nullptr, nullptr, folder, noDownloads);
    ASSERT_EQ(library.songs().size(), 1u);
    EXPECT_EQ(stagetext::fieldText(library.songs()[0].idText), "880001");
    EXPECT_EQ(stagetext::fieldText(library.songs()[0].songName), demosong::kSongName);
    // The stage's lookup of the turn's song data, by id.
    ASSERT_EQ(library.findSongData(demosong::kSongId, 0), 0);
    EXPECT_EQ(library.stageSong.dataPath, files.dataPath);
    EXPECT_EQ(library.stageSong.dataSize, files.dataSize);
    EXPECT_EQ(library.stageSong.songName, demosong::kSongName);
    // Queued from the library with the files' sizes: the song the singer's
    // turn loads.
    SongQueueEntry entry{};
    entry.songId = demosong::kSongId;
    entry.mediaSize = static_cast<int32_t>(files.mediaSize);
    entry.dataSize = static_cast<int32_t>(files.dataSize);
    entry.playerParam = -1;
    std::strncpy(entry.label, demosong::kLabel, sizeof entry.label - 1);
    ASSERT_EQ(library.queueSong(entry), 0);
    EXPECT_EQ(library.queuedSong.mediaPath, files.mediaPath);
    EXPECT_EQ(library.queuedSong.dataPath, files.dataPath);
}

}  // namespace
