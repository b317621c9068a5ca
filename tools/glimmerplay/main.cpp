// glimmerplay [--media <folder>] [--speed <n>]: plays a scripted song through
// the renderer library, as the stage would: init, a song with its title,
// show, a realtime record every 50 ms of song time, a sentence grade after
// each sentence, a pause and a resume, then the song's end and the shutdown.
// <folder> holds ui/renderer.imageset and config/ (default: the installation
// tree beside the build, ../dist/Media); --speed n plays n times faster.
#include "platform/Library.h"
#include "platform/Path.h"
#include "renderer/IRenderer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRecordMs = 50;     // song time between realtime records
constexpr uint32_t kSongStart = 1000;  // the first sentence
constexpr uint32_t kSentenceMs = 1500;
constexpr int kSentences = 4;
constexpr uint32_t kPauseMs = 500;

// The fixture song: four sentences of two words, a pitch segment per word.
struct FixtureSong {
    std::u16string texts[kSentences][2] = {
        {u"星光", u"闪烁"}, {u"夜空", u"之歌"}, {u"lyrics", u"scroll"}, {u"la", u"la"}};
    SongWord words[kSentences][2];
    SongPitch pitches[kSentences][2];
    SongSentence sentences[kSentences];
    SongInfo info{};

    FixtureSong() {
        for (int s = 0; s < kSentences; ++s) {
            uint32_t start = kSongStart + s * kSentenceMs, half = kSentenceMs / 2;
            for (int w = 0; w < 2; ++w) {
                uint32_t ws = start + w * half;
                words[s][w] = SongWord{ws, ws + half, texts[s][w].c_str(), int32_t(texts[s][w].size())};
                pitches[s][w] = SongPitch{ws, ws + half - 50, 50.0f + 5 * float(s + w)};
            }
            sentences[s] = SongSentence{start, start + kSentenceMs, words[s], 2, pitches[s], 2};
        }
        info = SongInfo{70, 45, kSongStart, kSongStart + kSentences * kSentenceMs, 7, sentences, kSentences};
    }
};

uint32_t songEnd() { return kSongStart + kSentences * kSentenceMs; }

}  // namespace

int main(int argc, char** argv) {
    std::string exe = plat::exePath();
    std::string media = exe.substr(0, exe.rfind('/') + 1) + "../dist/Media/";
    double speed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--media") == 0)
            media = std::string(argv[i + 1]) + "/";
        else if (std::strcmp(argv[i], "--speed") == 0)
            speed = std::atof(argv[i + 1]);
    }
    if (!(speed > 0))
        speed = 1;
    auto pace = [speed](uint32_t songMs) {
        std::this_thread::sleep_for(std::chrono::microseconds(int64_t(songMs * 1000 / speed)));
    };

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

    RendererInitInfo init;
    std::memset(&init, 0, sizeof init);
    std::snprintf(init.baseFolder, sizeof init.baseFolder, "%sui/", media.c_str());
    std::snprintf(init.configFolder, sizeof init.configFolder, "%sconfig/", media.c_str());
    init.mode = 0;
    bool ok = renderer->SendCommand(RENDERER_CMD_INIT, &init, sizeof init, nullptr, 0);
    const RendererRect parent{0, 0, 1024, 768};
    renderer->PostCommand(RENDERER_CMD_SET_RECT, &parent, sizeof parent, nullptr, 0);
    renderer->PostCommand(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(intptr_t{1}), -1, nullptr, 0);
    std::printf("glimmerplay: renderer up, media %s\n", media.c_str());

    FixtureSong song;
    const char16_t title[] = u"夜空之歌=●=歌手";
    ok = renderer->SendCommand(RENDERER_CMD_SET_SONG_INFO, &song.info, -1, title, sizeof title) && ok;
    renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    std::printf("glimmerplay: song of %d sentences, %u ms\n", kSentences, songEnd());

    int graded = 0, records = 0;
    bool paused = false;
    for (uint32_t t = 0; t <= songEnd(); t += kRecordMs) {
        if (!paused && t >= songEnd() / 2) {
            ok = renderer->SendCommand(RENDERER_CMD_PAUSE, nullptr, 0, nullptr, 0) && ok;
            pace(kPauseMs);
            ok = renderer->SendCommand(RENDERER_CMD_CREATE_TIMER, nullptr, 0, nullptr, 0) && ok;
            paused = true;
            std::printf("glimmerplay: paused and resumed at %u ms\n", t);
        }
        const SongSentence* s =
            t >= kSongStart ? &song.sentences[(t - kSongStart) / kSentenceMs % kSentences] : nullptr;
        RealtimeGradeInfo record{t,
                                 s ? 48.0f + float(t % 700) / 100 : 0.0f,
                                 s ? int32_t(s - song.sentences) : -1,
                                 s ? 80.0f : -1.0f,
                                 0,
                                 0,
                                 0};
        renderer->PushRealtimeGrade(&record);
        ++records;
        if (s && graded < kSentences && t >= song.sentences[graded].end) {
            SentenceGradeInfo grade{graded, 60.0f + 10 * graded, SENTENCE_GRADE_MISS + graded, 0, 0, 0, 45.0f, 2};
            renderer->PushSentenceGrade(&grade);
            ++graded;
        }
        pace(kRecordMs);
    }
    std::printf("glimmerplay: %d records, %d sentence grades\n", records, graded);

    // The stage's end of a song, then the program's exit.
    renderer->PostCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0);
    renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);
    ok = renderer->SendCommand(RENDERER_CMD_DESTROY, nullptr, 0, nullptr, 0) && ok;
    destroy();
    lib.close();
    std::printf("glimmerplay: %s\n", ok ? "done" : "a command did not run");
    return ok ? 0 : 1;
}
