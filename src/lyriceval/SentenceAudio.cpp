#include "SentenceAudio.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "EngineLog.h"

namespace lyrisco {

void SentenceAudio::Reset(int bytesPerSecond) {
    m_nBuffered = 0;
    m_nReceived = 0;
    m_nCurSentence = 0;
    m_bytesPerSecond = bytesPerSecond;
}

void SentenceAudio::SetBufferedForTest(int bytes) {
    if (!m_buffer)
        m_buffer.reset(new uint8_t[kAudioBufferBytes]());
    m_nBuffered = bytes;
}

int SentenceAudio::SaveAudioWithTime(const std::vector<SongTextItem>& sentences, const uint8_t* bytes, int d) {
    const double B = m_bytesPerSecond;
    const int64_t c = m_nReceived;
    const double t0 = double(c) / B, t1 = double(c + d) / B;
    // Every chunk counts on the clock, kept or not.
    m_nReceived += d;
    if (sentences.empty() || sentences.front().start >= t1)
        return 0;
    if (!m_buffer) {
        m_buffer.reset(new (std::nothrow) uint8_t[kAudioBufferBytes]);
        if (!m_buffer) {
            LogError("位置：CLyricEvalEngine::SaveAudioWithTime 函数中，申请内存失败,错误码:%d", kNoMemory);
            return kNoMemory;
        }
    }
    if (m_nBuffered + int64_t(d) > kAudioBufferBytes) {
        // Slide to the newest half, unless even that leaves no room.
        if (m_nBuffered < kAudioSlideBytes || kAudioSlideBytes + int64_t(d) > kAudioBufferBytes)
            return kAudioTooLong;
        std::memmove(m_buffer.get(), m_buffer.get() + (m_nBuffered - kAudioSlideBytes), kAudioSlideBytes);
        m_nBuffered = kAudioSlideBytes;
    }
    // A chunk belongs to the sentence it starts in: the chunk that holds a
    // sentence's end stays with it.
    while (t0 >= sentences[size_t(m_nCurSentence)].end && m_nCurSentence + 1 < int(sentences.size()))
        ++m_nCurSentence;
    const double s = sentences[size_t(m_nCurSentence)].start;
    if (t0 < s) {
        if (t1 < s)
            return 0;  // in the gap before the sentence
        // The chunk's tail from the sentence start, cut on a sample.
        int k = int((t1 - s) * B);
        if ((c + d - k) % 2)
            ++k;
        k = std::min(k, d);
        // Appended: a sentence not cut yet keeps its audio.
        std::memcpy(m_buffer.get() + m_nBuffered, bytes + (d - k), size_t(k));
        m_nBuffered += k;
        return 0;
    }
    std::memcpy(m_buffer.get() + m_nBuffered, bytes, size_t(d));
    m_nBuffered += d;
    return 0;
}

int SentenceAudio::CutSentenceAudio(const SongTextItem& s, const uint8_t** audio, int* length) const {
    const double D = s.end - s.start;
    if (!(D >= 0))
        return kNegativeDuration;
    // Longer than any buffer: held where the conversion to int stays defined.
    const double L = std::min(D * m_bytesPerSecond, double(kAudioBufferBytes) * 2);
    int skip = std::max(0, int(m_nBuffered - L));
    if (int(L) < 0)
        return kNegativeLength;
    if (skip % 2)
        ++skip;
    skip = std::min(skip, m_nBuffered);
    const int n = std::min(m_nBuffered - skip, int(L));
    if (n > kAudioBufferBytes)
        return kAudioTooLong;
    *audio = m_buffer ? m_buffer.get() + skip : nullptr;
    *length = n;
    return 0;
}

}  // namespace lyrisco
