/*
 * Keeps a set of mixer cards in memory, built from text and then read and changed under one mutex.
 * The text is split into lines and words and parsed into a State, which is handed to a mixer only
 * if the whole text parses. Handles made by share() point at the same State, so a change through
 * one is seen by the others. Changes to values, selections and defaults queue an event under the
 * lock, and waitEvents() hands the queue over. Cards and lines stay fixed once parsed.
 */
#include "platform/audio/FixtureMixer.h"
#include "platform/audio/ProgramText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

namespace plat::audio {

struct FixtureMixer::State {
    struct Line {
        MixerLine info;
        std::vector<long> volume;
        std::vector<bool> muted;
        // Makes getVolume() and getMute() fail, and getDb() through getVolume(); the setters do
        // not look at it.
        bool failReads = false;
    };
    struct Card {
        std::string name;
        std::vector<Line> lines;
        std::vector<std::string> items;
        int selected = -1;
    };

    std::mutex m;
    std::condition_variable cv;
    std::vector<Card> cards;
    // Card numbers, playback at 0 and capture at 1; -1 means no default.
    int defaults[2] = {-1, -1};
    std::deque<MixerEvent> events;
    // Remembers a wake() that comes while nobody waits, until the next waitEvents() clears it.
    bool woken = false;

    // The line, or null when the indices name none. Called with `m` held.
    Line* line(int card, int index) {
        if (card < 0 || card >= static_cast<int>(cards.size()))
            return nullptr;
        auto& lines = cards[static_cast<size_t>(card)].lines;
        if (index < 0 || index >= static_cast<int>(lines.size()))
            return nullptr;
        return &lines[static_cast<size_t>(index)];
    }
    void post(MixerEvent::Kind kind, int card, int line = -1) {
        events.push_back({kind, card, line});
        cv.notify_all();
    }
};

namespace {

using State = FixtureMixer::State;

// Splits a statement into words; a word in double quotes may hold blanks.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A '#' begins a comment only where a word could start; inside a word or quotes it is
        // kept, so Line#2 stays whole.
        if (line[i] == '#')
            break;
        std::string w;
        if (line[i] == '"') {
            // An unclosed quote takes the rest of the line. The quotes are dropped, and "" still
            // counts as a word, an empty one.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                end = line.size();
            w = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                w += line[i++];
        }
        out.push_back(w);
    }
    return out;
}

bool number(const std::string& text, long* out) {
    // Empty text has to be refused here: strtol would stop at once on the terminator, and the test
    // below would take it for a full parse.
    if (text.empty())
        return false;
    char* end = nullptr;
    *out = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// "<min>..<max>" with an optional ":<value>".
bool range(const std::string& text, long* lo, long* hi, long* value) {
    size_t dots = text.find("..");
    if (dots == std::string::npos)
        return false;
    size_t colon = text.find(':', dots);
    // For "0..31:20" dots is 1 and colon is 5, so `high` is the two characters at 3, "31", and the
    // value after the colon is 20.
    std::string high = text.substr(dots + 2, colon == std::string::npos ? std::string::npos : colon - dots - 2);
    if (!number(text.substr(0, dots), lo) || !number(high, hi))
        return false;
    *value = *hi;
    // With no colon the value stays at the upper end, so "0..31" starts at 31.
    return colon == std::string::npos || number(text.substr(colon + 1), value);
}

bool parseLine(const std::vector<std::string>& w, State::Line* line, std::string* why) {
    if (w.size() < 4) {
        *why = "a line needs a side, a kind and a name";
        return false;
    }
    MixerLine& info = line->info;
    if (w[1] == "playback")
        info.side = MixerSide::Playback;
    else if (w[1] == "capture")
        info.side = MixerSide::Capture;
    else {
        *why = "unknown side " + w[1];
        return false;
    }
    if (w[2] == "dest")
        info.kind = LineKind::Destination;
    else if (w[2] == "mic")
        info.kind = LineKind::Microphone;
    else if (w[2] == "other")
        info.kind = LineKind::Other;
    else {
        *why = "unknown kind " + w[2];
        return false;
    }
    info.name = programText(w[3]);
    long value = 0;
    bool muted = false;
    for (size_t i = 4; i < w.size(); ++i) {
        const std::string& opt = w[i];
        size_t eq = opt.find('=');
        std::string key = opt.substr(0, eq), val = eq == std::string::npos ? "" : opt.substr(eq + 1);
        long n = 0, unused = 0;
        // Each test joins the key with a check of its value, so a known key with a bad value falls
        // through to the last branch: "ch=9" is reported as a bad option, just like an unknown
        // key.
        if (key == "vol" && range(val, &info.volumeMin, &info.volumeMax, &value)) {
            info.hasVolume = true;
        } else if (key == "db" && range(val, &info.dbMin, &info.dbMax, &unused)) {
            info.hasDb = true;
        } else if (key == "mute" && (val == "on" || val == "off")) {
            info.hasMute = true;
            muted = val == "on";
        } else if (key == "ch" && number(val, &n) && n >= 1 && n <= 8) {
            info.channels = static_cast<int>(n);
        } else if (key == "item" && number(val, &n) && n >= 0) {
            info.selectorItem = static_cast<int>(n);
        } else {
            *why = "bad option " + opt;
            return false;
        }
    }
    // dbOf() and rawOf() map decibels through the raw range, so decibels alone would have nothing
    // to map to.
    if (info.hasDb && !info.hasVolume) {
        *why = "a dB range needs a raw range";
        return false;
    }
    // Done after the loop because the options come in any order: for "vol=0..31:20 ch=2" the
    // channel count is known only at the end, and both channels get 20.
    line->volume.assign(static_cast<size_t>(info.channels), value);
    line->muted.assign(static_cast<size_t>(info.channels), muted);
    return true;
}

// Statements apply in order, `line` and `selector` to the last card read. On failure `s` keeps
// what was read so far, so the caller has to discard it.
bool parse(const std::string& text, State* s, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int number_ = 0;
    while (std::getline(in, raw)) {
        ++number_;
        // The file is read in binary, so a CRLF ending leaves a carriage return here, which would
        // otherwise stick to the last word.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        auto w = words(raw);
        if (w.empty())
            continue;
        std::string why;
        if (w[0] == "card" && w.size() == 2) {
            s->cards.push_back({programText(w[1]), {}, {}, -1});
        } else if (w[0] == "line" && !s->cards.empty()) {
            State::Line line;
            if (parseLine(w, &line, &why))
                s->cards.back().lines.push_back(line);
        } else if (w[0] == "selector" && !s->cards.empty()) {
            auto& card = s->cards.back();
            for (size_t i = 1; i < w.size(); ++i) {
                long n = 0;
                if (w[i].rfind("selected=", 0) == 0 && number(w[i].substr(9), &n))
                    card.selected = static_cast<int>(n);
                else
                    card.items.push_back(programText(w[i]));
            }
        } else if (w[0] == "default" && w.size() == 3 && (w[1] == "playback" || w[1] == "capture")) {
            long n = 0;
            if (!number(w[2], &n))
                why = "bad card number";
            // The number is not checked against the cards, which may still follow further down;
            // defaultCard() turns a number past the last card into -1.
            s->defaults[w[1] == "capture" ? 1 : 0] = static_cast<int>(n);
        } else {
            // A line or selector before the first card also ends up here.
            why = "unknown statement";
        }
        if (!why.empty()) {
            if (error)
                *error = "line " + std::to_string(number_) + ": " + why;
            return false;
        }
    }
    return true;
}

// The dB value of a raw value, linear over the line's ranges.
long dbOf(const MixerLine& l, long raw) {
    if (l.volumeMax == l.volumeMin)
        return l.dbMin;
    // With raw 0..31 and dB -3100..0, raw 20 gives -3100 + 20 * 3100 / 31 = -1100, that is -11 dB.
    return l.dbMin + static_cast<long>(std::lround(static_cast<double>(raw - l.volumeMin) * (l.dbMax - l.dbMin) /
                                                   static_cast<double>(l.volumeMax - l.volumeMin)));
}

// The inverse of dbOf(), rounded to the nearest raw step: in the same ranges -1150 gives 19.5, so
// 20, which reads back as -1100. The result can lie outside the raw range; setVolume() clamps it.
long rawOf(const MixerLine& l, long db) {
    if (l.dbMax == l.dbMin)
        return l.volumeMax;
    double raw = l.volumeMin + static_cast<double>(db - l.dbMin) * (l.volumeMax - l.volumeMin) /
                                   static_cast<double>(l.dbMax - l.dbMin);
    return static_cast<long>(std::lround(raw));
}

// Channel -1 stands for all channels; the setters allow it, the getters do not, since they return
// one value.
bool channelOk(const State::Line& l, int channel, bool allowAll) {
    return (allowAll && channel == -1) || (channel >= 0 && channel < l.info.channels);
}

}  // namespace

std::unique_ptr<FixtureMixer> FixtureMixer::fromText(const std::string& text, std::string* error) {
    auto s = std::make_shared<State>();
    if (!parse(text, s.get(), error))
        return nullptr;
    return std::unique_ptr<FixtureMixer>(new FixtureMixer(s));
}

std::unique_ptr<FixtureMixer> FixtureMixer::fromFile(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error)
            *error = path + ": cannot be read";
        return nullptr;
    }
    std::ostringstream text;
    text << f.rdbuf();
    return fromText(text.str(), error);
}

std::unique_ptr<FixtureMixer> FixtureMixer::share() const {
    return std::unique_ptr<FixtureMixer>(new FixtureMixer(s_));
}

std::vector<MixerCard> FixtureMixer::cards() {
    std::lock_guard<std::mutex> g(s_->m);
    std::vector<MixerCard> out;
    for (const auto& c : s_->cards) {
        MixerCard card{c.name, {}, c.items};
        for (const auto& l : c.lines)
            card.lines.push_back(l.info);
        out.push_back(card);
    }
    return out;
}

int FixtureMixer::defaultCard(MixerSide side) {
    std::lock_guard<std::mutex> g(s_->m);
    int card = s_->defaults[side == MixerSide::Capture ? 1 : 0];
    return card < static_cast<int>(s_->cards.size()) ? card : -1;
}

bool FixtureMixer::getVolume(int card, int line, int channel, long* value) {
    std::lock_guard<std::mutex> g(s_->m);
    auto* l = s_->line(card, line);
    if (!l || !l->info.hasVolume || l->failReads || !channelOk(*l, channel, false))
        return false;
    *value = l->volume[static_cast<size_t>(channel)];
    return true;
}

// Values outside the range are clamped, not refused: 40 on a 0..31 line stores 31 and returns
// true. An event is posted even if nothing changed.
bool FixtureMixer::setVolume(int card, int line, int channel, long value) {
    std::lock_guard<std::mutex> g(s_->m);
    auto* l = s_->line(card, line);
    if (!l || !l->info.hasVolume || !channelOk(*l, channel, true))
        return false;
    // A sound card keeps its controls inside their range.
    value = std::max(l->info.volumeMin, std::min(l->info.volumeMax, value));
    for (int c = 0; c < l->info.channels; ++c)
        if (channel == -1 || channel == c)
            l->volume[static_cast<size_t>(c)] = value;
    s_->post(MixerEvent::Volume, card, line);
    return true;
}

// getVolume() does the checks and takes the lock itself, so it has to finish before the lock
// below; one thread must not lock a std::mutex twice.
bool FixtureMixer::getDb(int card, int line, int channel, long* centiDb) {
    long raw = 0;
    if (!getVolume(card, line, channel, &raw))
        return false;
    std::lock_guard<std::mutex> g(s_->m);
    auto* l = s_->line(card, line);
    if (!l->info.hasDb)
        return false;
    *centiDb = dbOf(l->info, raw);
    return true;
}

bool FixtureMixer::setDb(int card, int line, int channel, long centiDb) {
    long raw = 0;
    {
        std::lock_guard<std::mutex> g(s_->m);
        auto* l = s_->line(card, line);
        if (!l || !l->info.hasDb)
            return false;
        raw = rawOf(l->info, centiDb);
    }
    // Called after the block has released the lock, because setVolume() takes it again; it also
    // checks the channel, clamps and posts the Volume event.
    return setVolume(card, line, channel, raw);
}

bool FixtureMixer::getMute(int card, int line, int channel, bool* muted) {
    std::lock_guard<std::mutex> g(s_->m);
    auto* l = s_->line(card, line);
    if (!l || !l->info.hasMute || l->failReads || !channelOk(*l, channel, false))
        return false;
    *muted = l->muted[static_cast<size_t>(channel)];
    return true;
}

bool FixtureMixer::setMute(int card, int line, int channel, bool muted) {
    std::lock_guard<std::mutex> g(s_->m);
    auto* l = s_->line(card, line);
    if (!l || !l->info.hasMute || !channelOk(*l, channel, true))
        return false;
    for (int c = 0; c < l->info.channels; ++c)
        if (channel == -1 || channel == c)
            l->muted[static_cast<size_t>(c)] = muted;
    s_->post(MixerEvent::Mute, card, line);
    return true;
}

// Returns true with -1 when the card has items but none is selected; false is for a bad card or
// one without items.
bool FixtureMixer::getSelected(int card, int* item) {
    std::lock_guard<std::mutex> g(s_->m);
    if (card < 0 || card >= static_cast<int>(s_->cards.size()) ||
        s_->cards[static_cast<size_t>(card)].items.empty())
        return false;
    *item = s_->cards[static_cast<size_t>(card)].selected;
    return true;
}

bool FixtureMixer::setSelected(int card, int item) {
    std::lock_guard<std::mutex> g(s_->m);
    if (card < 0 || card >= static_cast<int>(s_->cards.size()))
        return false;
    auto& c = s_->cards[static_cast<size_t>(card)];
    if (item < 0 || item >= static_cast<int>(c.items.size()))
        return false;
    c.selected = item;
    s_->post(MixerEvent::Selector, card);
    return true;
}

bool FixtureMixer::waitEvents(int timeoutMs, std::vector<MixerEvent>* events) {
    std::unique_lock<std::mutex> g(s_->m);
    // Testing the queue and the flag, not just the signal, covers spurious wakeups and anything
    // posted before the wait began.
    auto ready = [&] { return !s_->events.empty() || s_->woken; };
    if (timeoutMs < 0)
        s_->cv.wait(g, ready);
    else
        s_->cv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
    // A wake() is used up even when events are returned with it. False means either a timeout or a
    // wake with nothing queued.
    s_->woken = false;
    if (s_->events.empty())
        return false;
    events->insert(events->end(), s_->events.begin(), s_->events.end());
    s_->events.clear();
    return true;
}

void FixtureMixer::wake() {
    std::lock_guard<std::mutex> g(s_->m);
    s_->woken = true;
    s_->cv.notify_all();
}

// The event carries the card but not the side, so a listener has to ask defaultCard() for both.
void FixtureMixer::setDefaultCard(MixerSide side, int card) {
    std::lock_guard<std::mutex> g(s_->m);
    s_->defaults[side == MixerSide::Capture ? 1 : 0] = card;
    s_->post(MixerEvent::DefaultCard, card);
}

int FixtureMixer::findLine(int card, MixerSide side, const std::string& name) {
    std::lock_guard<std::mutex> g(s_->m);
    if (card < 0 || card >= static_cast<int>(s_->cards.size()))
        return -1;
    const auto& lines = s_->cards[static_cast<size_t>(card)].lines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].info.side == side && lines[i].info.name == name)
            return static_cast<int>(i);
    return -1;
}

void FixtureMixer::failReads(int card, int line, bool fail) {
    std::lock_guard<std::mutex> g(s_->m);
    if (auto* l = s_->line(card, line))
        l->failReads = fail;
}

}  // namespace plat::audio
