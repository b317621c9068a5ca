// The audio of the sentence being sung: the engine's byte clock over the
// stream, and the buffer that keeps the chunks that fall inside sentences
// until the sentence is cut out for the recogniser.
//
// Thread contract: used by the engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "SongText.h"

namespace lyrisco {

constexpr int kAudioBufferBytes = 1 << 20;
constexpr int kAudioSlideBytes = kAudioBufferBytes / 2;

class SentenceAudio {
public:
    // `bytesPerSecond`: 2 x the sample rate.
    void Reset(int bytesPerSecond);

    // Takes one chunk of `d` bytes: counts it on the clock and keeps what
    // lies inside the current sentence. 0, 268 or 269 (refused before any
    // byte is copied; the clock advances all the same).
    int SaveAudioWithTime(const std::vector<SongTextItem>& sentences, const uint8_t* bytes, int d);

    // The newest bytes of the buffer that make sentence `s`'s duration:
    // their start and length. 0, 269, 274 or 282.
    int CutSentenceAudio(const SongTextItem& s, const uint8_t** audio, int* length) const;

    void Empty() { m_nBuffered = 0; }

    int buffered() const { return m_nBuffered; }
    int64_t received() const { return m_nReceived; }
    int currentSentence() const { return m_nCurSentence; }
    const uint8_t* data() const { return m_buffer.get(); }

    // For tests: fills the buffer as if `bytes` had been kept.
    void SetBufferedForTest(int bytes);

private:
    std::unique_ptr<uint8_t[]> m_buffer;  // kAudioBufferBytes, made on the first kept chunk
    int m_nBuffered = 0;
    int64_t m_nReceived = 0;
    int m_nCurSentence = 0;
    int m_bytesPerSecond = 32000;
};

}  // namespace lyrisco
