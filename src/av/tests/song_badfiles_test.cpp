// A song's files gone bad, over the real loading and singing path: the
// facade on the real sound module with its player (the song container's
// source), the song-data reader and the grader, file sound devices with the
// good take as the microphone, and the demo song as its tool installs it.
// A bad file is either refused when the song loads (the stage then tells the
// singer) or reported to the program while it plays; none sings silently.
//
// Its own program: the player library takes the sound settings once per
// process.
#include "AvFixture.h"
#include "DemoSong.h"
#include "platform/FileName.h"
#include "platform/ThreadMessage.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace {

constexpr double kSongSeconds = 5.0;
constexpr const char* kBrokenOff = "歌曲文件已损坏，演唱提前结束！";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
std::string noise(size_t n) {
    std::mt19937 r(7);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(r());
    return s;
}

class SongBadFiles : public avtest::FacadeFixture {
protected:
    static void SetUpTestSuite() {
        char t[] = "/tmp/song_badfiles_XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        folder_ = t;
        song_ = demosong::makeSong(kSongSeconds);
        ASSERT_FALSE(song_.sentences.empty());
        std::string error;
        ASSERT_TRUE(demosong::writeTake(song_, demosong::Take::Good, folder_ + "/take.wav", &error)) << error;
        ::setenv("LUMENO_AUDIO", "file", 1);
        ::setenv("LUMENO_AUDIO_IN", (folder_ + "/take.wav").c_str(), 1);
        ::setenv("LUMENO_AUDIO_OUT", (folder_ + "/out.wav").c_str(), 1);
        ::setenv("LUMENO_AUDIO_PACE", "4", 1);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(folder_);
        for (const char* name : {"LUMENO_AUDIO_IN", "LUMENO_AUDIO_OUT", "LUMENO_AUDIO_PACE"})
            ::unsetenv(name);
    }
    void SetUp() override {
        makeInSetUp = false;
        FacadeFixture::SetUp();
        ::setenv("LUMENO_AUDIO", "file", 1);  // the fixture's default is the null device
    }
    void TearDown() override {
        ::unsetenv("LUMENO_CODEC");
        FacadeFixture::TearDown();
    }

    // What a song did from its loading to its end (or the time limit).
    struct Sung {
        bool loaded = false;
        int length = -1;
        bool ended = false;  // the total came
        int endedAtMs = -1;
        size_t sentences = 0;
        std::vector<std::string> errors;
    };
    Sung sing(const demosong::Installed& files) {
        Sung s;
        s.loaded = av->loadSong(files.dataPath, files.mediaPath, 0, &s.length, false, 0, 0);
        if (!s.loaded || s.length <= 0)
            return s;
        events.sentences.clear();
        EXPECT_TRUE(av->singerPlaySong(0, 0));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!s.ended && std::chrono::steady_clock::now() < until) {
            av->update(16);
            plat::ThreadMessage m;  // the player's end of play comes to this thread
            while (plat::getThreadMessage(&m, 0))
                plat::dispatchMessage(m);
            for (const std::string& e : events.take()) {
                if (e.rfind("onPlaySongError ", 0) == 0)
                    s.errors.push_back(e.substr(16));
                if (e.rfind("onTotalGrade", 0) == 0) {
                    s.ended = true;
                    s.endedAtMs = av->GetCurrentPlayTime();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        s.sentences = events.sentences.size();
        av->singerStopSong();
        return s;
    }

    static std::string folder_;
    static demosong::Song song_;
};

std::string SongBadFiles::folder_;
demosong::Song SongBadFiles::song_;

TEST_F(SongBadFiles, EachBadFileIsRefusedOrReported) {
    struct Case {
        const char* name;
        std::function<void(demosong::Installed&, Av::CAvImpl&)> spoil;
        bool loads;
        bool hasLength;     // false: the stage says no decoder plays it
        bool graded;        // its sentences are graded
        const char* error;  // what the program is told while it plays
        bool endsEarly;
    };
    const int songMs = static_cast<int>(kSongSeconds * 1000);
    const Case cases[] = {
        {"the song as installed", [](demosong::Installed&, Av::CAvImpl&) {}, true, true, true, nullptr, false},
        {"the song under its names in UTF-8",
         [](demosong::Installed& f, Av::CAvImpl&) {
             for (std::string* path : {&f.mediaPath, &f.dataPath}) {
                 const size_t slash = path->rfind('/');
                 const std::string renamed = path->substr(0, slash + 1) + plat::diskName(path->substr(slash + 1));
                 std::filesystem::rename(*path, renamed);
                 *path = renamed;
             }
         },
         true, true, true, nullptr, false},
        {"song data of random bytes and its own size",
         [](demosong::Installed& f, Av::CAvImpl&) {
             writeAll(f.dataPath, noise(static_cast<size_t>(f.dataSize)));
         },
         false, false, false, nullptr, false},
        {"a grade interval of -7 (refused: every frame stays graded)",
         [](demosong::Installed&, Av::CAvImpl& av) { EXPECT_EQ(av.setGradeInterval(-7), -1); }, true, true, true,
         nullptr, false},
        {"random bytes over the middle of the container",
         [](demosong::Installed& f, Av::CAvImpl&) {
             std::string bytes = readAll(f.mediaPath);
             bytes.replace(bytes.size() * 4 / 10, bytes.size() * 3 / 10, noise(bytes.size() * 3 / 10));
             writeAll(f.mediaPath, bytes);
         },
         true, true, false, kBrokenOff, true},
        // Half the song ends before the first sentence does: nothing is graded.
        {"the container cut to half, no one writing it",
         [](demosong::Installed& f, Av::CAvImpl&) {
             std::filesystem::resize_file(f.mediaPath, std::filesystem::file_size(f.mediaPath) / 2);
         },
         true, true, false, kBrokenOff, true},
        {"no codec folder",
         [](demosong::Installed&, Av::CAvImpl&) { ::setenv("LUMENO_CODEC", "/nonexistent/Codec", 1); }, true,
         false, false, nullptr, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demosong::Installed files;
        std::string error;
        ASSERT_TRUE(demosong::install(folder_ + "/Media" + std::to_string(n++), song_, &files, &error)) << error;
        make();
        enter(7, 1);
        ::unsetenv("LUMENO_CODEC");
        c.spoil(files, *av);
        const Sung s = sing(files);
        EXPECT_EQ(s.loaded, c.loads);
        if (c.loads) {
            EXPECT_EQ(s.length > 0, c.hasLength) << "length " << s.length;
        }
        if (c.loads && c.hasLength) {
            EXPECT_TRUE(s.ended) << "the song's total came";
            EXPECT_EQ(s.sentences > 0, c.graded) << s.sentences << " sentences graded";
            EXPECT_EQ(s.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
            EXPECT_EQ(s.endedAtMs < songMs - 1000, c.endsEarly) << "ended at " << s.endedAtMs << " ms";
        }
        av.reset();
    }
    EXPECT_TRUE(log.has("the song player cannot open")) << "the missing decoder is logged";
}

}  // namespace
