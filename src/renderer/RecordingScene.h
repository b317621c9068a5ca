// Scene objects that only record what the render thread asks of them: they
// stand in for the drawn objects, and let tests see every call in order.
#pragma once

#include "renderer/Scene.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace glimmer {

#define GLIMMER_SCENE_KINDS(X) \
    X(SentenceGrade) \
    X(SentenceScore) \
    X(ProgressBar) \
    X(SongTitle) \
    X(GameLyric) \
    X(GameWave) \
    X(KtvLyric) \
    X(KtvWave) \
    X(Countdown) \
    X(Glyphs)

enum class SceneKind : uint8_t {
#define GLIMMER_KIND_ENUM(name) name,
    GLIMMER_SCENE_KINDS(GLIMMER_KIND_ENUM)
#undef GLIMMER_KIND_ENUM
};
const char* sceneKindName(SceneKind kind);

enum class SceneOp : uint8_t { Built, Destroyed, Reset, Update, Draw, Start, Load };

// One call: its object, operation and arguments (a: song time, seconds x 1000,
// value, grade or character count; b: the second argument where there is one).
struct SceneEvent {
    SceneKind kind;
    SceneOp op;
    int64_t a;
    int64_t b;
};

// The last events, at most `limit`. Written by the render thread, read by any
// thread (under its lock).
class SceneLog {
public:
    explicit SceneLog(size_t limit = 4096) : limit_(limit) {}
    void add(const SceneEvent& e);
    std::vector<SceneEvent> events() const;
    // Events since the last take, removed.
    std::vector<SceneEvent> take();
    void clear();

private:
    mutable std::mutex lock_;
    size_t limit_;
    std::deque<SceneEvent> events_;
};

// A factory of recording objects, all writing into one log.
class RecordingSceneFactory final : public SceneFactory {
public:
    explicit RecordingSceneFactory(SceneLog& log) : log_(log) {}
    std::unique_ptr<SentenceGradeObject> makeSentenceGrade(GlimmerThread& thread) override;
    std::unique_ptr<SentenceScoreObject> makeSentenceScore(GlimmerThread& thread) override;
    std::unique_ptr<ProgressBarObject> makeProgressBar(GlimmerThread& thread) override;
    std::unique_ptr<SongTitleObject> makeSongTitle(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeGameLyric(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeGameWave(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeKtvLyric(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeKtvWave(GlimmerThread& thread) override;
    std::unique_ptr<CountdownObject> makeCountdown(GlimmerThread& thread) override;
    std::unique_ptr<GlyphCache> makeGlyphCache(GlimmerThread& thread) override;

private:
    SceneLog& log_;
};

}  // namespace glimmer
