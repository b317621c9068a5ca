// The render thread's dispatcher and frames over commands, data blocks and
// records of any bytes, on a window without GL and a clock that moves only
// when slept. The folders of init and set-mode always name a small tree made
// here, so that the files read are the renderer's own.
#include "FuzzInput.h"
#include "renderer/GlimmerThread.h"
#include "renderer/Log.h"
#include "renderer/RecordingScene.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Drives the render thread's object from a single thread: each step takes an operation byte and
// either posts a command, pushes grades or a value, or advances the clock and runs passes.
// Start-up writes a small folder of files once, and its path replaces the folders in init and
// set-mode records. Clock, window, scene log and thread are new for each input, and the queue is
// drained before they go.
std::string g_tree;

void quiet(const char*, void*) {}

// Each load reports the same name and a 64 by 64 size without opening a file.
glimmer::TextureSize texture(const char*, uint32_t& name) {
    name = 3;
    return {64, 64};
}
void noDelete(uint32_t) {}

class Clock final : public glimmer::FrameClock {
public:
    uint32_t now() override { return t_; }
    void sleep(uint32_t ms) override { t_ += ms; }
    void advance(uint32_t ms) { t_ += ms; }

private:
    // 65,536 ms before the wrap: one advance of 65,535 stops at 0xFFFFFFFF, and one more
    // millisecond gives 0.
    uint32_t t_ = 0xFFFF0000u;  // near the wrap
};

class Window final : public glimmer::RenderSurface {
public:
    bool hasGl() const override { return false; }
    int32_t width() const override { return 800; }
    int32_t height() const override { return 200; }
    void swapBuffers() override {}
    void pollEvents(glimmer::SurfaceEvents&) override {}
    void setGeometry(int32_t, int32_t, int32_t, int32_t) override {}
    void show() override {}
    void hide() override {}
};

void makeTree() {
    char pattern[] = "/tmp/glimmer_fuzz_XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern has to be a writable array.
    if (!::mkdtemp(pattern))
        std::abort();
    g_tree = std::string(pattern) + "/";
    std::ofstream(g_tree + "renderer.imageset") << "<Imageset Name=\"Renderer\" Imagefile=\"a.png\">"
                                                   "<Image Name=\"Slider\" Width=\"4\" Height=\"4\"/></Imageset>";
    const char* layout =
        "<RendererConfig AdjustMs=\"300\"><LyricEval Min=\"40\" Counter=\"2\"/>"
        "<EvalState Counter=\"2\"/><Panel Tip=\"1\" ScoreEffect=\"1\" Score=\"1\" Progress=\"1\" "
        "Countdown=\"1\"/><Anchor AnchorType=\"15\"/><FPS value=\"500\"/>"
        "<Rect Name=\"WindowRect\" Width=\"800\" Height=\"200\"/></RendererConfig>";
    for (const char* name : {"ktv.xml", "ktv_desktop.xml", "game.xml", "game_desktop.xml"})
        std::ofstream(g_tree + name) << layout;
}

void removeTree() {
    // Must list each file makeTree writes, because rmdir removes only an empty folder.
    for (const char* name : {"renderer.imageset", "ktv.xml", "ktv_desktop.xml", "game.xml", "game_desktop.xml"})
        std::remove((g_tree + name).c_str());
    ::rmdir(g_tree.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glimmer::setLogSink(quiet, nullptr);
    makeTree();
    // Registered after g_tree was constructed, so it runs before that string is destroyed.
    std::atexit(removeTree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Bytes in(data, size);
    Clock clock;
    Window window;
    glimmer::SceneLog log(64);
    glimmer::RecordingSceneFactory factory(log);
    glimmer::GlimmerThread thread(factory, clock, glimmer::TextureLoader{texture, noDelete});
    thread.attach(&window);
    std::vector<std::unique_ptr<fuzzing::Song>> songs;
    // The step limit bounds the work per input, and with it the number of songs held.
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        uint8_t op = in.take<uint8_t>();
        switch (op % 6) {
            case 0: {  // a command with blocks as the bytes give them
                // The signed remainder gives types from -13 to 13, so negative ones are tried as
                // well: byte 0xFF becomes -1.
                int32_t type = int8_t(in.take<uint8_t>()) % 14;
                // The length byte is taken first, then up to 2040 bytes, fewer near the end of
                // input.
                std::vector<uint8_t> block = in.block(in.take<uint8_t>() * 8u);
                // The size check keeps the writes at offsets 0 and 1024 inside the block; shorter
                // blocks are posted as they came.
                if (type == RENDERER_CMD_INIT && block.size() >= sizeof(RendererInitInfo)) {
                    std::snprintf(reinterpret_cast<char*>(block.data()), 512, "%s", g_tree.c_str());
                    std::snprintf(reinterpret_cast<char*>(block.data()) + 1024, 512, "%s", g_tree.c_str());
                }
                if (type == RENDERER_CMD_SET_MODE && block.size() >= sizeof(RendererModeInfo))
                    std::snprintf(reinterpret_cast<char*>(block.data()), 516, "%s", g_tree.c_str());
                std::vector<uint8_t> block2 = in.block(in.take<uint8_t>());
                // With 0x40 set the length is one less than the block, so an empty block yields
                // -1.
                int32_t len1 = (op & 0x40) ? int32_t(block.size()) - 1 : int32_t(block.size());
                // A length of -1 is how case 2 passes a song by address; without this, an
                // arbitrary block could be taken for a song record.
                if (type == RENDERER_CMD_SET_SONG_INFO && len1 < 0)
                    len1 = 0;  // songs travel by address: only those made below
                thread.post(type, block.data(), len1, block2.data(), int32_t(block2.size()));
                break;
            }
            case 1: {  // a whole init record, so that the scene gets built
                RendererInitInfo info{};
                std::snprintf(info.baseFolder, sizeof info.baseFolder, "%s", g_tree.c_str());
                std::snprintf(info.configFolder, sizeof info.configFolder, "%s", g_tree.c_str());
                info.mode = in.take<uint8_t>() % 3;
                info.desktop = in.take<uint8_t>() & 1;
                thread.post(RENDERER_CMD_INIT, &info, sizeof info, nullptr, 0);
                break;
            }
            case 2: {  // a song by address, alive until the input ends
                songs.push_back(std::make_unique<fuzzing::Song>(in));
                std::vector<uint8_t> title = in.block(in.take<uint8_t>() % 32);
                // The record points into the song object, which is why songs holds it on the heap,
                // where growth of the vector does not move it.
                thread.post(RENDERER_CMD_SET_SONG_INFO, &songs.back()->info, -1, title.data(),
                            int32_t(title.size()));
                break;
            }
            case 3: thread.pushRealtime(in.take<RealtimeGradeInfo>()); break;
            case 4:
                thread.pushSentence(in.take<SentenceGradeInfo>());
                thread.pushValue(in.take<int32_t>());
                break;
            case 5:
                clock.advance(in.take<uint16_t>());
                // Runs 1 to 8 passes from the upper bits: operation 5 gives one, 251 gives eight.
                for (int i = (op >> 3) % 8; i >= 0; --i)
                    thread.runPass();
                break;
        }
    }
    // Commands still queued may hold song addresses, so they are worked off while songs exists.
    while (thread.queuedCommands() > 0)
        thread.runPass();
    // One further pass runs with no command waiting.
    thread.runPass();
    return 0;
}
