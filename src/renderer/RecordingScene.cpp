/*
 * Turns calls on scene objects into entries of one bounded log. The factory hands each object the
 * shared SceneLog, and the object's Recorder stamps its notes with the object's kind, so calls on
 * different objects land in a single sequence. Parameters set as plain fields leave no event of
 * their own; they show at most when a later call notes them. The log is held by reference
 * throughout, so it must outlive the factory and the objects made from it.
 */
#include "renderer/RecordingScene.h"

namespace glimmer {
namespace {

// Held as a member, it notes Built and Destroyed as its owner is constructed and destroyed, so
// owners need no code for their lifetime.
class Recorder {
public:
    Recorder(SceneLog& log, SceneKind kind) : log_(log), kind_(kind) { note(SceneOp::Built); }
    ~Recorder() { note(SceneOp::Destroyed); }
    void note(SceneOp op, int64_t a = 0, int64_t b = 0) { log_.add(SceneEvent{kind_, op, a, b}); }

private:
    SceneLog& log_;
    SceneKind kind_;
};

// Rounds to the nearest millisecond, since the cast alone truncates: 0.0166 s gives 17. The sign
// matters: -1.0 s gives -1000, where adding 0.5 would give -999.
int64_t millis(float seconds) { return static_cast<int64_t>(seconds * 1000.0f + (seconds >= 0 ? 0.5f : -0.5f)); }

// Serves the lyric and wave objects of both modes; only the kind given at construction tells their
// events apart.
class RecordingLyric final : public LyricObject {
public:
    RecordingLyric(SceneLog& log, SceneKind kind) : r_(log, kind) {}
    void reset() override { r_.note(SceneOp::Reset); }
    void update(uint32_t t) override { r_.note(SceneOp::Update, t); }
    // A null record is noted as -1.
    void draw(const RealtimeGradeInfo* record) override { r_.note(SceneOp::Draw, record ? record->playTime : -1); }

private:
    Recorder r_;
};

class RecordingCountdown final : public CountdownObject {
public:
    explicit RecordingCountdown(SceneLog& log) : r_(log, SceneKind::Countdown) {}
    // Runs as the real one does, so that the frame sees it start and end.
    void reset() override {
        remaining = duration;
        r_.note(SceneOp::Reset);
    }
    void update(float seconds) override {
        // Overshoot is snapped to the idle value: with 0.05 left, two steps of 0.03 give 0.02,
        // then -0.01, stored as -1.0. Later updates skip this branch but are still noted.
        if (remaining > 0) {
            remaining -= seconds;
            if (remaining <= 0)
                remaining = -1.0f;
        }
        r_.note(SceneOp::Update, millis(seconds));
    }
    void draw() override { r_.note(SceneOp::Draw, millis(remaining)); }

private:
    Recorder r_;
};

class RecordingScore final : public SentenceScoreObject {
public:
    explicit RecordingScore(SceneLog& log) : r_(log, SceneKind::SentenceScore) {}
    // Notes the value as it stands now, so the thread has to set it before the call.
    void start() override { r_.note(SceneOp::Start, value); }
    void update(float seconds) override { r_.note(SceneOp::Update, millis(seconds)); }
    void draw() override { r_.note(SceneOp::Draw, value); }

private:
    Recorder r_;
};

class RecordingGrade final : public SentenceGradeObject {
public:
    explicit RecordingGrade(SceneLog& log) : r_(log, SceneKind::SentenceGrade) {}
    void start() override { r_.note(SceneOp::Start, grade); }
    void update(float seconds) override { r_.note(SceneOp::Update, millis(seconds)); }
    // The grade itself is noted by start only.
    void draw() override { r_.note(SceneOp::Draw, warning ? 1 : 0, announcedState); }

private:
    Recorder r_;
};

class RecordingProgress final : public ProgressBarObject {
public:
    explicit RecordingProgress(SceneLog& log) : r_(log, SceneKind::ProgressBar) {}
    void draw(uint32_t current, uint32_t total) override { r_.note(SceneOp::Draw, current, total); }

private:
    Recorder r_;
};

class RecordingTitle final : public SongTitleObject {
public:
    explicit RecordingTitle(SceneLog& log) : r_(log, SceneKind::SongTitle) {}
    void draw() override { r_.note(SceneOp::Draw); }

private:
    Recorder r_;
};

// Caches nothing: every text measures 0 pixels.
class RecordingGlyphs final : public GlyphCache {
public:
    explicit RecordingGlyphs(SceneLog& log) : r_(log, SceneKind::Glyphs) {}
    bool load(uint32_t, const std::u16string& characters, const char*, uint32_t) override {
        // Counts UTF-16 code units, repeats included, not distinct glyphs.
        r_.note(SceneOp::Load, static_cast<int64_t>(characters.size()));
        return true;
    }
    // Neither measuring nor drawing text is noted, and the pen stays where it was.
    TextSize measure(const char16_t*, size_t, float) override { return {}; }
    void draw(Pen&, const Rect&, VertexBatch&, const char16_t*, size_t, float, const ColourQuad&) override {}

private:
    Recorder r_;
};

}  // namespace

const char* sceneKindName(SceneKind kind) {
    // The cases come from the same list as the enum, so a kind added there is named here too; the
    // fallback serves only values outside it.
    switch (kind) {
#define GLIMMER_KIND_NAME(name) \
    case SceneKind::name: return #name;
        GLIMMER_SCENE_KINDS(GLIMMER_KIND_NAME)
#undef GLIMMER_KIND_NAME
    }
    return "?";
}

void SceneLog::add(const SceneEvent& e) {
    std::lock_guard<std::mutex> hold(lock_);
    // A full log gives up its oldest event: at the default limit, the 4097th pushes out the first.
    if (events_.size() == limit_)
        events_.pop_front();
    events_.push_back(e);
}

// Returns a copy, which the caller can walk without the lock while the render thread goes on
// adding.
std::vector<SceneEvent> SceneLog::events() const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::vector<SceneEvent>(events_.begin(), events_.end());
}

std::vector<SceneEvent> SceneLog::take() {
    std::lock_guard<std::mutex> hold(lock_);
    // Copying and clearing under one lock puts a concurrent event either in this result or in the
    // next; events followed by clear could lose it.
    std::vector<SceneEvent> out(events_.begin(), events_.end());
    events_.clear();
    return out;
}

void SceneLog::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    events_.clear();
}

// The make functions ignore the thread and do not return null: make_unique throws when memory runs
// out.
std::unique_ptr<SentenceGradeObject> RecordingSceneFactory::makeSentenceGrade(GlimmerThread&) {
    return std::make_unique<RecordingGrade>(log_);
}
std::unique_ptr<SentenceScoreObject> RecordingSceneFactory::makeSentenceScore(GlimmerThread&) {
    return std::make_unique<RecordingScore>(log_);
}
std::unique_ptr<ProgressBarObject> RecordingSceneFactory::makeProgressBar(GlimmerThread&) {
    return std::make_unique<RecordingProgress>(log_);
}
std::unique_ptr<SongTitleObject> RecordingSceneFactory::makeSongTitle(GlimmerThread&) {
    return std::make_unique<RecordingTitle>(log_);
}
std::unique_ptr<LyricObject> RecordingSceneFactory::makeGameLyric(GlimmerThread&) {
    return std::make_unique<RecordingLyric>(log_, SceneKind::GameLyric);
}
std::unique_ptr<LyricObject> RecordingSceneFactory::makeGameWave(GlimmerThread&) {
    return std::make_unique<RecordingLyric>(log_, SceneKind::GameWave);
}
std::unique_ptr<LyricObject> RecordingSceneFactory::makeKtvLyric(GlimmerThread&) {
    return std::make_unique<RecordingLyric>(log_, SceneKind::KtvLyric);
}
std::unique_ptr<LyricObject> RecordingSceneFactory::makeKtvWave(GlimmerThread&) {
    return std::make_unique<RecordingLyric>(log_, SceneKind::KtvWave);
}
std::unique_ptr<CountdownObject> RecordingSceneFactory::makeCountdown(GlimmerThread&) {
    return std::make_unique<RecordingCountdown>(log_);
}
std::unique_ptr<GlyphCache> RecordingSceneFactory::makeGlyphCache(GlimmerThread&) {
    return std::make_unique<RecordingGlyphs>(log_);
}

}  // namespace glimmer
