// glimmerplay [--media <folder>] [--speed <n>] [--mode ktv|game|both]
//             [--shots <folder>] [--until <ms>]
// plays a scripted song through the renderer library, as the stage would, in
// KTV mode, game mode or one after the other: init, the song with its title,
// show, a realtime record every 50 ms of song time from 1.5 s before the
// singing (up to --until, default its end), a sentence grade after each
// sentence, then the song's end; at the shutdown the library goes. At the
// moments of each mode it pictures (the lead-in before the first sentence, and
// the second sentence) it pauses the song, takes the window's picture from the
// X server (the window found by its class) and saves it as
// <folder>/<mode>-lead-in.png and <mode>-singing.png, then resumes. The second
// sentence is pictured again every 150 ms of it after that, as
// <mode>-singing-1.png to -5.png: the sentence effects fade by frames, and a
// busy machine draws fewer of them, so that a later picture is the one that
// shows the first sentence's effects in their hold.
// <folder> of --media holds ui/renderer.imageset and config/ (default: the
// installation tree beside the build, ../dist/Media); the pictures go to
// ../glimmer-shots beside the program unless --shots says otherwise; --speed
// n plays n times faster (the pictures show their moments at speed 1).
#include "platform/Library.h"
#include "platform/Path.h"
#include "renderer/IRenderer.h"

#include "WindowShot.h"

// After the standard headers: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRecordMs = 50;     // song time between realtime records
constexpr uint32_t kSongStart = 3000;  // the first sentence
constexpr uint32_t kLeadMs = 1500;     // records start this long before it
constexpr uint32_t kSentenceMs = 1500;
constexpr int kSentences = 4;
constexpr int kWords = 2;
constexpr uint32_t kSongSeconds = 10;
constexpr uint32_t kLeadInShot = kSongStart - 1000;                // count-down and slider on their way
constexpr uint32_t kSingingShot = kSongStart + kSentenceMs + 600;  // the second sentence, its first word
constexpr uint32_t kSingingStep = 150;                             // then again this much later,
constexpr int kSingingShots = 6;                                   // that many in all, within the sentence
static_assert(kSingingShot + (kSingingShots - 1) * kSingingStep < kSongStart + 2 * kSentenceMs,
              "the second sentence's pictures are all of it");
constexpr int32_t kParentWidth = 800;
constexpr int32_t kParentHeight = 600;
constexpr char kWindowClass[] = "Glimmer";
constexpr int kShotTries = 100;  // of 10 ms, for the window to be found

// The fixture song: four sentences of two words, a pitch segment per word.
struct FixtureSong {
    std::u16string texts[kSentences][kWords] = {
        {u"星光", u"闪烁"}, {u"夜空", u"之歌"}, {u"lyrics", u"scroll"}, {u"la", u"la"}};
    SongWord words[kSentences][kWords];
    SongPitch pitches[kSentences][kWords];
    SongSentence sentences[kSentences];
    SongInfo info{};

    FixtureSong() {
        for (int s = 0; s < kSentences; ++s) {
            uint32_t start = kSongStart + s * kSentenceMs, half = kSentenceMs / kWords;
            for (int w = 0; w < kWords; ++w) {
                uint32_t ws = start + w * half;
                words[s][w] = SongWord{ws, ws + half, texts[s][w].c_str(), int32_t(texts[s][w].size())};
                pitches[s][w] = SongPitch{ws, ws + half - 50, 50.0f + 5 * float(s + w)};
            }
            sentences[s] = SongSentence{start, start + kSentenceMs, words[s], kWords, pitches[s], kWords};
        }
        info = SongInfo{70, 45, kSongStart, songEnd(), kSongSeconds, sentences, kSentences};
    }
    static uint32_t songEnd() { return kSongStart + kSentences * kSentenceMs; }
    // The sentence sung at t, or null.
    const SongSentence* at(uint32_t t) const {
        for (const SongSentence& s : sentences)
            if (t >= s.start && t < s.end)
                return &s;
        return nullptr;
    }
    // What the singer sings at t: on the melody most of the time, off it now and then.
    float sung(uint32_t t) const {
        const SongSentence* s = at(t);
        if (!s)
            return 0;
        for (int w = 0; w < kWords; ++w)
            if (t >= s->pitches[w].start && t < s->words[w].end)
                return s->pitches[w].pitch + ((t / kRecordMs) % 8 < 6 ? 0.3f : 4.0f);
        return 0;
    }
};

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Saves the renderer's window's picture as a PNG file; false when there is none.
bool saveShot(const std::string& path) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XSetErrorHandler(ignoreXError);
    bool saved = false;
    for (int i = 0; i < kShotTries && !saved; ++i) {
        if (unsigned long w = glimmer_shots::findWindowByClass(d, kWindowClass))
            saved = glimmer_shots::saveWindowPng(d, w, path);
        if (!saved)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(d);
    return saved;
}

struct Player {
    IRenderer* renderer;
    double speed;
    std::string shots;
    uint32_t until;
    bool ok = true;
    int pictures = 0;

    bool send(int32_t type, const void* data = nullptr, int32_t length = 0) {
        ok = renderer->SendCommand(type, data, length, nullptr, 0) && ok;
        return ok;
    }
    void post(int32_t type, const void* data = nullptr, int32_t length = 0) {
        renderer->PostCommand(type, data, length, nullptr, 0);
    }

    // One mode's song from its lead-in to its end.
    void play(const char* name, int32_t mode, const std::string& media) {
        RendererModeInfo info;
        std::memset(&info, 0, sizeof info);
        std::snprintf(info.configFolder, sizeof info.configFolder, "%sconfig/", media.c_str());
        info.mode = mode;
        send(RENDERER_CMD_SET_MODE, &info, sizeof info);
        const RendererRect parent{0, 0, kParentWidth, kParentHeight};
        post(RENDERER_CMD_SET_RECT, &parent, sizeof parent);
        FixtureSong song;
        const char16_t title[] = u"夜空之歌=●=歌手";
        ok = renderer->SendCommand(RENDERER_CMD_SET_SONG_INFO, &song.info, -1, title, sizeof title) && ok;
        post(RENDERER_CMD_SHOW);
        std::printf("glimmerplay: %s: a song of %d sentences, %u ms\n", name, kSentences, FixtureSong::songEnd());

        using Clock = std::chrono::steady_clock;
        Clock::time_point base = Clock::now();
        int graded = 0, records = 0;
        const uint32_t first = kSongStart - kLeadMs;
        for (uint32_t t = first; t <= std::min(until, FixtureSong::songEnd() + kRecordMs); t += kRecordMs) {
            std::this_thread::sleep_until(base + std::chrono::microseconds(int64_t((t - first) * 1000 / speed)));
            const std::string moment = shotAt(t);
            if (!moment.empty()) {
                Clock::time_point held = Clock::now();
                shot(std::string(name) + moment);
                base += Clock::now() - held;  // the song waits while the picture is taken
            }
            const SongSentence* s = song.at(t);
            RealtimeGradeInfo record{
                t, song.sung(t), s ? int32_t(s - song.sentences) : -1, s ? 80.0f : -1.0f, 0, 0, 0};
            renderer->PushRealtimeGrade(&record);
            ++records;
            if (graded < kSentences && t >= song.sentences[graded].end) {
                // Scores of 85 to 94, grades Good, Great, Perfect, Good; the
                // lyric falls short three times, announcing state 2.
                SentenceGradeInfo grade{graded,
                                        850.0f + 30 * graded,
                                        SENTENCE_GRADE_GOOD + graded % 3,
                                        0,
                                        0,
                                        0,
                                        graded < 3 ? 30.0f : 45.0f,
                                        2};
                renderer->PushSentenceGrade(&grade);
                ++graded;
            }
        }
        std::printf("glimmerplay: %s: %d records, %d sentence grades\n", name, records, graded);
        post(RENDERER_CMD_DELETE_TIMER);
    }

    // The name's part of the picture taken at song time t, empty for none.
    static std::string shotAt(uint32_t t) {
        if (t == kLeadInShot)
            return "-lead-in";
        if (t < kSingingShot || (t - kSingingShot) % kSingingStep != 0)
            return {};
        const uint32_t k = (t - kSingingShot) / kSingingStep;
        if (k >= kSingingShots)
            return {};
        return k == 0 ? "-singing" : "-singing-" + std::to_string(k);
    }

    // Pauses, saves the window's picture, resumes.
    void shot(const std::string& name) {
        send(RENDERER_CMD_PAUSE);
        if (!shots.empty()) {
            std::string path = shots + name + ".png";
            if (saveShot(path)) {
                ++pictures;
                std::printf("glimmerplay: picture %s\n", path.c_str());
            } else {
                std::fprintf(stderr, "glimmerplay: no picture of the window for %s\n", path.c_str());
            }
        }
        send(RENDERER_CMD_CREATE_TIMER);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string exe = plat::exePath();
    std::string here = exe.substr(0, exe.rfind('/') + 1);
    std::string media = here + "../dist/Media/", shots = here + "../glimmer-shots/", which = "both";
    double speed = 1;
    uint32_t until = UINT32_MAX;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--media") == 0)
            media = std::string(argv[i + 1]) + "/";
        else if (std::strcmp(argv[i], "--speed") == 0)
            speed = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--mode") == 0)
            which = argv[i + 1];
        else if (std::strcmp(argv[i], "--shots") == 0)
            shots = std::string(argv[i + 1]) + "/";
        else if (std::strcmp(argv[i], "--until") == 0)
            until = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    if (!(speed > 0))
        speed = 1;
    if (which != "ktv" && which != "game" && which != "both") {
        std::fprintf(stderr, "glimmerplay: --mode is ktv, game or both\n");
        return 2;
    }
    if (!plat::folderExists(shots) && !plat::makeFolder(shots))
        std::fprintf(stderr, "glimmerplay: cannot make %s; no pictures\n", shots.c_str());

    plat::Library lib;
    if (!lib.open("Glimmer")) {
        std::fprintf(stderr, "glimmerplay: %s\n", lib.error().c_str());
        return 1;
    }
    auto create = lib.function<CreateRendererFn>("CreateRenderer");
    auto destroy = lib.function<DestroyRendererFn>("DestroyRenderer");
    if (!create || !destroy) {
        std::fprintf(stderr, "glimmerplay: the library lacks its exports\n");
        return 1;
    }
    IRenderer* renderer = create(nullptr);
    if (!renderer) {
        std::fprintf(stderr, "glimmerplay: no renderer (is there a display?)\n");
        return 1;
    }

    Player player{renderer, speed, plat::folderExists(shots) ? shots : std::string(), until};
    RendererInitInfo init;
    std::memset(&init, 0, sizeof init);
    std::snprintf(init.baseFolder, sizeof init.baseFolder, "%sui/", media.c_str());
    std::snprintf(init.configFolder, sizeof init.configFolder, "%sconfig/", media.c_str());
    init.mode = which == "game" ? 1 : 0;
    player.send(RENDERER_CMD_INIT, &init, sizeof init);
    player.post(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(intptr_t{1}), -1);
    std::printf("glimmerplay: renderer up, media %s\n", media.c_str());

    if (which != "game")
        player.play("ktv", 0, media);
    if (which != "ktv")
        player.play("game", 1, media);

    // The stage's end of a song, then the program's exit.
    player.post(RENDERER_CMD_HIDE);
    player.send(RENDERER_CMD_DESTROY);
    destroy();
    lib.close();
    std::printf("glimmerplay: %d pictures\n", player.pictures);
    std::printf("glimmerplay: %s\n", player.ok ? "done" : "a command did not run");
    return player.ok ? 0 : 1;
}
