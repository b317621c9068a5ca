// Word lists of any shape made into sentences, their pitch-track timing and
// sentence audio, and each sentence scored from an alignment and a pitch
// track built from the same input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EngineLog.h"
#include "OnlineScore.h"
#include "PitchCollector.h"
#include "SentenceAudio.h"
#include "SongText.h"

namespace {

using namespace lyrisco;

// The input becomes a word list, the words become sentences, and both then go through the pitch
// collector, the audio buffer and the scorer, with the results checked along the way. Sentences
// refer to words by index, so their ranges are checked before later steps use them. All stages
// draw on one Input, and each gets what the earlier ones left.
constexpr size_t kMaxWords = 64;

struct Input {
    const uint8_t* p;
    size_t n;
    // Gives 0 once the input is used up, so later stages still run on short inputs and need no
    // length checks.
    uint8_t byte() {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
};

const char* const kSyllables[] = {"ni", "hao", "a", "peng", "you", "", "wo men"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The engine log exists without a file: its lines are dropped.
    static bool quiet = (CLyricLog::Instance(), true);
    (void)quiet;
    Input in{data, size};
    std::list<LyricWordItem> items;
    while (in.n >= 4 && items.size() < kMaxWords) {
        LyricWordItem w;
        std::memset(w.text, 0, sizeof w.text);
        // One byte drives several fields at once. For 0xC0 (192) the pinyin is "peng" (192 % 7 =
        // 3), the text "wo men" (27 % 7 = 6), the position 2, skip 1 and evaluate 0.
        const uint8_t flags = in.byte();
        std::strcpy(w.pinyin, kSyllables[flags % 7]);
        std::strcpy(w.text, kSyllables[(flags / 7) % 7]);
        w.position = int(flags % 5);
        w.skip = (flags & 0x80) ? 1 : 0;
        w.evaluate = (flags & 0x40) ? 0 : 1;
        w.phraseMark = int(in.byte() % 4);
        const int notes = in.byte() % 4;
        double t = in.word() / 100.0;
        for (int k = 0; k < notes; ++k) {
            LyricNoteItem note{};
            note.start = t - (in.byte() % 3) * 0.1;  // notes may overlap or run backwards
            // Lengths run from -0.20 to 2.35; byte 10 gives -0.10, a note that ends before it
            // starts.
            note.end = note.start + (in.byte() - 20) / 100.0;
            note.note = 40 + in.byte() % 40;
            t = note.end;
            w.notes.push_back(note);
        }
        items.push_back(w);
    }

    const std::vector<ResourceItem> words = CopyWords(items);
    const std::vector<SongTextItem> sentences = BuildSentences(words);
    for (const SongTextItem& s : sentences)
        if (s.firstWord < 0 || s.firstWord > s.lastWord || s.lastWord >= int(words.size()))
            std::abort();

    static CPitchCollector collector;
    // The collector is static and outlives an input, so what the last one left must be cleared
    // first.
    collector.Reset();
    const double from = (in.byte() % 4) - 1.0, to = in.byte() % 2 ? -1.0 : in.word() / 100.0;
    if (collector.SetWords(words, from, to) != !words.empty())
        std::abort();
    std::vector<int16_t> chunk(800);
    for (int16_t& v : chunk)
        v = int16_t(in.byte() * 64 - 8192);
    const int done = collector.ProcessAudio(chunk.data(), int(chunk.size() * 2));
    const float* values = nullptr;
    int count = 0;
    collector.GetSentencePitch(done > 0 ? done : 1, &values, &count);
    if (count < 0 || values + count > collector.pitch() + CPitchCollector::kPitchCapacity)
        std::abort();

    SentenceAudio audio;
    audio.Reset(32000);
    // From 2 to 524282 bytes and always even, so the block holds whole 16-bit samples. It is saved
    // up to four times to press on the buffer's limit.
    std::vector<uint8_t> bytes(size_t(in.word()) * 8 + 2, 0);
    for (int i = 0; i < 4 && !sentences.empty(); ++i)
        audio.SaveAudioWithTime(sentences, bytes.data(), int(bytes.size()));
    if (audio.buffered() < 0 || audio.buffered() > kAudioBufferBytes)
        std::abort();

    // Every sentence scored from an alignment of its words.
    SentenceScorer scorer;
    for (size_t v = 0; v < sentences.size(); ++v) {
        const uint8_t* a = nullptr;
        int n = 0;
        if (audio.CutSentenceAudio(sentences[v], &a, &n) == 0 && (n < 0 || n > audio.buffered()))
            std::abort();
        std::vector<AlignedUnit> units;
        int frame = in.byte() % 10;
        // Starts one before the first word to put two "sil" units in front; words 2 to 3 give sil,
        // sil, n, a, n, a. That extra index may be -1, so words[] is read only from firstWord on.
        for (int w = sentences[v].firstWord - 1; w <= sentences[v].lastWord; ++w) {
            for (int part = 0; part < 2; ++part) {
                AlignedUnit u;
                std::memset(&u, 0, sizeof u);
                u.start = frame;
                frame += in.byte() % 40;
                u.end = frame;
                std::strcpy(u.phone, w < sentences[v].firstWord ? "sil" : part ? "a" : "n");
                // Only the first of a word's two units names the word; in the second the text
                // stays empty from the memset.
                if (part == 0)
                    std::strcpy(u.word, w < sentences[v].firstWord ? "sil" : words[size_t(w)].pinyin.c_str());
                u.score = -float(in.byte());
                u.resultCount = in.byte() % 3;
                for (int r = 0; r < u.resultCount; ++r) {
                    u.results[r].score = -float(in.byte());
                    std::strcpy(u.results[r].name, r ? "sil" : u.phone);
                }
                units.push_back(u);
            }
        }
        std::vector<float> pitch(size_t(in.byte()) * 4);
        for (float& p : pitch)
            p = in.byte() % 3 ? 40 + in.byte() % 40 : 0;
        LyricSentScore out{};
        if (scorer.ScoreAlignment(int(v), units, pitch.data(), int(pitch.size()), out, sentences, words) == 0) {
            for (float x : {out.PitchScore, out.LyricScore, out.Rhythm})
                if (!(x >= 0 && x <= 100))
                    std::abort();
        }
    }
    return 0;
}
