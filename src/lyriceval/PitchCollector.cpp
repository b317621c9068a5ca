/*
 * Follows a song chunk by chunk: it raises the level of soft samples, runs them through one of two
 * pitch trackers and appends the values to one long buffer. SetWords must come first, because it
 * turns word times into start and end positions in that buffer and zeroes the counters; without
 * sentences ProcessAudio returns -1. ProcessAudio compares the buffer's fill with the end of the
 * current sentence, and GetSentencePitch cuts a sentence out by the same positions.
 */
#include "PitchCollector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lyrisco {
namespace {

// The automatic gain: samples above this magnitude count as loud.
constexpr int kQuietMagnitude = 100;
constexpr double kLoudShare = 0.2;
constexpr int kMaxLoudMean = 1000;
constexpr float kGainTarget = 3200.0f;
constexpr int kSaturation = 32000;

}  // namespace

CPitchCollector::CPitchCollector()
    : m_output(size_t(CPitchTracker::kMaxOutput), 0.0f), m_pitch(size_t(kPitchCapacity), 0.0f) {
    m_tracker8k.Init(PitchParams8k());
    m_tracker16k.Init(PitchParams16k());
}

// Forgets the sentences too, so ProcessAudio returns -1 until SetWords is called again.
void CPitchCollector::Reset() {
    std::fill(m_pitch.begin(), m_pitch.end(), 0.0f);
    std::fill(m_output.begin(), m_output.end(), 0.0f);
    m_starts.clear();
    m_ends.clear();
    m_current = 1;
    m_tracker8k.Reset();
    m_tracker16k.Reset();
}

bool CPitchCollector::SetWords(const std::vector<ResourceItem>& words, double start, double end) {
    if (words.empty())
        return false;
    m_words = words;
    m_starts.clear();
    m_ends.clear();
    m_current = 1;
    m_pitchCount = m_delivered = 0;
    std::fill(m_pitch.begin(), m_pitch.end(), 0.0f);

    const double u = std::max(start, 0.0);
    const double e = end < 0 ? m_words.back().notes.back().end : end;
    if (u >= e)
        return true;
    // Positions count 10 ms values from `u`: with u = 10, a sentence sung from 12.5 s to 15 s gets
    // start 250 and end 499.
    for (const ResourceItem& w : m_words) {
        if (w.skip != 0)
            continue;
        const bool opens = w.position == kFirstWord || w.position == kOnlyWord;
        const bool closes = w.position == kLastWord || w.position == kOnlyWord;
        if (opens) {
            const double t = w.notes.front().start;
            if (u <= t && t < e)
                m_starts.push_back(int((t - u) * 100));
        }
        if (closes) {
            const double t = w.notes.back().end;
            if (t <= u)
                continue;
            if (t <= e) {
                // A sentence opened before the start begins at the start.
                if (m_starts.empty())
                    m_starts.push_back(0);
                m_ends.push_back(int((t - u) * 100 - 1));
            } else {
                // The sentence runs past the range and is cut at its last value. An open start
                // gets its end here, or is dropped if nothing would be left of it; with no start
                // so far, one sentence spans the whole range. Later closing words find both lists
                // equally long and add nothing.
                const int L = int((e - u) * 100);
                if (m_starts.size() > m_ends.size()) {
                    if (m_starts.back() == L - 1)
                        m_starts.pop_back();
                    else
                        m_ends.push_back(L - 1);
                } else if (m_starts.empty()) {
                    m_starts.push_back(0);
                    m_ends.push_back(L - 1);
                }
            }
        }
    }
    return true;
}

int CPitchCollector::ProcessAudio(int16_t* pcm, int bytes, const float** newValues, int* newCount,
                                  int* totalCount) {
    if (int(m_ends.size()) < m_current)
        return -1;
    const int n = bytes / 2;

    int loud = 0;
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const int m = std::abs(int(pcm[i]));
        if (m > kQuietMagnitude) {
            ++loud;
            sum += m;
        }
    }
    float gain = 0;
    // Passing this test takes at least one loud sample, even for an empty chunk, so the division
    // below is never by zero.
    if (loud > kLoudShare * n) {
        const double mean = double(sum) / loud;
        if (mean > kQuietMagnitude && mean < kMaxLoudMean) {
            // The mean lies between 100 and 1000, so the gain lies between 3.2 and 32: a mean of
            // 400 gives 8 and turns a sample of 500 into 4000.
            gain = kGainTarget / float(mean);
            for (int i = 0; i < n; ++i) {
                if (std::abs(int(pcm[i])) <= kQuietMagnitude)
                    continue;
                const int v = int(pcm[i] * gain);
                pcm[i] = int16_t(std::clamp(v, -kSaturation, kSaturation));
            }
        }
    }

    CPitchTracker& tracker = m_select == kTracker8k ? m_tracker8k : m_tracker16k;
    // Pieces whose values always fit the output array.
    const int piece = tracker.MaxPieceSamples();
    for (int done = 0; done < n; done += piece) {
        const int got =
            tracker.Process(pcm + done, std::min(piece, n - done), m_output.data(), CPitchTracker::kMaxOutput);
        // The pitch buffer holds ten minutes; later values are dropped.
        const int room = kPitchCapacity - m_pitchCount;
        const int keep = std::min(got, room);
        std::copy(m_output.begin(), m_output.begin() + keep, m_pitch.begin() + m_pitchCount);
        m_pitchCount += keep;
    }

    // The size after division tells which samples were scaled: those still exceed 100, while an
    // untouched sample of at most 100 falls below 32 and is left as it is.
    if (gain != 0) {
        for (int i = 0; i < n; ++i) {
            const float back = pcm[i] / gain;
            if (std::fabs(back) > kQuietMagnitude)
                pcm[i] = int16_t(int(back));
        }
    }

    int result = 0;
    const int E = m_ends[size_t(m_current - 1)];
    // A sentence whose end the previous chunk already passed (two ends in
    // one chunk) completes now.
    if (E <= m_pitchCount) {
        result = m_current;
        ++m_current;
    }
    if (newValues)
        *newValues = m_pitch.data() + m_delivered;
    if (newCount)
        *newCount = m_pitchCount - m_delivered;
    if (totalCount)
        *totalCount = m_pitchCount;
    m_delivered = m_pitchCount;
    return result;
}

void CPitchCollector::GetSentencePitch(int number, const float** values, int* count) const {
    *values = m_pitch.data();
    *count = 0;
    if (number < 1 || number > int(m_starts.size()) || number > int(m_ends.size()))
        return;
    // The end is exclusive: positions 250 and 499 give 249 values. Values not tracked yet read as
    // the zeros that SetWords filled in.
    const int start = std::clamp(m_starts[size_t(number - 1)], 0, kPitchCapacity);
    const int end = std::clamp(m_ends[size_t(number - 1)], 0, kPitchCapacity);
    *values = m_pitch.data() + start;
    *count = std::max(0, end - start);
}

}  // namespace lyrisco
