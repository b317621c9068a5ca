// The render thread's state and work: the command queue and record channels
// the host fills, the scene state the commands and frames share, the command
// handlers and the frames.
//
// Thread contract: post(), send() and the push functions are called from any
// thread; everything else runs on the render thread alone (run(), runPass(),
// the handlers, the frames and the scene state they touch).
#pragma once

#include "renderer/Channels.h"
#include "renderer/FrameTimer.h"
#include "renderer/Imageset.h"
#include "renderer/Layout.h"
#include "renderer/Scene.h"
#include "renderer/SongCopy.h"
#include "renderer/Surface.h"
#include "renderer/VertexBatch.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace glimmer {

constexpr uint32_t kIdleSleepMs = 10;  // a pass without command or timer, a paused frame
// The count-down: 4 dots, one per second, 6 pixels apart.
constexpr int32_t kCountdownDots = 4;
constexpr float kCountdownSeconds = 4.0f;
constexpr float kCountdownInterval = 1.0f;
constexpr int32_t kCountdownGap = 6;
constexpr uint32_t kCountdownLeadMs = 4000;
constexpr float kMinFontScale = 0.8f;
extern const char kImagesetFile[];  // "renderer.imageset"
extern const char kGlyphFont[];     // the font family of the glyphs
extern const char16_t kTitleCut[];  // the separator of song and singer in a title

class GlimmerThread : private ITimerListener {
public:
    // `textures` makes the image sets' textures (GL by default).
    explicit GlimmerThread(SceneFactory& factory, FrameClock& clock = systemClock(), TextureLoader textures = {});
    ~GlimmerThread() override;
    GlimmerThread(const GlimmerThread&) = delete;
    GlimmerThread& operator=(const GlimmerThread&) = delete;

    // Host side -------------------------------------------------------------
    void post(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2);
    // Posts and waits for the command to run; false on the render thread,
    // after the thread has ended, or when it ends first.
    bool send(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2);
    bool pushRealtime(const RealtimeGradeInfo& r) { return realtime_.push(r); }
    bool pushSentence(const SentenceGradeInfo& r) { return sentence_.push(r); }
    bool pushValue(int32_t v) { return value_.push(v); }
    // Asks the loop to end after its current pass.
    void stop() { running_.store(false); }
    bool ended() const;

    // Render thread ---------------------------------------------------------
    // Binds the window (made on this thread) and sets GL up; null: no window.
    void attach(RenderSurface* surface);
    // Passes until stopped; then releases the scene and marks the thread ended.
    void run();
    // One pass: window events, one command or one frame tick, a buffer swap.
    void runPass();
    // Runs one command through the dispatcher.
    void dispatch(const RendererCommand& command);
    // Ends the thread's work: waiters of send() are freed.
    void finish();

    // What commands, frames and scene objects share ---------------------------
    RenderSurface* surface() const { return surface_; }
    VertexBatch& batch() { return batch_; }
    RendererConfig& layout() { return layout_; }
    const SongInfo& song() const { return song_.song; }
    int32_t currentSentence() const { return currentSentence_; }
    void setCurrentSentence(int32_t index) { currentSentence_ = index; }
    const std::u16string& title() const { return title_; }
    const RealtimeGradeInfo& currentRecord() const { return current_; }
    ImagesetRegistry& imagesets() { return imagesets_; }
    GlyphCache* glyphs() { return glyphs_.get(); }
    int32_t width() const { return width_.load(); }
    int32_t height() const { return height_.load(); }
    int32_t mode() const { return mode_; }
    bool paused() const { return paused_; }
    bool hasTimer() const { return timer_ != nullptr; }
    FrameTimer* timer() { return timer_.get(); }
    bool enabled() const { return enabled_; }
    bool showPending() const { return showPending_; }
    bool songLoaded() const { return songLoaded_; }
    bool haveTime() const { return haveTime_; }
    const std::string& baseFolder() const { return baseFolder_; }
    const std::string& configFolder() const { return configFolder_; }
    bool desktop() const { return desktop_; }
    size_t queuedCommands() const { return commands_.size(); }
    RealtimeChannel& realtimeChannel() { return realtime_; }
    SentenceChannel& sentenceChannel() { return sentence_; }
    ValueChannel& valueChannel() { return value_; }

    // The scene objects, null until built.
    struct Scene {
        std::unique_ptr<SentenceGradeObject> sentenceGrade;
        std::unique_ptr<SentenceScoreObject> sentenceScore;
        std::unique_ptr<ProgressBarObject> progressBar;
        std::unique_ptr<SongTitleObject> songTitle;
        std::unique_ptr<LyricObject> gameLyric;
        std::unique_ptr<LyricObject> gameWave;
        std::unique_ptr<LyricObject> ktvLyric;
        std::unique_ptr<LyricObject> ktvWave;
        std::unique_ptr<CountdownObject> countdown;
    };
    const Scene& scene() const { return scene_; }

    // The window placement of a parent area of width W and height H.
    struct Placement {
        int32_t x, y, width, height;
    };
    static Placement place(const RendererConfig& layout, int32_t parentWidth, int32_t parentHeight);
    // The game mode's lyric scale for the song copy.
    float _getFontScale(const SongInfo& song);

private:
    // Handlers.
    void init(const RendererInitInfo& info);
    bool _init();
    void destroyScene();
    void destroy();
    void setMode(const RendererModeInfo& info);
    void setRect(const RendererRect& rect);
    void enable(intptr_t value);
    void show();
    void hide();
    void SetSongInfo(const char16_t* title, size_t titleUnits, const SongInfo* song);
    void _setSongInfo();
    void ClearSongInfo();
    void stopSong();
    void pause();
    void resume();
    void _processCreateTimer();
    void deleteTimer();
    void resetLyrics();

    // Frames.
    void onTimer(int elapsedMs) override;
    void applyRecord(const RealtimeGradeInfo& record, int elapsedMs);
    void gradeSentence(const SentenceGradeInfo& record);
    void drawLyricAndWave();
    void updateScene(int elapsedMs);
    void clearFrame();

    SceneFactory& factory_;
    FrameClock& clock_;
    TextureLoader textures_;
    RenderSurface* surface_ = nullptr;

    // Hand-over with the host.
    CommandQueue commands_;
    RealtimeChannel realtime_;
    SentenceChannel sentence_;
    ValueChannel value_;
    mutable std::mutex syncLock_;
    std::condition_variable syncWake_;
    uint64_t doneSequence_ = 0;  // the last synchronous command run
    bool ended_ = false;
    int waiters_ = 0;
    std::atomic<std::thread::id> renderThread_{};

    // Window side: written from the window's events, read once per pass.
    std::atomic<bool> running_{true};
    std::atomic<bool> resizePending_{false};
    std::atomic<int32_t> width_{0};
    std::atomic<int32_t> height_{0};

    // Scene state.
    bool paused_ = false;
    std::unique_ptr<FrameTimer> timer_;
    VertexBatch batch_;
    RendererConfig layout_;
    ImagesetRegistry imagesets_;
    std::unique_ptr<GlyphCache> glyphs_;
    Scene scene_;
    std::u16string title_;
    SongCopy song_;
    int32_t currentSentence_ = -1;
    int32_t mode_ = 1;
    std::string baseFolder_;
    std::string configFolder_;
    bool desktop_ = false;
    RealtimeGradeInfo current_{};
    bool freshRecord_ = false;
    bool songLoaded_ = false;
    bool haveTime_ = false;
    bool lastBelowMin_ = false;
    int32_t belowMinCount_ = 0;
    int32_t lastState_ = -1;
    int32_t stateCount_ = 0;
    bool enabled_ = false;
    bool showPending_ = false;
};

}  // namespace glimmer
