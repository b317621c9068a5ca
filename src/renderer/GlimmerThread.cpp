/*
 * Carries the host's commands and grade records over to one render thread and draws the scene
 * there. post and send queue commands from the host's threads; runPass pops one at a time and
 * dispatch hands it to a handler. Grade records take queues of their own, which onTimer empties
 * one record per tick into current_, the state the scene objects draw from. syncLock_ guards only
 * the handshake of send (ended_, waiters_, doneSequence_); layout, song and scene have no lock
 * here and are touched by the render thread alone. attach must come before run, on that same
 * thread and with the GL context current.
 */
#include "renderer/GlimmerThread.h"

#include "renderer/Log.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace glimmer {

const char kImagesetFile[] = "renderer.imageset";
const char kGlyphFont[] = "WenQuanYi Micro Hei";
// Marks where the shown title ends: SetSongInfo drops this text and what follows it.
const char16_t kTitleCut[] = u"=●=";
namespace {
const char16_t kTitlePrefixText[] = u"歌曲:";
const char16_t kGlyphDigits[] = u"/:0123456789";
constexpr uint32_t kOpaque = 0xFF000000u;

// A float as an int32, truncated toward zero; values outside the range (and
// not-a-number) give `fallback`.
int32_t truncated(float v, int32_t fallback) {
    // Written as a negated range test so that not-a-number, which fails both comparisons, takes
    // the fallback too. The upper bound is 2^31, the first float past INT32_MAX; the lower bound
    // is exclusive, so -2^31 itself also gives the fallback.
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return fallback;
    return static_cast<int32_t>(v);
}

// A zero-terminated field of a fixed-size record, read within the field.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Sets GL state that later glClear calls use, so it needs a current context; callers test hasGl
// first. The alpha bits are forced on for the conversion: 0x00102030 becomes 0xFF102030.
void clearColour(uint32_t rgb) {
    ColourF c = colourFromArgb(rgb | kOpaque);
    glClearColor(c.r, c.g, c.b, 1.0f);
}

}  // namespace

// The glyph cache is made once here and refilled for each song, while the scene objects are made
// anew by each _init. The pointer is tested before use, so a factory that gives no cache leaves a
// thread that still runs.
GlimmerThread::GlimmerThread(SceneFactory& factory, FrameClock& clock, TextureLoader textures)
    : factory_(factory), clock_(clock), textures_(textures), imagesets_(textures) {
    glyphs_ = factory_.makeGlyphCache(*this);
}

// finish() wakes the senders still waiting, and each of them then needs syncLock_ and syncWake_
// once more to leave. Destroying these members before waiters_ reaches zero would pull them from
// under those threads.
GlimmerThread::~GlimmerThread() {
    finish();
    // Waiters of send() leave before the state they wait on goes.
    std::unique_lock<std::mutex> hold(syncLock_);
    syncWake_.wait(hold, [this] { return waiters_ == 0; });
}

// Host side ----------------------------------------------------------------

void GlimmerThread::post(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2) {
    RendererCommand command;
    if (command.assign(type, data1, len1, data2, len2))
        commands_.push(std::move(command));
    else
        log("command %d dropped: no memory for its data", type);
}

// Queues a command and blocks until the render thread has run it. Returns false when the command
// could not be copied, when the loop has ended, or when it ends before reaching the command; the
// caller can't assume any effect then.
bool GlimmerThread::send(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2) {
    // A send from the render thread would wait for a pass that only this thread can make, and so
    // would hang.
    if (renderThread_.load() == std::this_thread::get_id())
        return false;
    RendererCommand command;
    if (!command.assign(type, data1, len1, data2, len2))
        return false;
    command.synchronous = true;
    std::unique_lock<std::mutex> hold(syncLock_);
    if (ended_)
        return false;
    // Queued under the synchronisation lock, so that its wake-up cannot come
    // before the wait.
    uint64_t sequence = commands_.push(std::move(command));
    ++waiters_;
    // Commands leave the queue in sequence order, so a done number at or past this one means this
    // command has run, even when a later sender's command was finished before this thread woke.
    syncWake_.wait(hold, [&] { return doneSequence_ >= sequence || ended_; });
    bool ran = doneSequence_ >= sequence;
    --waiters_;
    // Wakes the destructor, which may be waiting for the last sender to leave.
    syncWake_.notify_all();
    return ran;
}

bool GlimmerThread::ended() const {
    std::lock_guard<std::mutex> hold(syncLock_);
    return ended_;
}

// May be called more than once. As ended_ changes under syncLock_, a sender either sees it before
// queueing or is already waiting and gets the wake-up; none can slip between the two and wait
// forever.
void GlimmerThread::finish() {
    std::lock_guard<std::mutex> hold(syncLock_);
    ended_ = true;
    syncWake_.notify_all();
}

// The loop --------------------------------------------------------------------

void GlimmerThread::attach(RenderSurface* surface) {
    // Recorded here as well as in run(), so that send can recognise the render thread from the
    // moment a surface is attached.
    renderThread_.store(std::this_thread::get_id());
    surface_ = surface;
    if (!surface_)
        return;
    width_.store(surface_->width());
    height_.store(surface_->height());
    // The viewport and projection are left to the first pass, which treats the starting size as it
    // does a later resize.
    resizePending_.store(true);
    if (surface_->hasGl()) {
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        clearColour(layout_.backColorWave);
    }
}

// Loops until running_ is cleared, by the host or by a closed window, and then tears down.
// finish() comes last: senders whose commands were left in the queue are released with false only
// after the scene is gone.
void GlimmerThread::run() {
    renderThread_.store(std::this_thread::get_id());
    while (running_.load())
        runPass();
    // What holds GL objects goes while the context is still current.
    timer_.reset();
    // Scene objects go before the imagesets, since they keep plain pointers to images found there,
    // as CGameWave does.
    destroyScene();
    glyphs_.reset();
    imagesets_.clear();
    finish();
}

void GlimmerThread::runPass() {
    const bool gl = surface_ && surface_->hasGl();
    if (surface_) {
        SurfaceEvents events;
        surface_->pollEvents(events);
        if (events.resized) {
            width_.store(events.width);
            height_.store(events.height);
            resizePending_.store(true);
        }
        if (events.lost)
            log("GlimmerThread: the window's X server is gone; the render thread ends");
        if (events.closed)
            running_.store(false);
    }
    // The flag is taken by exchange, so a resize noted after this point is kept for the next pass.
    if (resizePending_.exchange(false) && gl) {
        int32_t w = width_.load(), h = height_.load();
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts y = 0 at the window's top edge and -h at its bottom, with one unit to a pixel. In a
        // window 480 high, a point 100 pixels down lies at y = -100.
        glOrtho(0, w, -h, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    RendererCommand command;
    // One pass runs one command or ticks the timer, not both, so a run of queued commands holds
    // back frames until the queue is empty. A command of type -1 is not dispatched and lets the
    // timer tick, yet its sender is still answered below.
    bool taken = commands_.pop(command);
    if (taken && command.type != -1)
        dispatch(command);
    else if (timer_)
        timer_->tick();
    else
        // A 10 ms nap rather than a wait on the queue: a command waits at
        // most that long, and the pass still presents the window below.
        clock_.sleep(kIdleSleepMs);
    if (taken && command.synchronous) {
        std::lock_guard<std::mutex> hold(syncLock_);
        // Set after dispatch, so the effects of the command are complete when send returns.
        // Ignored or unknown commands are answered as well; true from send means the command was
        // taken, not that its handler succeeded.
        doneSequence_ = command.sequence;
        syncWake_.notify_all();
    }
    // Every pass presents, a pass with nothing drawn too: the window shows
    // what the last frame left, as the compositor expects of a GL window.
    if (surface_)
        surface_->swapBuffers();
}

// Dispatcher --------------------------------------------------------------------

void GlimmerThread::dispatch(const RendererCommand& c) {
    // Records are read only from a copy of their whole size.
    auto record = [&c](void* out, size_t size) {
        // A block longer than the record is accepted and its tail ignored. The copy into a local
        // also frees the handlers from any alignment of the queued bytes.
        if (!c.copied1() || c.len1 < 0 || static_cast<size_t>(c.len1) < size) {
            log("command %d ignored: its record is missing or short", c.type);
            return false;
        }
        std::memcpy(out, c.copied1(), size);
        return true;
    };
    switch (c.type) {
        case RENDERER_CMD_INIT: {
            RendererInitInfo info;
            if (record(&info, sizeof info))
                init(info);
            break;
        }
        case RENDERER_CMD_DESTROY: destroy(); break;
        case RENDERER_CMD_SET_MODE: {
            RendererModeInfo info;
            if (record(&info, sizeof info))
                setMode(info);
            break;
        }
        case RENDERER_CMD_SET_RECT: {
            RendererRect rect;
            if (record(&rect, sizeof rect))
                setRect(rect);
            break;
        }
        // The value travels in the pointer itself; nothing is read through it.
        case RENDERER_CMD_ENABLE: enable(reinterpret_cast<intptr_t>(c.data1)); break;
        case RENDERER_CMD_SHOW:
            // The wish to show is remembered while the renderer is disabled, and enable() acts on
            // it later. HIDE withdraws it, so that a later enable does not bring the window back.
            showPending_ = true;
            if (enabled_)
                show();
            break;
        case RENDERER_CMD_HIDE:
            showPending_ = false;
            hide();
            break;
        case RENDERER_CMD_SET_SONG_INFO: {
            // The song travels by address only (length -1), kept alive by the host.
            const SongInfo* song = c.len1 < 0 ? static_cast<const SongInfo*>(c.data1) : nullptr;
            // The title: whole code units of the copied block, up to its first zero.
            const char16_t* title = nullptr;
            size_t units = 0;
            std::u16string titleText;
            if (c.copied2()) {
                // An odd last byte is dropped: 5 bytes give 2 code units.
                size_t n = static_cast<size_t>(c.len2) / sizeof(char16_t);
                titleText.resize(n);
                std::memcpy(&titleText[0], c.copied2(), n * sizeof(char16_t));
                // c_str() is zero-terminated even when the block is not, so this search stays
                // within the string.
                titleText.resize(std::char_traits<char16_t>::length(titleText.c_str()));
                title = titleText.c_str();
                units = titleText.size();
            }
            SetSongInfo(title, units, song);
            resume();
            break;
        }
        case RENDERER_CMD_DELETE_TIMER: stopSong(); break;
        case RENDERER_CMD_CREATE_TIMER: resume(); break;
        case RENDERER_CMD_PAUSE: pause(); break;
        default:  // 3, and numbers outside 0..11
            break;
    }
}

// Handlers ----------------------------------------------------------------------

void GlimmerThread::init(const RendererInitInfo& info) {
    baseFolder_ = field(info.baseFolder, sizeof info.baseFolder);
    configFolder_ = field(info.configFolder, sizeof info.configFolder);
    mode_ = info.mode;
    desktop_ = info.desktop != 0;
    // On failure the old scene stays in place, though the folders, mode and desktop flag have
    // already been replaced.
    if (!loadLayout(configFolder_.c_str(), mode_, desktop_, layout_)) {
        log("init renderer error.");
        return;
    }
    _init();
    if (surface_ && surface_->hasGl())
        clearColour(layout_.backColorWave);
    // A timer already running keeps its old rate unless told; one made later reads the rate in
    // _processCreateTimer.
    if (timer_)
        timer_->setRate(layout_.fps);
}

bool GlimmerThread::_init() {
    // The old objects must go before the imageset is loaded again, because they point into it. If
    // loading fails the scene stays empty, which the drawing code allows for by testing each
    // object.
    destroyScene();
    layout_.floating = desktop_;
    // Folder and file name are joined as they stand, so baseFolder_ has to end with its separator.
    std::string key = baseFolder_ + kImagesetFile;
    if (!imagesets_.loadImagesetFile(key.c_str()))
        return false;
    scene_.sentenceGrade = factory_.makeSentenceGrade(*this);
    scene_.sentenceScore = factory_.makeSentenceScore(*this);
    scene_.progressBar = factory_.makeProgressBar(*this);
    scene_.songTitle = factory_.makeSongTitle(*this);
    scene_.gameLyric = factory_.makeGameLyric(*this);
    scene_.gameWave = factory_.makeGameWave(*this);
    scene_.ktvLyric = factory_.makeKtvLyric(*this);
    scene_.ktvWave = factory_.makeKtvWave(*this);
    scene_.countdown = factory_.makeCountdown(*this);
    if (CountdownObject* c = scene_.countdown.get()) {
        c->dotCount = kCountdownDots;
        c->duration = kCountdownSeconds;
        c->interval = kCountdownInterval;
        c->gap = kCountdownGap;
        // -1 is the mark of a countdown that is not running; updateScene compares against exactly
        // this value.
        c->remaining = -1.0f;
    }
    const Rect& w = layout_.windowRect;
    if (surface_)
        surface_->setGeometry(w.x1, w.y1, w.width(), w.height());
    log("exit GlimmerThread::_init return true");
    return true;
}

void GlimmerThread::destroyScene() {
    scene_.sentenceGrade.reset();
    scene_.sentenceScore.reset();
    scene_.progressBar.reset();
    scene_.songTitle.reset();
    scene_.gameWave.reset();
    scene_.gameLyric.reset();
    scene_.ktvWave.reset();
    scene_.ktvLyric.reset();
    scene_.countdown.reset();
}

void GlimmerThread::destroy() {
    timer_.reset();
    destroyScene();
}

void GlimmerThread::setMode(const RendererModeInfo& info) {
    bool desktop = info.desktop != 0;
    if (info.mode == mode_ && desktop == layout_.floating)
        return;
    std::string folder = field(info.configFolder, sizeof info.configFolder);
    loadLayout(folder.c_str(), info.mode, desktop, layout_);
    // The newly read layout brings its own lyric scale, so the scale has to be fitted to the
    // current song again.
    if (info.mode == 1)
        layout_.lyricScale = _getFontScale(song_.song);
    mode_ = info.mode;
    layout_.floating = desktop;
    resetLyrics();
}

// Derives the window's place from its configured rectangle, the anchors and a W by H area. One
// anchored side moves the window and keeps its size; two opposite sides fix the start and stretch
// it between the margins. With W = 1920, a right margin of 10 and a width of 300, a right anchor
// alone gives x = 1610; adding a left anchor with margin 20 gives x = 20 and width 1890.
// Rectangles include their last pixel, hence the + 1.
GlimmerThread::Placement GlimmerThread::place(const RendererConfig& l, int32_t W, int32_t H) {
    const Rect& r = l.windowRect;
    // In 64 bits: sizes and margins are the host's and the file's.
    int64_t x = r.x1, y = r.y1, w = int64_t(r.x2) - r.x1 + 1, h = int64_t(r.y2) - r.y1 + 1;
    const int32_t a = l.anchorType;
    if (a & ANCHOR_LEFT)
        x = l.leftMargin;
    if (a & ANCHOR_TOP)
        y = l.topMargin;
    if ((a & ANCHOR_TOP) && (a & ANCHOR_BOTTOM))
        h = int64_t(H) - l.bottomMargin - l.topMargin;
    if ((a & ANCHOR_LEFT) && (a & ANCHOR_RIGHT))
        w = int64_t(W) - l.rightMargin - l.leftMargin;
    // Uses w, so it relies on the width being settled above; the same holds for h and the bottom
    // anchor.
    if ((a & ANCHOR_RIGHT) && !(a & ANCHOR_LEFT))
        x = int64_t(W) - l.rightMargin - w;
    if ((a & ANCHOR_BOTTOM) && !(a & ANCHOR_TOP))
        y = int64_t(H) - l.bottomMargin - h;
    auto clamp = [](int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
    return Placement{clamp(x), clamp(y), clamp(w), clamp(h)};
}

void GlimmerThread::setRect(const RendererRect& rect) {
    Placement p = place(layout_, rect.width, rect.height);
    if (surface_)
        surface_->setGeometry(p.x, p.y, p.width, p.height);
}

void GlimmerThread::enable(intptr_t value) {
    // Only the value 1 enables; any other number disables and hides. Enabling with no show pending
    // hides the window too.
    enabled_ = value == 1;
    if (enabled_ && showPending_)
        show();
    else
        hide();
}

void GlimmerThread::show() {
    log("enter GlimmerThread::Show");
    if (surface_)
        surface_->show();
    log("exit GlimmerThread::Show");
}

void GlimmerThread::hide() {
    log("enter GlimmerThread::Hide");
    clearFrame();
    if (surface_)
        surface_->hide();
    log("exit GlimmerThread::Hide");
}

void GlimmerThread::SetSongInfo(const char16_t* title, size_t titleUnits, const SongInfo* song) {
    log("enter GlimmerThread::SetSongInfo");
    ClearSongInfo();
    log("GlimmerThread::SetSongInfo 1");
    title_.clear();
    if (title) {
        title_ = kTitlePrefixText;
        title_.append(title, titleUnits);
        // The search runs over the prefixed text, so the prefix stays when the marker opens the
        // title. "Song=●=Singer" leaves the prefix and "Song".
        size_t cut = title_.find(kTitleCut);
        if (cut != std::u16string::npos)
            title_.resize(cut);
    }
    // A copy that failed leaves no song to show.
    if (!_SongInfoCopy(&song_.song, song)) {
        log("GlimmerThread::SetSongInfo return false");
        return;
    }
    _setSongInfo();
    log("GlimmerThread::SetSongInfo return true");
}

void GlimmerThread::_setSongInfo() {
    log("GlimmerThread::_setSongInfo 0");
    // Read afresh for each song because _getFontScale only ever lowers the scale: starting from
    // the last song's fitted value would keep a later, roomier song small.
    loadLayout(configFolder_.c_str(), mode_, desktop_, layout_);
    log("GlimmerThread::_setSongInfo 1");
    std::u16string characters = title_;
    characters += kGlyphDigits;
    distinctCharacters(song_.song, characters);
    log("GlimmerThread::_setSongInfo 2");
    // Must come before _getFontScale, which measures words with this cache. The set holds the
    // title, the digits and the song's own characters.
    if (glyphs_)
        glyphs_->load(layout_.textColor | kOpaque, characters, kGlyphFont, layout_.glowColor | kOpaque);
    log("GlimmerThread::_setSongInfo 3");
    if (mode_ == 1)
        layout_.lyricScale = _getFontScale(song_.song);
    logRawf("CGDIRenderImpl::SetSongInfo m_SongInfo.pitch_max=[%f] m_SongInfo.pitch_min=[%f].\n",
            static_cast<double>(song_.song.pitch_max), static_cast<double>(song_.song.pitch_min));
    currentSentence_ = 0;
    songLoaded_ = true;
    log("GlimmerThread::_setSongInfo 4");
}

void GlimmerThread::ClearSongInfo() {
    log("GlimmerThread::ClearSongInfo 0");
    clearSongCopy(song_.song);
    log("GlimmerThread::ClearSongInfo 1");
    title_.clear();
    currentSentence_ = -1;
    current_ = RealtimeGradeInfo{};
    freshRecord_ = false;
    // Until the next record arrives there is no song time, and updateScene draws nothing.
    haveTime_ = false;
    resetLyrics();
    log("GlimmerThread::ClearSongInfo 2");
}

void GlimmerThread::resetLyrics() {
    for (LyricObject* o :
         {scene_.ktvLyric.get(), scene_.ktvWave.get(), scene_.gameLyric.get(), scene_.gameWave.get()})
        if (o)
            o->reset();
}

// Reached from command handlers, which runPass does not run during a tick, so the timer is not
// freed beneath its own onTimer call.
void GlimmerThread::deleteTimer() {
    if (!timer_)
        return;
    timer_.reset();
    logRaw("GlimmerThread::onTimer - Delete Timer.\r\n");
}

// Drops queued records along with the song, so that none of them is applied to the next one.
// pause() keeps both, and resume() can carry on from them.
void GlimmerThread::stopSong() {
    realtime_.drain();
    sentence_.drain();
    value_.drain();
    ClearSongInfo();
    paused_ = true;
    deleteTimer();
}

void GlimmerThread::pause() {
    paused_ = true;
    deleteTimer();
}

void GlimmerThread::resume() {
    paused_ = false;
    // A running timer is kept, so resuming twice neither restarts it nor makes a second one.
    if (!timer_)
        _processCreateTimer();
}

void GlimmerThread::_processCreateTimer() {
    timer_ = std::make_unique<FrameTimer>(clock_);
    timer_->setListener(this);
    timer_->setRate(layout_.fps);
    logRaw("GlimmerThread::_processCreateTimer - Create Timer.\r\n");
}

// Finds one scale for the whole song, the smallest that any sentence calls for, starting from the
// layout's scale. A sentence of 4000 ms at 0.1 pixels per ms has room for 400 pixels; if its words
// measure 500 at scale 1, it asks for 0.8. Without a glyph cache the widths stay 0 and the scale
// is unchanged.
float GlimmerThread::_getFontScale(const SongInfo& song) {
    float result = layout_.lyricScale;
    if (!song.sentences)
        return result;
    for (int32_t i = 0; i < song.count; ++i) {
        const SongSentence& s = song.sentences[i];
        float room = std::trunc(static_cast<float>(s.end - s.start) * layout_.pixelsPerMs + 0.5f);
        int64_t width = 0;
        if (glyphs_ && s.words)
            for (int32_t w = 0; w < s.wordCount; ++w)
                width += glyphs_->measureWidth(s.words[w].text, textUnits(s.words[w]), 1.0f);
        if (static_cast<float>(width) > room) {
            result = std::min(result, room / static_cast<float>(width));
            // The floor keeps a crowded sentence legible, letting it run past
            // its room; the line is written for each such sentence, so the
            // log names how many were crowded.
            if (result < kMinFontScale) {
                result = kMinFontScale;
                logRaw("GlimmerThread::_getFontScale font_scale < 0.7f;\r\n");
            }
        }
    }
    return result;
}

// Frames --------------------------------------------------------------------------

void GlimmerThread::clearFrame() {
    if (!surface_ || !surface_->hasGl()) {
        batch_.clear();
        return;
    }
    // Clears first, then draws what has been queued since the last call. As onTimer calls this
    // before queueing its own frame, quads still in the batch at the end of one tick are drawn at
    // the start of the next.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    batch_.draw();
    batch_.clear();
}

void GlimmerThread::onTimer(int elapsedMs) {
    if (paused_) {
        clock_.sleep(kIdleSleepMs);
        return;
    }
    clearFrame();
    if (RealtimeGradeInfo* r = realtime_.pop()) {
        applyRecord(*r, elapsedMs);
        realtime_.release(r);
    }
    if (SentenceGradeInfo* s = sentence_.pop()) {
        gradeSentence(*s);
        sentence_.release(s);
    }
    if (int32_t* v = value_.pop())
        value_.release(v);
    updateScene(elapsedMs);
}

// Takes a record as the current state but prefers the predicted time when the two are close, so
// that small jitter in the host's clock does not make the scroll jump. From 1000 with 16 ms
// elapsed the prediction is 1016; a record at 1010 is off by 6 and, with adjustMs above 6, 1016
// stays. A record at 5000 is off by 3984 and, past adjustMs, its own time is used.
void GlimmerThread::applyRecord(const RealtimeGradeInfo& record, int elapsedMs) {
    freshRecord_ = true;
    if (!haveTime_) {
        haveTime_ = true;
        current_ = record;
    } else {
        uint32_t predicted = current_.playTime + static_cast<uint32_t>(elapsedMs);
        current_ = record;
        if (songLoaded_) {
            // The unsigned difference is read as signed, so a record ahead of the prediction gives
            // a small negative number, not a huge one. Widening to 64 bits keeps the negation
            // below from overflowing.
            int64_t off = static_cast<int32_t>(predicted - record.playTime);
            if ((off < 0 ? -off : off) < layout_.adjustMs)
                current_.playTime = predicted;
            else
                logRaw("_getCurTime error.\r\n");
        }
    }
    drawLyricAndWave();
}

void GlimmerThread::drawLyricAndWave() {
    LyricObject *lyric = nullptr, *wave = nullptr;
    // Modes other than 0 and 1 draw neither object. The lyric is queued before the wave.
    if (mode_ == 1) {
        lyric = scene_.gameLyric.get();
        wave = scene_.gameWave.get();
    } else if (mode_ == 0) {
        lyric = scene_.ktvLyric.get();
        wave = scene_.ktvWave.get();
    }
    for (LyricObject* o : {lyric, wave}) {
        if (o) {
            o->update(current_.playTime);
            o->draw(&current_);
        }
    }
}

void GlimmerThread::gradeSentence(const SentenceGradeInfo& r) {
    if (SentenceScoreObject* score = scene_.sentenceScore.get()) {
        // Truncates: 875 gives 87. A score that does not fit gives -1, which is stored but does
        // not start the animation.
        score->value = truncated(r.score / 10.0f, -1);
        if (score->value >= 0)
            score->start();
    }
    SentenceGradeObject* grade = scene_.sentenceGrade.get();
    if (grade) {
        grade->grade = r.grade;
        grade->start();
    }
    // A sentence without a lyric score (-1) is not one sung below it.
    const bool below = r.evaluationValue >= 0.0f && r.evaluationValue < layout_.lyricEvalMin;
    if (below != lastBelowMin_) {
        lastBelowMin_ = below;
        belowMinCount_ = 0;
    }
    // Counts sentences in a row on the same side of the minimum. With a counter of 3, the third
    // low one in a row raises the warning and the count starts over, so the next warning comes at
    // the sixth. One good sentence in between restarts it.
    ++belowMinCount_;
    bool warning = false;
    if (belowMinCount_ >= layout_.lyricEvalCounter) {
        warning = below;
        belowMinCount_ = 0;
        lastBelowMin_ = false;
    }
    if (grade)
        grade->warning = warning;
    if (r.evaluationState != lastState_) {
        lastState_ = r.evaluationState;
        stateCount_ = 0;
    }
    ++stateCount_;
    // A state must repeat evalStateCounter times in a row to be announced. Setting lastState_ to
    // -1 then makes the next sentence begin a new run, even with the same state.
    if (stateCount_ >= layout_.evalStateCounter) {
        if (grade && (lastState_ == 2 || lastState_ == 3 || lastState_ == 5 || lastState_ == 6))
            grade->announcedState = lastState_;
        stateCount_ = 0;
        lastState_ = -1;
    } else if (grade) {
        grade->announcedState = -1;
    }
}

void GlimmerThread::updateScene(int elapsedMs) {
    if (!haveTime_)
        return;
    if (songLoaded_) {
        // A tick that applied a record has already set the time and drawn in applyRecord;
        // advancing here as well would count the elapsed time twice. Ticks without a record move
        // the song on by themselves, keeping the scroll smooth between records.
        if (freshRecord_) {
            freshRecord_ = false;
        } else {
            current_.playTime += static_cast<uint32_t>(elapsedMs);
            drawLyricAndWave();
        }
    }
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f;
    const PanelSwitches& panel = layout_.panel;
    if (CountdownObject* c = scene_.countdown.get(); c && panel.countdown) {
        if (c->remaining != -1.0f) {
            c->update(seconds);
            c->draw();
        } else {
            // Unsigned on purpose of the range test: with the start at 10000 and the time at 12000
            // the difference wraps to 4294965296 and does not look like a short lead.
            uint32_t ahead = song_.song.start - current_.playTime;
            if (ahead >= 1 && ahead <= kCountdownLeadMs)
                c->reset();
        }
    }
    if (SongTitleObject* t = scene_.songTitle.get(); t && panel.tip)
        t->draw();
    if (SentenceScoreObject* s = scene_.sentenceScore.get(); s && panel.score) {
        s->update(seconds);
        s->draw();
    }
    if (SentenceGradeObject* g = scene_.sentenceGrade.get(); g && panel.scoreEffect) {
        g->update(seconds);
        g->draw();
    }
    if (ProgressBarObject* p = scene_.progressBar.get(); p && panel.progress)
        p->draw(current_.playTime / 1000, song_.song.value);
}

}  // namespace glimmer
