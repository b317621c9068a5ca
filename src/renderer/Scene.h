// The contract between the render thread and its scene objects: which objects
// exist, what the thread calls on them, and the fields the thread sets.
//
// To add a scene object: declare its interface here, give SceneFactory a
// make function for it (the drawing one in SceneObjects.h, the recording one
// in RecordingScene.h), hold it in the thread's scene (GlimmerThread::Scene),
// build it in GlimmerThread::_init, delete it in destroyScene and call it
// from the frame (updateScene) under its Panel switch.
//
// Every object is built by the factory with the render thread, through which
// it reads the vertex batch, the drawing area's size, the layout, the song
// copy with its current sentence, the title and the current record. Objects
// draw only by queueing into the vertex batch, and are used by the render
// thread only.
#pragma once

#include "renderer/IRenderer.h"
#include "renderer/Layout.h"
#include "renderer/VertexBatch.h"

#include <cstdint>
#include <memory>
#include <string>

namespace glimmer {

class GlimmerThread;

// The lyric and wave objects of both modes.
class LyricObject {
public:
    virtual ~LyricObject() = default;
    virtual void reset() = 0;  // a song was set or cleared, or the mode changed
    virtual void update(uint32_t songTimeMs) = 0;
    virtual void draw(const RealtimeGradeInfo* record) = 0;  // the current record; its play time is the song time
};

// The count-down before the singing starts. The thread sets its parameters
// after construction and reads `remaining` (-1.0 while idle).
class CountdownObject {
public:
    virtual ~CountdownObject() = default;
    virtual void reset() = 0;  // starts it: remaining := duration
    virtual void update(float seconds) = 0;
    virtual void draw() = 0;
    int32_t dotCount = 0;
    float duration = 0;
    float interval = 0;
    int32_t gap = 0;
    float remaining = -1.0f;
};

// The score of the sentence just sung.
class SentenceScoreObject {
public:
    virtual ~SentenceScoreObject() = default;
    virtual void start() = 0;  // shows `value`
    virtual void update(float seconds) = 0;
    virtual void draw() = 0;
    int32_t value = 0;
};

// The grade of the sentence just sung, with its optional warning and state.
class SentenceGradeObject {
public:
    virtual ~SentenceGradeObject() = default;
    virtual void start() = 0;  // shows `grade`
    virtual void update(float seconds) = 0;
    virtual void draw() = 0;
    int32_t grade = 0;
    bool warning = false;
    int32_t announcedState = -1;
};

class ProgressBarObject {
public:
    virtual ~ProgressBarObject() = default;
    virtual void draw(uint32_t currentSeconds, uint32_t songSeconds) = 0;
};

class SongTitleObject {
public:
    virtual ~SongTitleObject() = default;
    virtual void draw() = 0;
};

// A text's size in pixels.
struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Where the next glyph goes: its top-left corner, in window pixels.
struct Pen {
    int32_t x = 0;
    int32_t y = 0;
};

// The song's glyphs: painted once per song, measured and drawn from then on.
class GlyphCache {
public:
    virtual ~GlyphCache() = default;
    // Replaces the cache by the glyphs of `characters` (colours are ARGB words).
    virtual bool load(uint32_t textColour, const std::u16string& characters, const char* fontFamily,
                      uint32_t glowColour) = 0;
    // The size of `length` code units of `text` drawn at `scale`; characters
    // not cached take no room.
    virtual TextSize measure(const char16_t* text, size_t length, float scale) = 0;
    // Queues the text with its top-left corner at `pen`, cut to `clip`, each
    // glyph tinted by `colours`; the pen moves past the text. Characters not
    // cached draw nothing and do not move it.
    virtual void draw(Pen& pen, const Rect& clip, VertexBatch& batch, const char16_t* text, size_t length,
                      float scale, const ColourQuad& colours) = 0;
    int32_t measureWidth(const char16_t* text, size_t length, float scale) {
        return measure(text, length, scale).width;
    }
};

// Makes the scene. A make function may return null (the object is then left
// out, as when it cannot be allocated).
class SceneFactory {
public:
    virtual ~SceneFactory() = default;
    virtual std::unique_ptr<SentenceGradeObject> makeSentenceGrade(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<SentenceScoreObject> makeSentenceScore(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<ProgressBarObject> makeProgressBar(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<SongTitleObject> makeSongTitle(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<LyricObject> makeGameLyric(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<LyricObject> makeGameWave(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<LyricObject> makeKtvLyric(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<LyricObject> makeKtvWave(GlimmerThread& thread) = 0;
    virtual std::unique_ptr<CountdownObject> makeCountdown(GlimmerThread& thread) = 0;
    // The glyph cache, made once with the thread.
    virtual std::unique_ptr<GlyphCache> makeGlyphCache(GlimmerThread& thread) = 0;
};

}  // namespace glimmer
