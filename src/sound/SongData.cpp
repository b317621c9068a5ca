/*
 * Turns a song's lyric items, pitch groups and sentence end times into two separate results.
 * PrepareLyricWords() checks the raw tables and builds a flat word list with note numbers and
 * seconds, which lyricWordsFrom() can cut to a later start. On the other path the CPjeGradeInfo
 * setters store words, pitch points and lines, and AvFtoInfo2SongInfo() then divides them among
 * sentences in a SongInfo tree of owned arrays. The setters therefore have to run before the
 * conversion, and SongInfoClear() releases its result. Both paths walk their input once, in the
 * order given, without sorting it.
 */
#include "SongData.h"

#include "Pinyin.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace sonmod {

namespace {

constexpr double kA4Hz = 440.0;
constexpr int kA4Note = 69;
constexpr double kMsPerSecond = 1000.0;
// A text whose first byte is below this is treated as an ASCII word and gets no pinyin.
constexpr unsigned char kFirstDoubleByte = 0x80;
// Leaves one byte of the field for the terminating zero.
constexpr int kMaxWordBytes = lyrisco::kWordTextChars - 1;
constexpr float kHighestHz = 1.0e6f;  // far above any sung note, well inside an int

// A note of the lyric sentence table: one pitch group with its lyric item.
struct LyricNote {
    int start = 0, end = 0;
    std::string text;
    bool asciiWord = false;
    std::string pinyin;
    struct Pair {
        int start, end;
        float pitch;  // Hz
    };
    std::vector<Pair> pairs;
};

void report(std::FILE* out, const char* text) {
    if (out)
        std::fputs(text, out);
}

// Clears the list as well, so that a failed preparation does not hand back part of a song.
bool fail(std::vector<LyricWordItem>& words, std::FILE* out, const char* text) {
    report(out, text);
    words.clear();
    return false;
}

// Changes only A to Z, whatever the locale, and leaves bytes of 0x80 and above alone.
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string itemText(const SongLyricItem& item) {
    if (!item.text || item.length <= 0)
        return std::string();
    // The text ends at its length or at a zero byte, whichever comes first, so it need not be
    // terminated.
    return std::string(item.text, strnlen(item.text, static_cast<size_t>(item.length)));
}

void copyField(char (&field)[lyrisco::kWordTextChars], const std::string& text) {
    std::memset(field, 0, sizeof field);
    // Copies at most one byte less than the field holds; the fill above then supplies the
    // terminator.
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// Moves a sentence's words to `words`, each marked with its place in it.
void appendSentence(std::vector<LyricWordItem>& sentence, std::vector<LyricWordItem>& words) {
    for (size_t i = 0; i < sentence.size(); ++i) {
        // The first place is tested before the last, so a sentence of one word is marked
        // kFirstWord.
        const int32_t position = i == 0                     ? lyrisco::kFirstWord
                                 : i + 1 == sentence.size() ? lyrisco::kLastWord
                                                            : lyrisco::kInnerWord;
        sentence[i].position = sentence[i].phraseMark = position;
        // The words are moved out, so the caller must clear or discard `sentence` afterwards.
        words.push_back(std::move(sentence[i]));
    }
}

}  // namespace

// Pitch on a logarithmic scale: 440 Hz gives about 52.87, and an octave adds about 6.02. The
// frequency must be above zero.
float pitchUnit(float hz) { return static_cast<float>(20.0 * std::log10(static_cast<double>(hz))); }

float pitchUnitOfSemitones(float semitones) {
    // Written as a negation so that NaN also ends here and gives 0.
    if (!(semitones > 0.0f))
        return 0.0f;
    // Goes through Hz to end on the same scale as pitchUnit(): semitone 69 is 440 Hz, hence about
    // 52.87.
    const double hz = kA4Hz * std::exp2((static_cast<double>(semitones) - kA4Note) / 12.0);
    return static_cast<float>(20.0 * std::log10(hz));
}

int32_t noteNumberOfHz(float hz) {
    // Rounds to the nearest semitone with 440 Hz as 69, so 261.63 Hz gives 60. The caller must
    // keep `hz` positive and bounded, or the logarithm has no result that fits the integer.
    return static_cast<int32_t>(std::lround(kA4Note + 12.0 * std::log2(static_cast<double>(hz) / kA4Hz)));
}

std::vector<LyricWordItem> lyricWordsFrom(const std::vector<LyricWordItem>& words, int fromMs) {
    if (fromMs <= 0)
        return words;
    // Note times are in seconds, so the start is converted once before comparing.
    const double from = fromMs / kMsPerSecond;
    std::vector<LyricWordItem> out;
    std::vector<LyricWordItem> sentence;
    // Places are marked anew when a sentence closes, because the word that used to be first may
    // have been left out. Closing an empty sentence adds nothing.
    auto close = [&] {
        appendSentence(sentence, out);
        sentence.clear();
    };
    for (const LyricWordItem& w : words) {
        const bool opens = w.position == lyrisco::kFirstWord || w.position == lyrisco::kOnlyWord;
        // This comes before the skip below, so a sentence whose opening word is dropped is still
        // kept apart from the one before it.
        if (opens)
            close();
        // A word sung before the start is not heard; one without a note
        // goes with its sentence.
        if (!w.notes.empty() && w.notes.front().start < from)
            continue;
        LyricWordItem shifted = w;
        for (LyricNoteItem& n : shifted.notes) {
            n.start -= from;
            n.end -= from;
        }
        sentence.push_back(std::move(shifted));
    }
    // No opening word follows the last sentence, so it is closed here.
    close();
    return out;
}

bool PrepareLyricWords(const SongLyricItem* items, int itemCount, const SongPitchGroup* groups, int groupCount,
                       const int* lines, int lineCount, const char* songPath, std::vector<LyricWordItem>& words,
                       std::FILE* out) {
    words.clear();
    // Item i and group i describe the same word, so unequal counts leave no way to match them.
    if (itemCount != groupCount) {
        if (out)
            std::fprintf(out, "glpERROR: iDatSongPitchLength[%d] != iDatOneLyricLength[%d] !!!\r\n %s", groupCount,
                         itemCount, songPath ? songPath : "");
        return false;
    }
    if (groupCount <= 0 || !items || !groups || lineCount <= 0 || !lines)
        return false;

    // Each sentence takes the groups that end at or before its line.
    std::vector<std::vector<LyricNote>> sentences;
    // Runs on across the sentences, so each group is used at most once; groups that end after the
    // last line are left out.
    int next = 0;
    for (int s = 0; s < lineCount; ++s) {
        std::vector<LyricNote> notes;
        while (next < groupCount) {
            const SongPitchGroup& g = groups[next];
            // Points come in pairs, the start and the end of a note. A positive even count makes
            // the last point and every `m + 1` below valid.
            if (g.count <= 0 || !g.points || g.count % 2 != 0)
                return fail(words, out, "ERROR: pitch group size invalid!!!\r\n");
            // The group's end decides: with lines at 5000 and 9000, a group from 4800 to 5200
            // belongs to the second sentence.
            if (g.points[g.count - 1].time > lines[s])
                break;
            LyricNote note;
            note.start = g.points[0].time;
            note.end = g.points[g.count - 1].time;
            note.text = itemText(items[next]);
            if (!note.text.empty() && static_cast<unsigned char>(note.text[0]) >= kFirstDoubleByte)
                note.pinyin = ToPinyin(ToSimplifiedChinese(note.text), {false, true, true, false});
            else
                note.asciiWord = true;
            for (int m = 0; m + 1 < g.count; m += 2) {
                // Both points of a pair must carry exactly the same pitch, since only the first
                // one is stored.
                if (g.points[m].pitch != g.points[m + 1].pitch)
                    return fail(words, out, "ERROR: pitch value not invalid!!!\r\n");
                note.pairs.push_back({g.points[m].time, g.points[m + 1].time, g.points[m].pitch});
            }
            notes.push_back(std::move(note));
            ++next;
        }
        sentences.push_back(std::move(notes));
    }

    // Starts only once every group taken has passed the checks.
    for (const auto& notes : sentences) {
        std::vector<LyricWordItem> sentence;
        for (const LyricNote& note : notes) {
            // A text too long for the field drops the whole word, as cutting it could split a
            // double-byte character.
            if (note.text.empty() || note.text.size() > static_cast<size_t>(kMaxWordBytes))
                continue;
            LyricWordItem w{};
            w.evaluate = 1;
            copyField(w.text, note.text);
            bool ascii = note.asciiWord;
            if (!ascii) {
                if (note.pinyin.size() >= static_cast<size_t>(lyrisco::kWordTextChars))
                    continue;
                // Without pinyin the word is kept but, like an ASCII word, not evaluated.
                if (note.pinyin.empty())
                    ascii = true;
                else
                    copyField(w.pinyin, lowered(note.pinyin));
            }
            w.evaluate = ascii ? 0 : 1;
            w.skip = 0;
            // A pitch of 0 Hz or less (or beyond any note) has no note.
            const float hz = note.pairs.empty() ? 0.0f : note.pairs[0].pitch;
            // Only the first pair becomes a note, even when the group has more. NaN fails both
            // comparisons, and the upper limit keeps the note number small.
            if (hz >= 1.0f && hz < kHighestHz) {
                const LyricNote::Pair& p = note.pairs[0];
                LyricNoteItem n{};
                // Dividing by a double keeps the fraction: 1500 ms becomes 1.5 s.
                n.start = static_cast<unsigned>(p.start) / kMsPerSecond;
                n.end = static_cast<unsigned>(p.end) / kMsPerSecond;
                n.note = noteNumberOfHz(hz);
                n.evaluate = w.evaluate;
                w.notes.push_back(n);
            }
            sentence.push_back(std::move(w));
        }
        appendSentence(sentence, words);
    }
    // False also when every word was skipped, although no message is written then.
    return !words.empty();
}

void CPjeGradeInfo::SetAvSongLyric(const SongLyricItem* items, int count) {
    words_.clear();
    for (int i = 0; items && i < count; ++i) {
        const std::string text = itemText(items[i]);
        Word w{items[i].time, {}};
        // A text that cannot be converted becomes empty but the word stays, because its time still
        // ends the word before it.
        if (!plat::toUtf16(text.data(), text.size(), plat::CodePage::Cp936, w.text))
            w.text.clear();
        words_.push_back(std::move(w));
    }
}

void CPjeGradeInfo::SetAvSongPitch(const SongPitchGroup* groups, int count) {
    pitchGroups_.clear();
    for (int i = 0; groups && i < count; ++i) {
        std::vector<Point> points;
        for (int k = 0; groups[i].points && k < groups[i].count; ++k) {
            const SongPitchPoint& p = groups[i].points[k];
            // A point without a usable pitch is kept at 0, so that the start and end points still
            // pair up.
            Point c{p.time, 0.0f};
            if (p.pitch > 0.0f && std::isfinite(p.pitch)) {  // no logarithm of what is not a pitch
                c.pitch = pitchUnit(p.pitch);
                pitchMax_ = std::max(pitchMax_, c.pitch);
                pitchMin_ = std::min(pitchMin_, c.pitch);
            }
            points.push_back(c);
        }
        pitchGroups_.push_back(std::move(points));
    }
    // Reads only the outer points of the first and last groups, so it relies on groups in time
    // order; an empty outer group gives 0.
    firstPitchTime_ =
        !pitchGroups_.empty() && !pitchGroups_.front().empty() ? pitchGroups_.front().front().time : 0;
    lastPitchTime_ = !pitchGroups_.empty() && !pitchGroups_.back().empty() ? pitchGroups_.back().back().time : 0;
}

void CPjeGradeInfo::SetAvSongSentenceLine(const int* lines, int count) {
    sentenceLines_.clear();
    for (int i = 0; lines && i < count; ++i)
        sentenceLines_.push_back(lines[i]);
}

bool AvFtoInfo2SongInfo(SongInfo* out, const CPjeGradeInfo* info) {
    if (!out || !info)
        return false;
    // Frees what `out` already holds, so it must be either a zeroed SongInfo or the result of an
    // earlier call, not uninitialised memory.
    SongInfoClear(out);
    out->pitch_max = info->pitchMax_;
    out->pitch_min = info->pitchMin_;
    out->start = static_cast<uint32_t>(info->firstPitchTime_);
    out->end = static_cast<uint32_t>(info->lastPitchTime_);
    out->value = static_cast<uint32_t>(info->duration_);
    const size_t count = info->sentenceLines_.size();
    if (count == 0)
        return true;
    // The trailing parentheses zero the array. A return on a later failed allocation then leaves
    // null pointers and zero counts, which SongInfoClear() can walk.
    out->sentences = new (std::nothrow) SongSentence[count]();
    if (!out->sentences)
        return false;
    out->count = static_cast<int32_t>(count);

    const auto& words = info->words_;
    const auto& groups = info->pitchGroups_;
    // These cursors are not reset between sentences: each one continues where the last stopped, so
    // the lines must ascend.
    size_t word = 0, group = 0, point = 0;
    bool noteOpen = false;
    int previousEnd = 0;
    std::vector<CPjeGradeInfo::Point> collected;
    for (size_t s = 0; s < count; ++s) {
        SongSentence& sentence = out->sentences[s];
        const int end = info->sentenceLines_[s];
        sentence.end = static_cast<uint32_t>(end);

        // Words: from the cursor while before the end.
        size_t taken = 0;
        // A word that starts exactly at the end belongs to the next sentence, whereas a pitch
        // point at that time still belongs to this one.
        while (word + taken < words.size() && words[word + taken].time < end)
            ++taken;
        if (taken > 0) {
            sentence.words = new (std::nothrow) SongWord[taken]();
            if (!sentence.words)
                return false;
            sentence.wordCount = static_cast<int32_t>(taken);
            for (size_t i = 0; i < taken; ++i) {
                const CPjeGradeInfo::Word& w = words[word + i];
                SongWord& to = sentence.words[i];
                to.start = static_cast<uint32_t>(w.time);
                // A word lasts until the next one starts, and the last until the sentence ends:
                // words at 1000 and 1500 with an end of 2200 give 1000 to 1500 and 1500 to 2200.
                to.end = static_cast<uint32_t>(i + 1 < taken ? words[word + i + 1].time : end);
                // A word without text keeps a null pointer and length 0.
                if (!w.text.empty()) {
                    auto* text = new (std::nothrow) char16_t[w.text.size() + 1];
                    if (!text)
                        return false;
                    std::memcpy(text, w.text.data(), w.text.size() * sizeof(char16_t));
                    text[w.text.size()] = 0;
                    to.text = text;
                    to.textLength = static_cast<int32_t>(w.text.size());
                }
            }
        }

        // Points up to the end; a note cut by the end goes on in the next sentence.
        const bool carried = noteOpen;
        noteOpen = false;
        collected.clear();
        while (group < groups.size()) {
            const auto& g = groups[group];
            // Moves past a used-up group, and past one that was empty from the beginning.
            if (point >= g.size()) {
                ++group;
                point = 0;
                continue;
            }
            if (g[point].time > end) {
                // Nothing more of this group before the end; a carried note
                // that lasts past it fills the whole sentence.
                if (carried && collected.empty()) {
                    // The -1 stands in for the sentence's start, which is not known until the
                    // words have been considered below.
                    collected.push_back({-1, g[point].pitch});
                    collected.push_back({end, g[point].pitch});
                    noteOpen = true;
                }
                break;
            }
            while (point < g.size() && g[point].time <= end) {
                if (carried && collected.empty())
                    collected.push_back({-1, g[point].pitch});  // the sentence's start, set below
                collected.push_back(g[point]);
                ++point;
            }
            if (point < g.size()) {
                // An odd count means the end fell inside a note, so the note is closed there. A
                // note from 1000 to 1800 with a line at 1500 gives 1000 to 1500 here, and the next
                // sentence takes the rest up to 1800.
                if (collected.size() % 2 != 0) {
                    collected.push_back({end, collected.back().pitch});
                    noteOpen = true;
                }
                break;
            }
            // Stops at a group that finishes exactly on the end. Otherwise a following group
            // starting at that same time would add a note of no length here.
            const bool endsHere = g.back().time == end;
            ++group;
            point = 0;
            if (endsHere)
                break;
        }

        // A sentence without a word starts where its first pitch point does
        // (a note carried over: at the previous end).
        int start;
        if (taken > 0)
            start = words[word].time;
        else if (carried)
            start = previousEnd;
        else if (!collected.empty())
            start = collected.front().time;
        else
            start = previousEnd;
        // Keeps the start from lying after the end, which would give a negative length.
        start = std::min(start, end);
        sentence.start = static_cast<uint32_t>(start);
        if (carried && !collected.empty() && collected.front().time == -1)
            collected.front().time = start;
        // Advanced only now, because the start above is read from this sentence's first word.
        word += taken;

        // Still odd when a group holds an unpaired point; the last one is dropped so that the
        // pairs below stay within the array.
        if (collected.size() % 2 != 0) {
            plat::debugOutput("Pitch数据有错误，PitchTmpVector.size() % 2 !=0\n");
            collected.pop_back();
        }
        const size_t segments = collected.size() / 2;
        if (segments > 0) {
            sentence.pitches = new (std::nothrow) SongPitch[segments]();
            if (!sentence.pitches)
                return false;
            sentence.pitchCount = static_cast<int32_t>(segments);
            for (size_t m = 0; m < segments; ++m) {
                const auto& a = collected[2 * m];
                const auto& b = collected[2 * m + 1];
                // A mismatch is only reported; the segment is stored with the first point's pitch.
                if (a.pitch != b.pitch)
                    plat::debugOutput("Pitch数据有错误，PitchTmpVector[m].pitch != PitchTmpVector[m+1].pitch\n");
                sentence.pitches[m] = {static_cast<uint32_t>(a.time), static_cast<uint32_t>(b.time), a.pitch};
            }
        }
        previousEnd = end;
    }
    return true;
}

// Frees from the inside out: the word texts and pitch arrays are reachable only through the
// sentences, so those go last. Each count must match its array. Resetting the struct at the end
// makes a second call find nothing to free.
void SongInfoClear(SongInfo* info) {
    if (!info)
        return;
    if (info->sentences) {
        plat::debugOutput("Sonmod  SongInfoClear\r\n");
        for (int32_t s = 0; s < info->count; ++s) {
            SongSentence& sentence = info->sentences[s];
            delete[] sentence.pitches;
            if (sentence.words) {
                for (int32_t w = 0; w < sentence.wordCount; ++w)
                    delete[] sentence.words[w].text;
                delete[] sentence.words;
            }
        }
        plat::debugOutput("Sonmod delete [] pSongInfo->sentences\r\n");
        delete[] info->sentences;
    }
    *info = SongInfo{};
}

}  // namespace sonmod
