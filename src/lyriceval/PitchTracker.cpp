/*
 * Turns 16-bit samples into pitch values on a semitone scale, one per 10 ms hop, with 0 for an
 * unvoiced frame. Samples enter a ring, and each window read from it goes through a normalised
 * autocorrelation whose peaks become the frame's pitch candidates. A dynamic-programming path over
 * the recent frames then picks one candidate per frame, weighing its strength against the cost of
 * jumping. Values therefore come out in batches, later than their samples, and an emitted value is
 * not revised.
 */
#include "PitchTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace lyrisco {
namespace {

// Depth of the sinc interpolation of the autocorrelation.
constexpr int kSincDepth = 30;
// Frequencies up to this count as the 0 of the unvoiced candidate and so never reach the
// logarithm.
constexpr double kMinFrequency = 0.000001;

struct Config {
    int rate;
    double pitchFloor, octaveJumpCost, pitchCeiling;
    int windowLength, ringLength, hop, samplesPerFrame;
};
constexpr Config k16k = {16000, 100.0, 0.75, 600.0, 550, 11000, 160, 1100};
constexpr Config k8k = {8000, 60.0, 0.35, 500.0, 276, 5520, 80, 552};

PitchTrackerParams makeParams(const Config& c) {
    PitchTrackerParams p;
    p.sampleRate = c.rate;
    p.samplePeriod = 1.0 / c.rate;
    p.pitchFloor = c.pitchFloor;
    p.periodsPerWindow = 3.0;
    p.silenceThreshold = 0.03;
    p.voicingThreshold = 0.45;
    p.octaveCost = 0.01;
    p.octaveJumpCost = c.octaveJumpCost;
    p.voicedUnvoicedCost = 0.14;
    p.pitchCeiling = c.pitchCeiling;
    p.globalPeak = 0.9;
    p.interpolationDepth = 0.5;
    // At 16 kHz the lines below give a period of 160 samples, a half period of 81, a longest lag
    // of 185 and 275 normalised lags.
    const int N = c.windowLength;
    p.windowLength = N;
    p.halfWindow = N / 2;
    p.periodLength = int(std::floor(c.rate / c.pitchFloor));
    p.halfPeriod = p.periodLength / 2 + 1;
    p.longestLag = std::min(int(std::floor(N / p.periodsPerWindow)) + 2, N);
    p.normalisedLags = int(std::floor(N * p.interpolationDepth));
    // The zero padding keeps the circular correlation from wrapping into the lags up to N / 2 that
    // are used. Wrapping starts above lag M - N, which is 1024 - 550 = 474 at 16 kHz.
    int M = 1;
    while (M < 1.5 * N)
        M <<= 1;
    p.fftSize = M;
    p.ringLength = c.ringLength;
    p.hop = c.hop;
    p.samplesPerFrame = c.samplesPerFrame;

    p.window.resize(size_t(N));
    // Counting from i + 1 over N + 1 leaves out the two zero end points of the Hann window, so no
    // sample of the frame is wasted.
    for (int i = 0; i < N; ++i)
        p.window[size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 1) / (N + 1));
    // The window's own autocorrelation, through its power spectrum.
    RealFft fft(M);
    std::vector<double> padded(size_t(M), 0.0);
    std::copy(p.window.begin(), p.window.end(), padded.begin());
    std::vector<std::complex<double>> spec(size_t(M / 2 + 1));
    fft.Forward(padded.data(), spec.data());
    for (auto& b : spec)
        b = std::norm(b);
    p.windowAutocorrelation.resize(size_t(M));
    fft.Inverse(spec.data(), p.windowAutocorrelation.data());
    // Dividing by lag 0 also cancels any constant scale of the transforms. The value is held apart
    // and its own place set last.
    const double zero = p.windowAutocorrelation[0];
    for (int k = 1; k < N; ++k)
        p.windowAutocorrelation[size_t(k)] /= zero;
    p.windowAutocorrelation[0] = 1.0;
    return p;
}

}  // namespace

const PitchTrackerParams& PitchParams16k() {
    static const PitchTrackerParams p = makeParams(k16k);
    return p;
}

const PitchTrackerParams& PitchParams8k() {
    static const PitchTrackerParams p = makeParams(k8k);
    return p;
}

CPitchTracker::CPitchTracker() { Init(PitchParams16k()); }

void CPitchTracker::Init(const PitchTrackerParams& params) {
    // Only the address is kept, so the parameters must outlive the tracker, as the function-local
    // statics above do.
    m_params = &params;
    m_ring.assign(size_t(params.ringLength + params.windowLength), 0.0f);
    m_fft = std::make_unique<RealFft>(params.fftSize);
    m_frame.assign(size_t(params.fftSize), 0.0);
    m_spectrum.assign(size_t(params.fftSize / 2 + 1), 0.0);
    m_autocorrelation.assign(size_t(params.fftSize), 0.0);
    m_r.assign(size_t(params.normalisedLags + 1), 0.0);
    Reset();
}

// The ring needs no clearing, because a window is read only after enough new samples have been
// written from position 0 on.
void CPitchTracker::Reset() {
    m_read = m_write = m_waiting = 0;
    m_analysed = m_final = 0;
}

int CPitchTracker::Process(const int16_t* samples, int count, float* out, int capacity) {
    int written = 0;
    const int piece = MaxPieceSamples();
    for (int done = 0; done < count; done += piece)
        written += processPiece(samples + done, std::min(piece, count - done), out + written, capacity - written);
    return written;
}

// Stores the samples, analyses each window that is due and emits the frames once enough are
// pending. The samples are all written before any is analysed, so `count` plus those still waiting
// must fit into the ring.
int CPitchTracker::processPiece(const int16_t* samples, int count, float* out, int capacity) {
    const PitchTrackerParams& p = *m_params;
    const int N = p.windowLength;
    for (int i = 0; i < count; ++i) {
        const float v = samples[i] * (1.0f / 32768.0f);
        m_ring[size_t(m_write)] = v;
        // A window that starts near the end of the ring runs on into the mirror, so analyseFrame
        // can read N samples in one stretch.
        if (m_write < N)
            m_ring[size_t(p.ringLength + m_write)] = v;  // the mirror after the ring
        if (++m_write == p.ringLength)
            m_write = 0;
    }
    m_waiting += count;
    // At 16 kHz the first frame needs 1100 samples and each later one 160 more: 1600 samples give
    // four frames and leave 960 waiting.
    while (m_waiting >= p.samplesPerFrame) {
        analyseFrame(&m_ring[size_t(m_read)]);
        m_read = (m_read + p.hop) % p.ringLength;
        m_waiting -= p.hop;
    }
    if (m_analysed - m_final <= 4)
        return 0;
    // The path starts before the first pending frame, as far back as the ring still holds frames,
    // so that new choices follow from what came before.
    const int64_t first = std::max<int64_t>({m_final - kPathWindow, 0, m_analysed - kFrameRing});
    if (m_analysed - first < kPathWindow)
        return 0;
    findPath(first, m_analysed - 1);
    int written = 0;
    for (int64_t f = m_final; f < m_analysed && written < capacity; ++f) {
        const Frame& fr = m_frames[size_t(f % kFrameRing)];
        const double hz = fr.candidates[fr.chosen].frequency;
        // A candidate above the ceiling stands for an unvoiced frame.
        if (hz <= kMinFrequency || hz >= p.pitchCeiling) {
            out[written++] = 0.0f;
        } else {
            const float lnF = float(std::log(hz));
            // 440 Hz gives 69 and 220 Hz, an octave lower, gives 57.
            out[written++] = float(12.0 * (lnF - std::log(440.0)) / std::log(2.0) + 69.0);
        }
    }
    m_final = m_analysed;
    return written;
}

// Reads the current frame's autocorrelation between two whole lags. The function is even, so
// negative indices are mirrored, and indices beyond L repeat the last value.
double CPitchTracker::interpolate(double lag) const {
    const int L = m_params->normalisedLags;
    auto r = [&](int k) { return k < 0 ? m_r[size_t(std::min(-k, L))] : m_r[size_t(std::min(k, L))]; };
    const double k0d = std::floor(lag);
    const int k0 = int(k0d);
    // A whole lag needs no interpolation, and the first loop would divide by zero with `lead` at
    // 0.
    if (k0d == lag)
        return r(k0);
    // Windowed sinc: the sines of the terms alternate in sign around one
    // value, and the window's cosines step by a constant angle, so a lag
    // costs a handful of trigonometric calls instead of two per term.
    const double lead = lag - k0d;  // lag - k0, in (0, 1)
    const double sinLag = std::sin(M_PI * lead);
    double sum = 0;
    {
        const double phi = M_PI / (lead + kSincDepth);
        double c = std::cos(phi * lead), sn = std::sin(phi * lead);
        const double cs = std::cos(phi), ss = std::sin(phi);
        double sign = 1;  // sin(pi (lag - k)) = (-1)^(k0 - k) sin(pi lead)
        for (int j = 0; j < kSincDepth; ++j) {
            const double t = lead + j;
            sum += r(k0 - j) * sign * sinLag / (M_PI * t) * 0.5 * (1 + c);
            // Angle addition moves the cosine and sine on by `phi`. The weight 0.5 * (1 + c) falls
            // from near 1 beside the lag to near 0 at the last term.
            const double nc = c * cs - sn * ss;
            sn = sn * cs + c * ss;
            c = nc;
            sign = -sign;
        }
    }
    {
        const double start = 1 - lead;  // k - lag for k = k0 + 1
        const double phi = M_PI / (kSincDepth + 1 - lead);
        double c = std::cos(phi * start), sn = std::sin(phi * start);
        const double cs = std::cos(phi), ss = std::sin(phi);
        double sign = 1;  // sin(pi (k - lag)) = (-1)^(k - k0 - 1) sin(pi lead)
        for (int j = 0; j < kSincDepth; ++j) {
            const double t = start + j;
            sum += r(k0 + 1 + j) * sign * sinLag / (M_PI * t) * 0.5 * (1 + c);
            const double nc = c * cs - sn * ss;
            sn = sn * cs + c * ss;
            c = nc;
            sign = -sign;
        }
    }
    return sum;
}

void CPitchTracker::analyseFrame(const float* x) {
    const PitchTrackerParams& p = *m_params;
    const int N = p.windowLength, c = p.halfWindow, P = p.periodLength, L = p.normalisedLags;
    Frame& fr = m_frames[size_t(m_analysed % kFrameRing)];
    ++m_analysed;

    // The mean is taken over two periods of the pitch floor around the centre, samples 115 to 434
    // at 16 kHz. Left in, a constant offset would raise the correlation at every lag.
    double mean = 0;
    for (int j = c - P; j < c + P; ++j)
        mean += x[j];
    mean /= 2 * P;
    for (int j = 0; j < N; ++j)
        m_frame[size_t(j)] = p.window[size_t(j)] * (x[j] - mean);
    std::fill(m_frame.begin() + N, m_frame.end(), 0.0);

    double peak = 0;
    for (int j = c - p.halfPeriod; j < std::min(N, c + p.halfPeriod); ++j)
        peak = std::max(peak, std::fabs(m_frame[size_t(j)]));
    fr.intensity = peak > p.globalPeak ? 1.0 : peak / p.globalPeak;
    fr.count = 1;
    // Place 0 is the unvoiced candidate. It is never replaced below, so the path has a choice even
    // in a silent frame, which returns before the division by a0.
    fr.candidates[0] = {0.0, 0.0, 0.0};
    fr.chosen = 0;
    if (peak == 0)
        return;

    m_fft->Forward(m_frame.data(), m_spectrum.data());
    for (auto& b : m_spectrum)
        b = std::norm(b);
    m_fft->Inverse(m_spectrum.data(), m_autocorrelation.data());
    const double a0 = m_autocorrelation[0];
    m_r[0] = 1.0;
    // Dividing by the window's own autocorrelation undoes its taper, which would otherwise make
    // peaks at long lags look weaker.
    for (int k = 1; k <= L; ++k)
        m_r[size_t(k)] = m_autocorrelation[size_t(k)] / (a0 * p.windowAutocorrelation[size_t(k)]);

    // Ranks candidates when the list is full. Each octave above the floor adds 0.01, so of two
    // equally strong peaks the one with the shorter lag wins.
    auto placementScore = [&](const Candidate& cand) {
        return cand.strength - p.octaveCost * std::log2(p.pitchFloor / cand.frequency);
    };
    // Staying below L keeps the right neighbour inside m_r. The peak test is strict on the left
    // only, so a flat top of two equal values counts once.
    for (int k = 1; k < p.longestLag && k < L; ++k) {
        const double rk = m_r[size_t(k)], rp = m_r[size_t(k - 1)], rn = m_r[size_t(k + 1)];
        if (!(rk > 0.5 * p.voicingThreshold && rk > rp && rk >= rn))
            continue;
        // Vertex of the parabola through the three values: 0.80, 0.90, 0.86 around k = 100 give
        // 100 + 0.03 / 0.14 = 100.21, about 159.7 Hz. The peak test keeps the divisor above 0 and
        // the shift within half a sample.
        const double lag = k + 0.5 * (rn - rp) / (2 * rk - rp - rn);
        Candidate cand;
        cand.frequency = p.sampleRate / lag;
        cand.octaves = std::log2(cand.frequency);
        cand.strength = interpolate(lag);
        // Interpolation can overshoot 1; the reciprocal brings 1.25 back to 0.8.
        if (cand.strength > 1)
            cand.strength = 1 / cand.strength;
        if (fr.count < kMaxCandidates) {
            fr.candidates[fr.count++] = cand;
            continue;
        }
        int weakest = 1;
        double weakestScore = placementScore(fr.candidates[1]);
        for (int i = 2; i < kMaxCandidates; ++i) {
            const double s = placementScore(fr.candidates[i]);
            if (s < weakestScore) {
                weakestScore = s;
                weakest = i;
            }
        }
        if (placementScore(cand) > weakestScore)
            fr.candidates[weakest] = cand;
    }
}

// Finds the best-scoring sequence of candidates over the frames `first` to `last` and leaves each
// frame's pick in `chosen`. Both ends must still be in the frame ring.
void CPitchTracker::findPath(int64_t first, int64_t last) {
    const PitchTrackerParams& p = *m_params;
    auto unvoiced = [&](double f) { return f <= 0 || f >= p.pitchCeiling; };
    const double u0 = p.silenceThreshold / (1 + p.voicingThreshold);
    const int span = int(last - first + 1);
    for (int w = 0; w < span; ++w) {
        const Frame& fr = m_frames[size_t((first + w) % kFrameRing)];
        for (int j = 0; j < fr.count; ++j) {
            const Candidate& cand = fr.candidates[j];
            double s;
            if (cand.frequency == 0 || cand.frequency > p.pitchCeiling) {
                // Silence favours the unvoiced candidate: the bonus is 2 at intensity 0 and gone
                // from 2 * u0, about 0.041, leaving the plain 0.45.
                const double u = p.silenceThreshold > 0 ? std::max(0.0, 2 - fr.intensity / u0) : 0.0;
                s = p.voicingThreshold + u;
            } else {
                // Each octave below the ceiling costs 0.01, so 300 Hz under a ceiling of 600 loses
                // 0.01.
                s = cand.strength - p.octaveCost * (std::log2(p.pitchCeiling) - cand.octaves);
            }
            m_score[w][j] = float(s);
            m_back[w][j] = 0;
        }
    }
    // Frames must go in rising order: row w - 1 already holds path totals, while row w still holds
    // the frame's own scores until it is overwritten.
    for (int w = 1; w < span; ++w) {
        const Frame& prev = m_frames[size_t((first + w - 1) % kFrameRing)];
        const Frame& fr = m_frames[size_t((first + w) % kFrameRing)];
        bool prevUnvoiced[kMaxCandidates];
        for (int i = 0; i < prev.count; ++i)
            prevUnvoiced[i] = unvoiced(prev.candidates[i].frequency);
        for (int j = 0; j < fr.count; ++j) {
            const bool uj = unvoiced(fr.candidates[j].frequency);
            double best = -10;
            int from = 0;
            for (int i = 0; i < prev.count; ++i) {
                const bool ui = prevUnvoiced[i];
                double cost;
                if (ui && uj)
                    cost = 0;
                else if (ui != uj)
                    cost = p.voicedUnvoicedCost;
                else
                    cost = p.octaveJumpCost * std::fabs(prev.candidates[i].octaves - fr.candidates[j].octaves);
                const double v = m_score[w - 1][i] - cost + m_score[w][j];
                if (v > best) {
                    best = v;
                    from = i;
                }
            }
            m_score[w][j] = float(best);
            m_back[w][j] = from;
        }
    }
    const Frame& end = m_frames[size_t(last % kFrameRing)];
    int place = 0;
    for (int j = 1; j < end.count; ++j)
        if (m_score[span - 1][j] > m_score[span - 1][place])
            place = j;
    // Walks back from the best end. Row 0 of m_back holds zeros, so the last read is valid though
    // its result is not used.
    for (int w = span - 1; w >= 0; --w) {
        m_frames[size_t((first + w) % kFrameRing)].chosen = place;
        place = m_back[w][place];
    }
}

}  // namespace lyrisco
