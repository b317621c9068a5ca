// The module's ini file, its two modes, and the debug dumps.
#include "Config.h"
#include "Dumps.h"
#include "ModuleLog.h"
#include "SoundFixture.h"
#include "platform/audio/tests/AudioTestFiles.h"
#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace sonmod;

// The values a config shows, for comparison by name.
struct Seen {
    // Both times are held in seconds although the ini keys give milliseconds: the last case's 120
    // reads back as 0.12 and its 500 as 0.5.
    double musicBufferingS, musicAlignBeginS;
    int outputType, outputLevel, outputDelayMs, recordingMuteCheckNum, realtimePitchAlgorithm;
    std::string dumpFolder;
};
// Filled by position, so the order here must follow the order of the fields in Seen; two swapped
// int values would still compile. The buffering time comes from a call, the rest from plain
// fields.
Seen seen(const SoundConfig& c) {
    return {c.musicBufferingS(),     c.musicAlignBeginS,       c.outputType, c.outputLevel, c.outputDelayMs,
            c.recordingMuteCheckNum, c.realtimePitchAlgorithm, c.dumpFolder};
}

TEST(SoundIni, AMissingFileOrKeyKeepsTheBuiltInValue) {
    audiotest::TempDir dir;
    const std::string ini = dir.file("Sonmod.ini");
    struct Case {
        const char* name;
        const char* text;  // null: no file
        Seen want;
    } cases[] = {
        {"no file", nullptr, {0.09288, 1.0, 26, 63, 100, 15, 0, programFolder() + "Replay/"}},
        {"no keys", "[General]\n", {0.09288, 1.0, 26, 63, 100, 15, 0, programFolder() + "Replay/"}},
        {"a key that holds no number",
         "[General]\nOUTPUT_LEVEL=lots\nOUTPUT_DELAY_MSEC=\n",
         {0.09288, 1.0, 26, 63, 100, 15, 0, programFolder() + "Replay/"}},
        {"every key",
         "[General]\nMUSIC_BUFFERING_MSEC=120\nMUSIC_ALIGN_BEGIN_MSEC=500\nOUTPUT_TYPE=2\nOUTPUT_LEVEL=48\n"
         "OUTPUT_DELAY_MSEC=80\nRECORDING_MUTE_CHECKNUM=3\nREALTIME_PITCH_ALGORITHM=1\n"
         "WAVFILE_SAVEPATH=C:\\dumps\\\n",
         {0.12, 0.5, 2, 48, 80, 3, 1, "C:/dumps/"}},
    };
    for (const Case& c : cases) {
        // A new config for each case, so that a value read in one case cannot pass for the
        // built-in value in the next.
        SoundConfig config;
        // The temporary stream is closed at the end of its statement, so the text is on disk
        // before readIni opens the file. Opening it also truncates what the previous case wrote.
        if (c.text)
            std::ofstream(ini) << c.text;
        else
            std::remove(ini.c_str());
        config.readIni(ini);
        const Seen s = seen(config);
        EXPECT_DOUBLE_EQ(s.musicBufferingS, c.want.musicBufferingS) << c.name;
        EXPECT_DOUBLE_EQ(s.musicAlignBeginS, c.want.musicAlignBeginS) << c.name;
        EXPECT_EQ(s.outputType, c.want.outputType) << c.name;
        EXPECT_EQ(s.outputLevel, c.want.outputLevel) << c.name;
        EXPECT_EQ(s.outputDelayMs, c.want.outputDelayMs) << c.name;
        EXPECT_EQ(s.recordingMuteCheckNum, c.want.recordingMuteCheckNum) << c.name;
        EXPECT_EQ(s.realtimePitchAlgorithm, c.want.realtimePitchAlgorithm) << c.name;
        EXPECT_EQ(s.dumpFolder, c.want.dumpFolder) << c.name;
    }
}

TEST(SoundIni, TheModesFrames) {
    SoundConfig c;
    c.setMode441(false);
    // 13824 bytes are 3456 frames of 4 bytes (two channels of 16 bits), and 3456 / 48000 is the 72
    // ms expected below.
    EXPECT_EQ(c.getPcmDataFrameSize(), 13824);
    EXPECT_EQ(c.sampleRate(), 48000);
    EXPECT_DOUBLE_EQ(c.frameMs(), 72.0);
    // With no buffering key read, the buffering is two module frames: 2 x 72 ms here, and 2 x
    // 46.44 ms = 0.09288 s at 44100 Hz, the built-in value of the ini test.
    EXPECT_DOUBLE_EQ(c.musicBufferingS(), 0.144);
    // The sample count is cut, not rounded: 0.072 x 11025 = 793.8 gives 793.
    EXPECT_EQ(frameSamplesAt(c.frameMs(), 11025), 793);
    c.setMode441(true);
    EXPECT_EQ(c.getPcmDataFrameSize(), 8192);
    EXPECT_EQ(c.frameSamples(), 2048);
    // 2048 / 44100 is 46.4399 ms; the config holds it rounded to 46.44, which still gives 512
    // samples at 11025 Hz (512.001 before the cut).
    EXPECT_DOUBLE_EQ(c.frameMs(), 46.44);
    EXPECT_EQ(frameSamplesAt(c.frameMs(), 11025), 512);
    const WaveFormatEx f = c.waveFormat();
    const uint8_t want[18] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&f, want, 18), 0) << "PCM, 2 channels, 44100, 176400 bytes/s, block 4, 16 bits";
}

class CodecType : public soundtest::SoundFixture {
protected:
    // The flag has to be set before the base SetUp runs, which would otherwise see its earlier
    // value.
    void SetUp() override {
        withGrade = true;
        SoundFixture::SetUp();
    }
};

TEST_F(CodecType, SwitchesTheFramesTheHostAndTheGradeBuffer) {
    ASSERT_EQ(manager->InitGradeModule(reinterpret_cast<IAvGradeListener*>(this), "/tmp"), 0);
    ASSERT_NE(gradePart, nullptr);
    // The grade part starts with the length for 44100 Hz, before any codec type has been chosen.
    EXPECT_EQ(gradePart->bufferLength.load(), 512u);
    // Type 0 selects 48000 Hz and type 1 selects 44100 Hz. Each switch has to reach the frame
    // size, the host's rate and block time, and the buffer of a grade part that already exists;
    // going there and back shows that nothing sticks at the first change.
    EXPECT_EQ(manager->InitByCodecType(0), 0);
    EXPECT_EQ(frameBytes(), 13824);
    EXPECT_EQ(gradePart->bufferLength.load(), 793u);
    EXPECT_EQ(host->rate, 48000);
    EXPECT_FLOAT_EQ(host->blockSeconds, 0.072f);
    EXPECT_EQ(manager->InitByCodecType(1), 0);
    EXPECT_EQ(frameBytes(), 8192);
    EXPECT_EQ(gradePart->bufferLength.load(), 512u);
    EXPECT_EQ(host->rate, 44100);
    EXPECT_FLOAT_EQ(host->blockSeconds, 0.04644f);
}

TEST(DebugDumps, AnEmptyDumpIsAHeaderOf44BytesAndADumpTakesItsFormat) {
    audiotest::TempDir dir;
    soundConfig().setMode441(true);
    DebugDumps d;
    int on[kDumpCount] = {};
    // Mic is switched on but never appended to, which gives the dump with a header alone; Grade
    // gets five bytes, and Mix stays off.
    on[static_cast<int>(Dump::Mic)] = 1;
    on[static_cast<int>(Dump::Grade)] = 1;
    d.setSwitches(on);
    d.setFolder(dir.path.string() + "/");
    d.openAll();
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    // An odd number of bytes on purpose: the file ends up 44 + 5 = 49 bytes long, with no padding
    // byte after the data.
    d.append(Dump::Grade, bytes, 5);
    d.append(Dump::Mix, bytes, 4);  // no writer: nothing
    d.closeAll();
    const auto mic = audiotest::readFile(dir.file("Mic.wav"));
    ASSERT_EQ(mic.size(), 44u);
    // The two lengths of a WAV header: the one at offset 4 counts what follows its own field, 44 -
    // 8 = 36 for an empty dump, and the one at offset 40 counts the sample bytes.
    uint32_t riff, data;
    std::memcpy(&riff, &mic[4], 4);
    std::memcpy(&data, &mic[40], 4);
    EXPECT_EQ(riff, 36u);
    EXPECT_EQ(data, 0u);
    EXPECT_EQ(std::memcmp(mic.data(), "RIFF", 4), 0);
    const auto grade = audiotest::readFile(dir.file("Grade.wav"));
    ASSERT_EQ(grade.size(), 49u);
    // Channels, rate and bits stand at offsets 22, 24 and 34. The grade dump is 8-bit mono at
    // 11025 Hz even though the module runs at 44100 Hz in stereo.
    uint16_t channels, bits;
    uint32_t rate;
    std::memcpy(&channels, &grade[22], 2);
    std::memcpy(&rate, &grade[24], 4);
    std::memcpy(&bits, &grade[34], 2);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 11025u);
    EXPECT_EQ(bits, 8);
    EXPECT_FALSE(std::ifstream(dir.file("Mix.wav")).good());
}

// The installation tree's settings keep the recordings the program uses: the
// mixed take it converts to MP3 (Mix.wav, with the tree's converter) and the
// grade signal it uploads (Grade.wav), and no other dump.
TEST(DebugDumps, TheInstalledSettingsKeepTheRecordingsTheProgramConvertsAndUploads) {
    const std::string tree = SONMOD_DIST_PROGRAM_DIR;
    if (!std::ifstream(tree + "/Lumeno").good())
        GTEST_SKIP() << "no installation tree laid out in " << tree;
    audiotest::TempDir dir;
    soundConfig().setMode441(true);
    SoundConfig installed;
    installed.readIni(tree + "/" + kIniFile);
    // Set after readIni, so that the dumps land in the temporary folder whatever the settings
    // named. The test sets no switches itself before opening them.
    debugDumps().setFolder(dir.path.string() + "/");
    debugDumps().openAll();
    // One second of interleaved stereo. The index i / 2 gives the left and the right sample of a
    // pair the same value, so the tone stays at 440 Hz.
    std::vector<int16_t> tone(2 * 44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000.0 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i / 2) / 44100.0));
    // One second at 11025 Hz; 128 is the middle level of unsigned 8-bit sound, that is, silence.
    const std::vector<uint8_t> grade(11025, 128);
    // Data are offered to every dump, so the files found afterwards depend on the switches and not
    // on what was appended. Lengths are in bytes, hence the doubled count for the 16-bit tone.
    for (int d = 0; d < kDumpCount; ++d)
        debugDumps().append(static_cast<Dump>(d),
                            d == static_cast<int>(Dump::Grade) ? static_cast<const void*>(grade.data())
                                                               : static_cast<const void*>(tone.data()),
                            d == static_cast<int>(Dump::Grade) ? static_cast<int>(grade.size())
                                                               : static_cast<int>(tone.size() * 2));
    debugDumps().closeAll();
    // debugDumps() is shared by the whole program; switching all dumps off keeps later tests from
    // writing recordings.
    const int off[kDumpCount] = {};
    debugDumps().setSwitches(off);

    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        kept.push_back(e.path().filename().string());
    // A directory iterator gives no particular order, so the names are sorted before the
    // comparison.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Grade.wav", "Mix.wav"}));
    const std::string mp3 = dir.file("take.mp3");
    // The result is 0 only if the shell ran the converter and it ended with status 0. The quotes
    // keep paths with spaces whole.
    EXPECT_EQ(std::system(("'" + tree + "/lm_wav2mp3' '" + dir.file("Mix.wav") + "' '" + mp3 + "'").c_str()), 0);
    EXPECT_GT(audiotest::readFile(mp3).size(), 1000u) << "the mixed take converted";
}

// The module's daily log file of today.
std::string todaysModuleLog() {
    const std::time_t now = std::time(nullptr);
    std::tm lt{};
    // The file is named after the local date, not the UTC date.
    localtime_r(&now, &lt);
    char name[64];
    std::strftime(name, sizeof name, "Log/Sonmod%Y%m%d.log", &lt);
    return programFolder() + name;
}

// A recording the disk does not take (a full or read-only folder) is not
// left cut off: the dump goes, and it is logged once, not for every frame.
TEST(DebugDumps, ADumpTheDiskDoesNotTakeIsRemovedAndLoggedOnce) {
    plattest::FullFolder full;
    if (!full.ready())
        GTEST_SKIP() << "neither a tmpfs nor a read-only folder can be had here";
    soundConfig().setMode441(true);
    DebugDumps d;
    int on[kDumpCount] = {};
    on[static_cast<int>(Dump::Mix)] = 1;
    d.setSwitches(on);
    d.setFolder(full.path() + "/");
    d.openAll();
    const std::vector<uint8_t> frame(8192, 7);
    // Fifty frames of 8192 bytes, one module frame each at 44100 Hz: the dump keeps being fed long
    // after the first failed write, which is what could repeat the log line.
    for (int i = 0; i < 50; ++i)
        d.append(Dump::Mix, frame.data(), static_cast<int>(frame.size()));
    d.closeAll();
    EXPECT_FALSE(std::ifstream(full.file("Mix.wav")).good()) << "in " << full.how();
    std::ifstream log(todaysModuleLog());
    // Counts the lines that name this dump's full path. The log is the whole day's file, so the
    // count relies on the folder's path being new to this run.
    int said = 0;
    for (std::string line; std::getline(log, line);)
        said += line.find(full.file("Mix.wav")) != std::string::npos;
    EXPECT_EQ(said, 1) << "in " << full.how();
}

TEST(ModuleLog, LinesGoToTheModulesDailyFile) {
    SONLOG(LOG_INFO, "Sonmod.dll log test %d.", 42);
    SONLOG(LOG_DEBUG, "Sonmod.dll not written.");
    const std::string name = todaysModuleLog();
    std::ifstream f(name);
    ASSERT_TRUE(f.good()) << name;
    std::string line, found;
    bool debug = false;
    while (std::getline(f, line)) {
        if (line.find("Sonmod.dll log test 42.") != std::string::npos)
            found = line;
        // The whole file is searched, so a debug line written at any time that day would be found,
        // while `found` keeps the last matching info line.
        debug = debug || line.find("Sonmod.dll not written.") != std::string::npos;
    }
    // [hh:mm:ss.mmm]|[thread]|[Info]|text
    EXPECT_TRUE(std::regex_match(
        found, std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\]\|\[[0-9a-f]{4,}\]\|\[Info\]\|Sonmod\.dll log test 42\.)")))
        << found;
    EXPECT_FALSE(debug) << "level 64 is off";
}

}  // namespace
