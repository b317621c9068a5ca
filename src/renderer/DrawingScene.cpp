/*
 * Builds the scene objects that the render thread draws with, one new object per call, owned by
 * the caller. Each effect, bar, title or lyric object is given the GlimmerThread it works for,
 * while the glyph cache gets the thread's image sets, a painter and an optional page folder. The
 * factory keeps only the painter maker and that folder between calls.
 */
#include "renderer/GlimmerThread.h"
#include "renderer/MyFont.h"
#include "renderer/SceneObjects.h"

namespace glimmer {

// A null folder and an empty one differ: savePages_ records whether a folder was given, because
// pageFolder_ is empty in both cases.
DrawingSceneFactory::DrawingSceneFactory(PainterMaker painters, const char* pageFolder)
    : painters_(std::move(painters)),
      savePages_(pageFolder != nullptr),
      pageFolder_(pageFolder ? pageFolder : "") {}

std::unique_ptr<SentenceGradeObject> DrawingSceneFactory::makeSentenceGrade(GlimmerThread& thread) {
    return std::make_unique<CSentenceGradeEffect>(thread);
}
std::unique_ptr<SentenceScoreObject> DrawingSceneFactory::makeSentenceScore(GlimmerThread& thread) {
    return std::make_unique<CSentenceScoreEffect>(thread);
}
std::unique_ptr<ProgressBarObject> DrawingSceneFactory::makeProgressBar(GlimmerThread& thread) {
    return std::make_unique<ProgressBar>(thread);
}
std::unique_ptr<SongTitleObject> DrawingSceneFactory::makeSongTitle(GlimmerThread& thread) {
    return std::make_unique<CSongTitle>(thread);
}
std::unique_ptr<LyricObject> DrawingSceneFactory::makeGameLyric(GlimmerThread& thread) {
    return std::make_unique<CGameLyric>(thread);
}
std::unique_ptr<LyricObject> DrawingSceneFactory::makeGameWave(GlimmerThread& thread) {
    return std::make_unique<CGameWave>(thread);
}
std::unique_ptr<LyricObject> DrawingSceneFactory::makeKtvLyric(GlimmerThread& thread) {
    return std::make_unique<CKtvLyric>(thread);
}
std::unique_ptr<LyricObject> DrawingSceneFactory::makeKtvWave(GlimmerThread& thread) {
    return std::make_unique<CKtvWave>(thread);
}
std::unique_ptr<CountdownObject> DrawingSceneFactory::makeCountdown(GlimmerThread& thread) {
    return std::make_unique<CCountdownEffect>(thread);
}
std::unique_ptr<GlyphCache> DrawingSceneFactory::makeGlyphCache(GlimmerThread& thread) {
    // Every cache gets a painter of its own from the maker; with no maker set, it gets null.
    return std::make_unique<MyFont>(thread.imagesets(), painters_ ? painters_() : nullptr,
                                    savePages_ ? pageFolder_.c_str() : nullptr);
}

}  // namespace glimmer
