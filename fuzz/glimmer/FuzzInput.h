// Reading fuzz bytes as values, and a host song record built from them.
#pragma once

#include "renderer/IRenderer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzing {

// Turns fuzz bytes into values and into a song record with nested arrays. A cursor moves forward
// through the input as values and blocks are taken, and the song's constructor draws its fields
// from the same cursor, so the order of the takes decides what each byte means. The song owns the
// arrays its record points into.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    size_t left() const { return size_t(end_ - p_); }
    template <class T>
    T take() {
        // Zeroed first, so a value cut short by the end of input keeps zero in its remaining
        // bytes; at the end it is all zero.
        T v{};
        size_t n = sizeof v < left() ? sizeof v : left();
        std::memcpy(&v, p_, n);
        p_ += n;
        return v;
    }
    std::vector<uint8_t> block(size_t n) {
        // A request beyond the end yields just what is left, possibly nothing.
        n = n < left() ? n : left();
        std::vector<uint8_t> out(p_, p_ + n);
        p_ += n;
        return out;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// A song whose arrays live as long as the object: up to 8 sentences of up to
// 4 words and 4 pitch segments, counts and null arrays as the bytes say.
struct Song {
    std::vector<std::vector<SongWord>> words;
    std::vector<std::vector<SongPitch>> pitches;
    std::vector<std::u16string> texts;
    std::vector<SongSentence> sentences;
    SongInfo info{};

    explicit Song(Bytes& in) {
        info.pitch_max = in.take<float>();
        info.pitch_min = in.take<float>();
        info.start = in.take<uint16_t>();
        info.end = in.take<uint16_t>() * 4u;
        info.value = in.take<uint8_t>();
        const int count = in.take<uint8_t>() % 9;
        // Reserved for the maximum of 4 texts per sentence: a reallocation could move short
        // strings and leave earlier words with dangling text pointers.
        texts.reserve(size_t(count) * 4);
        words.resize(size_t(count));
        pitches.resize(size_t(count));
        for (int s = 0; s < count; ++s) {
            SongSentence sentence{};
            sentence.start = in.take<uint16_t>() * 4u;
            sentence.end = in.take<uint16_t>() * 4u;
            uint8_t shape = in.take<uint8_t>();
            // The shape byte packs both counts and two flags: 0x53 gives 3 words, 2 pitch segments
            // and, through 0x40, a null word array whose count stays 3.
            for (int w = 0; w < (shape & 7) % 5; ++w) {
                uint8_t length = in.take<uint8_t>() % 9;
                std::u16string text;
                for (int k = 0; k < length; ++k)
                    text.push_back(char16_t(in.take<uint16_t>()));
                texts.push_back(text);
                words[size_t(s)].push_back(SongWord{in.take<uint16_t>() * 4u, in.take<uint16_t>() * 4u,
                                                    length ? texts.back().c_str() : nullptr, length});
            }
            for (int g = 0; g < ((shape >> 3) & 7) % 5; ++g)
                pitches[size_t(s)].push_back(
                    SongPitch{in.take<uint16_t>() * 4u, in.take<uint16_t>() * 4u, in.take<float>()});
            // Array addresses are taken after the loops above, since push_back may move the
            // elements.
            sentence.words = words[size_t(s)].empty() || (shape & 0x40) ? nullptr : words[size_t(s)].data();
            sentence.wordCount = (shape & 0x80) ? -1 : int32_t(words[size_t(s)].size());
            sentence.pitches = pitches[size_t(s)].empty() ? nullptr : pitches[size_t(s)].data();
            sentence.pitchCount = int32_t(pitches[size_t(s)].size());
            sentences.push_back(sentence);
        }
        info.sentences = sentences.empty() ? nullptr : sentences.data();
        info.count = count;
    }
};

}  // namespace fuzzing
