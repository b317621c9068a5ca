// A song's data file of any content through the reader; a song it takes
// goes on as a load does: the sentence record (which must read back), the
// lyric engine's words and the SongInfo record, whose every sentence must
// hold its counted words and segments.
#include "SongData.h"
#include "songdata/Songdata.h"
#include "tonejudge/PjeCore.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kSongdataMaxFileBytes)
        return 0;
    songdata::SongData song;
    if (songdata::parse(reinterpret_cast<const char*>(data), size, song) != SONGDATA_OK)
        return 0;
    static LyricStruct record;
    const int r = songdata::lyricStruct(song, &record);
    std::vector<tonejudge::Sentence> sentences;
    std::vector<tonejudge::Note> notes;
    if (r != SONGDATA_BAD_DATA && !tonejudge::readLyricStruct(record, &sentences, &notes))
        std::abort();  // the record written is the record read

    const int items = static_cast<int>(song.lyric.size()), groups = static_cast<int>(song.groups.size()),
              lines = static_cast<int>(song.lines.size());
    std::vector<LyricWordItem> words;
    sonmod::PrepareLyricWords(song.lyric.data(), items, song.groups.data(), groups, song.lines.data(), lines,
                              "song.txt", words, nullptr);

    sonmod::CPjeGradeInfo info;
    info.SetSongDuration(song.durationS);
    info.SetAvSongLyric(song.lyric.data(), items);
    info.SetAvSongPitch(song.groups.data(), groups);
    info.SetAvSongSentenceLine(song.lines.data(), lines);
    SongInfo s{};
    if (!sonmod::AvFtoInfo2SongInfo(&s, &info) || s.count != lines)
        std::abort();
    for (int i = 0; i < s.count; ++i) {
        const SongSentence& e = s.sentences[i];
        if (e.wordCount < 0 || e.pitchCount < 0 || (e.wordCount > 0) != (e.words != nullptr) ||
            (e.pitchCount > 0) != (e.pitches != nullptr))
            std::abort();
        for (int w = 0; w < e.wordCount; ++w) {
            const SongWord& word = e.words[w];
            if (word.textLength < 0 || (word.text ? word.text[word.textLength] != 0 : word.textLength != 0))
                std::abort();
        }
    }
    sonmod::SongInfoClear(&s);
    return 0;
}
