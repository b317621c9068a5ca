// The lyrics and score renderer as its users see it: one object per process,
// driven by numbered commands and by grade records queued for its render
// thread. The song record and the grade records are shared with the A/V
// facade and the grade overlay, which hand them on unchanged.
//
// Records were first laid out for a 32-bit process. Where a field holds an
// address it takes a pointer's width here; every such field says so, and the
// static_asserts below give the offsets for both widths.
#pragma once

#include <cstddef>
#include <cstdint>

#define GLIMMER_API __attribute__((visibility("default")))

#pragma GCC visibility push(default)

// Command numbers of PostCommand / SendCommand. Numbers outside 0..11, and 3,
// are accepted and do nothing. To add a command: give it the next number,
// document its data blocks here and add its handler to the renderer's
// dispatcher.
enum RendererCommandType : int32_t {
    RENDERER_CMD_INIT = 0,           // data1: RendererInitInfo, copied (whole record)
    RENDERER_CMD_DESTROY = 1,        // no data: the frame timer and the scene objects go
    RENDERER_CMD_SET_MODE = 2,       // data1: RendererModeInfo, copied (whole record)
    RENDERER_CMD_NONE_3 = 3,         // posted by the system menu; no action
    RENDERER_CMD_SET_RECT = 4,       // data1: RendererRect, copied: the parent area's size
    RENDERER_CMD_ENABLE = 5,         // data1 by value (length -1): 1 enables, anything else disables
    RENDERER_CMD_SHOW = 6,           // no data: show the window (now, when enabled)
    RENDERER_CMD_HIDE = 7,           // no data: hide the window
    RENDERER_CMD_SET_SONG_INFO = 8,  // data1: SongInfo* by value (length -1), kept alive by the
                                     // caller until the command has run; data2: title, UTF-16
                                     // with its terminating zero, length = its size in bytes
    RENDERER_CMD_DELETE_TIMER = 9,   // no data: queued records dropped, song cleared, frames stop
    RENDERER_CMD_CREATE_TIMER = 10,  // no data: frames start
    RENDERER_CMD_PAUSE = 11,         // no data: frames stop, the song stays
};
constexpr int32_t kRendererCommandCount = 12;

// Records ---------------------------------------------------------------------

// Realtime grade record, one per pitch evaluation (seven 32-bit words).
struct RealtimeGradeInfo {
    uint32_t playTime;      // song time of the evaluation, ms
    float pitch;            // sung pitch, 20 x log10(Hz), the scale of SongPitch
    int32_t sentenceIndex;  // sentence being graded
    float score;            // realtime score; -1.0 when the frame was not graded
    float sentenceScore;    // score of the current sentence so far
    int32_t delay;          // ms; 0 for the user's own singing
    uint32_t queuedAt;      // tick count when the facade queued it
};

// Grades of a finished sentence.
enum SentenceGrade : int32_t {
    SENTENCE_GRADE_MISS = 1,
    SENTENCE_GRADE_POOR = 2,
    SENTENCE_GRADE_GOOD = 3,
    SENTENCE_GRADE_GREAT = 4,
    SENTENCE_GRADE_PERFECT = 5,
};

// Sentence grade record, one per finished sentence (eight 32-bit words).
struct SentenceGradeInfo {
    int32_t sentenceIndex;
    float score;              // sentence score
    int32_t grade;            // SentenceGrade, 1 to 5
    float secondValue;        // second sentence value of the grading engine
    int32_t delay;            // ms
    uint32_t queuedAt;        // tick count when the facade queued it
    float evaluationValue;    // lyric score x 10 (0 to 1000; the layout's LyricEval Min is in it); -1.0 when none
    int32_t evaluationState;  // the lyric evaluation's grade of the sentence, 1 (best) to 6; 2, 3, 5, 6 announced
};

// One pitch segment of a sentence.
struct SongPitch {
    uint32_t start;  // ms of song time
    uint32_t end;    // ms
    float pitch;     // 20 x log10(Hz)
};

// One word of a sentence.
struct SongWord {
    uint32_t start;        // ms
    uint32_t end;          // ms: start of the next word, the sentence end for the last
    const char16_t* text;  // zero-terminated UTF-16, or null; an address (pointer-sized)
    int32_t textLength;    // characters without the terminator; 0: no text
};

// One sentence (lyric line). A null array means none, whatever its count.
struct SongSentence {
    uint32_t start;   // ms
    uint32_t end;     // ms
    SongWord* words;  // array of wordCount, or null; an address (pointer-sized)
    int32_t wordCount;
    SongPitch* pitches;  // array of pitchCount, or null; an address (pointer-sized)
    int32_t pitchCount;
};

// One song: timing, pitch range, sentences. A record whose sentence array is
// null or whose count is 0 or less has no song; receivers refuse it.
struct SongInfo {
    float pitch_max;          // highest pitch of the song, 20 x log10(Hz)
    float pitch_min;          // lowest pitch
    uint32_t start;           // ms at which singing begins
    uint32_t end;             // ms at which it ends
    uint32_t value;           // the song's length in whole seconds
    SongSentence* sentences;  // array of count, or null; an address (pointer-sized)
    int32_t count;            // number of sentences
};

// The record of RENDERER_CMD_INIT, as the host fills it (zero-filled first).
struct RendererInitInfo {
    char baseFolder[512];    // code page 936, ends with a separator; holds renderer.imageset
    char effectFolder[512];  // ends with a separator (not read by the renderer)
    char configFolder[512];  // ends with a separator; holds the four layout files
    void* mainWindow;        // the host's main window (not read); a handle (pointer-sized)
    uint8_t reserved[16];
    int32_t mode;     // 1: game mode; anything else: KTV mode
    uint8_t desktop;  // nonzero: the desktop variant of the layout
};

// The record of RENDERER_CMD_SET_MODE.
// The main window's handle is pointer-sized (4 bytes at 512 in the host's
// 32-bit layout).
struct RendererModeInfo {
    char configFolder[512];  // code page 936, ends with a separator
    void* mainWindow;        // not read by the renderer
    int32_t mode;            // 1: game mode; anything else: KTV mode
    uint8_t desktop;         // nonzero: the desktop variant of the layout
};

// The block of RENDERER_CMD_SET_RECT: only width and height are read, the size
// of the parent area inside which the window is anchored.
struct RendererRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The interface --------------------------------------------------------------

// All five operations may be called from any thread, concurrently; they hand
// work to the render thread through locked queues and return without waiting,
// except SendCommand, which must not be called on the render thread. The
// object is destroyed only by DestroyRenderer.
//
// Data blocks, for data1/len1 and data2/len2 each: len > 0 with a non-null
// pointer copies len bytes before the call returns; len < 0 carries the
// pointer's value itself, uncopied; len = 0 carries null.
class IRenderer {
public:
    virtual void PostCommand(int32_t type, const void* data1, int32_t len1, const void* data2,
                             int32_t len2) = 0;  // 0
    // As PostCommand, then blocks until the render thread has run the command:
    // true. False when called on the render thread, or when the render thread
    // has ended or ends before running it.
    virtual bool SendCommand(int32_t type, const void* data1, int32_t len1, const void* data2,
                             int32_t len2) = 0;  // 1
    // Copies the record into a pooled slot; dropped silently when the pool is empty.
    virtual void PushRealtimeGrade(const RealtimeGradeInfo* record) = 0;  // 2
    virtual void PushSentenceGrade(const SentenceGradeInfo* record) = 0;  // 3
    virtual void PushValue(const int32_t* value) = 0;                     // 4

protected:
    ~IRenderer() = default;
};

// Exports of the renderer library, looked up by name.
typedef IRenderer* (*CreateRendererFn)(void* parent);  // "CreateRenderer"
typedef void (*DestroyRendererFn)();                   // "DestroyRenderer"

#pragma GCC visibility pop

// Layouts: sizes and offsets in a 32-bit process, and here.
namespace renderer_layout {
constexpr size_t kPtr = sizeof(void*);
// With 4-byte pointers every record below has the size and offsets first laid
// out; with 8-byte pointers each address field is aligned to 8.
constexpr size_t wide(size_t narrowOffset, size_t widened) { return kPtr == 4 ? narrowOffset : widened; }
}  // namespace renderer_layout

static_assert(sizeof(RealtimeGradeInfo) == 28, "RealtimeGradeInfo is seven words");
static_assert(offsetof(RealtimeGradeInfo, playTime) == 0 && offsetof(RealtimeGradeInfo, pitch) == 4 &&
                  offsetof(RealtimeGradeInfo, queuedAt) == 24,
              "RealtimeGradeInfo layout");
static_assert(sizeof(SentenceGradeInfo) == 32, "SentenceGradeInfo is eight words");
static_assert(offsetof(SentenceGradeInfo, score) == 4 && offsetof(SentenceGradeInfo, grade) == 8 &&
                  offsetof(SentenceGradeInfo, evaluationValue) == 24 &&
                  offsetof(SentenceGradeInfo, evaluationState) == 28,
              "SentenceGradeInfo layout");
static_assert(sizeof(SongPitch) == 12 && offsetof(SongPitch, pitch) == 8, "SongPitch layout");
static_assert(sizeof(SongWord) == renderer_layout::wide(16, 24) && offsetof(SongWord, text) == 8 &&
                  offsetof(SongWord, textLength) == renderer_layout::wide(12, 16),
              "SongWord layout");
static_assert(sizeof(SongSentence) == renderer_layout::wide(24, 40) && offsetof(SongSentence, words) == 8 &&
                  offsetof(SongSentence, wordCount) == renderer_layout::wide(12, 16) &&
                  offsetof(SongSentence, pitches) == renderer_layout::wide(16, 24) &&
                  offsetof(SongSentence, pitchCount) == renderer_layout::wide(20, 32),
              "SongSentence layout");
static_assert(sizeof(SongInfo) == renderer_layout::wide(28, 40) && offsetof(SongInfo, pitch_min) == 4 &&
                  offsetof(SongInfo, start) == 8 && offsetof(SongInfo, end) == 12 &&
                  offsetof(SongInfo, value) == 16 &&
                  offsetof(SongInfo, sentences) == renderer_layout::wide(20, 24) &&
                  offsetof(SongInfo, count) == renderer_layout::wide(24, 32),
              "SongInfo layout");
static_assert(offsetof(RendererInitInfo, effectFolder) == 512 &&
                  offsetof(RendererInitInfo, configFolder) == 1024 &&
                  offsetof(RendererInitInfo, mainWindow) == 1536 &&
                  offsetof(RendererInitInfo, reserved) == 1536 + renderer_layout::kPtr &&
                  offsetof(RendererInitInfo, mode) == 1552 + renderer_layout::kPtr &&
                  offsetof(RendererInitInfo, desktop) == 1556 + renderer_layout::kPtr &&
                  sizeof(RendererInitInfo) == 1560 + renderer_layout::kPtr,
              "RendererInitInfo layout (1564 bytes with a 32-bit handle)");
static_assert(sizeof(RendererModeInfo) == renderer_layout::wide(524, 528) &&
                  offsetof(RendererModeInfo, mainWindow) == 512 &&
                  offsetof(RendererModeInfo, mode) == renderer_layout::wide(516, 520) &&
                  offsetof(RendererModeInfo, desktop) == renderer_layout::wide(520, 524),
              "RendererModeInfo layout");
static_assert(sizeof(RendererRect) == 16 && offsetof(RendererRect, height) == 12, "RendererRect layout");
