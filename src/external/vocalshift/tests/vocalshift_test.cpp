// The filter in a graph of its own: the ends of a chain offering a format,
// the filter from its class factory between them, what comes out kept; its lines through the debugger output's
// tap; the pitch it gives measured by the pitch engine.
#include "ShiftMeasure.h"
#include "VocalFilter.h"
#include "platform/DebugOutput.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vocalshift {
namespace {

using mg::ComPtr;
using mg::HRESULT;
using mg::S_FALSE;
using mg::S_OK;

// Chain::send works out buffer times from this rate, so the tests that send sound use the default
// type.
constexpr int kRate = 44100;
constexpr int kBlock = 2048;  // the sound module's frame

// The lines the filter wrote while a test ran.
std::mutex g_linesLock;
std::vector<std::string> g_lines;
// The tap is a bare function pointer and can carry no object, so the lines go to globals under a
// lock.
void tapLine(const char* text) {
    std::lock_guard<std::mutex> g(g_linesLock);
    g_lines.push_back(text);
}
// Collects lines for one scope. The list is emptied before the tap is set, so a test sees no line
// of an earlier one, and the destructor takes the tap away again. It has to be made before the
// Chain whose connection lines are wanted.
struct Lines {
    Lines() {
        std::lock_guard<std::mutex> g(g_linesLock);
        g_lines.clear();
        plat::setDebugOutputTap(&tapLine);
    }
    ~Lines() { plat::setDebugOutputTap(nullptr); }
    std::vector<std::string> containing(const std::string& part) {
        std::lock_guard<std::mutex> g(g_linesLock);
        // Copies are returned, so the caller may read them without the lock while more lines
        // arrive.
        std::vector<std::string> out;
        for (const auto& l : g_lines)
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }
};

mg::MediaType pcmType(uint32_t rate, uint16_t channels, uint16_t bits) {
    return mg::pcmMediaType(mg::pcmFormat(rate, channels, bits));
}

// Index 0 is the filter's input and 1 its output; the class factory test below checks that order.
ComPtr<mg::IPin> pinOf(mg::IBaseFilter* f, int index) {
    ComPtr<mg::IPin> p;
    f->GetPin(index, p.put());
    return p;
}

// The filter between the two ends, as its class factory makes it.
struct Chain {
    ComPtr<mg::ChainEnds> ends;
    std::vector<int16_t> received;
    ComPtr<mg::IBaseFilter> filter;
    ComPtr<IVocalTransform> control;
    // Both start as failures. The output is connected only after the input was, so a refused
    // format leaves `out` at E_FAIL, which the format test relies on.
    HRESULT in = mg::E_FAIL, out = mg::E_FAIL;
    int channels;
    mg::RefTime next = 0;

    explicit Chain(mg::MediaType type = pcmType(kRate, 2, 16)) {
        const auto* wf = type.formatAs<mg::WaveFormatEx>();
        channels = wf ? wf->channels : 2;
        // The callback holds `this` and appends to `received`, so a Chain must stay where it was
        // made and not be copied or moved.
        ends = ComPtr<mg::ChainEnds>(new mg::ChainEnds(type, [this](const uint8_t* data, int32_t bytes) {
            const auto* v = reinterpret_cast<const int16_t*>(data);
            received.insert(received.end(), v, v + bytes / 2);
        }));
        ComPtr<mg::IClassFactory> factory;
        // Calls the class factory linked into the test and not the one in the loaded library, so
        // that object() may cast to CVocalshift.
        EXPECT_EQ(getClassObject(CLSID_Vocalshift, mg::IID_IClassFactory, factory.putVoid()), S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, mg::IID_IBaseFilter, filter.putVoid()), S_OK);
        control = filter.as<IVocalTransform>(IID_IVocalTransform);
        in = ends->source()->Connect(pinOf(filter.get(), 0).get(), nullptr);
        if (in == S_OK)
            out = pinOf(filter.get(), 1)->Connect(ends->sink(), nullptr);
        filter->Run(0);
    }
    ~Chain() {
        // Stopped before the pins part, because disconnecting the input destroys the shifter that
        // buffers run through.
        filter->Stop();
        pinOf(filter.get(), 0)->Disconnect();
        pinOf(filter.get(), 1)->Disconnect();
    }
    // Borrowed: good only while the chain lives. Its shifter is null when the input was not
    // connected.
    CVocalshift* object() const { return static_cast<CVocalshift*>(filter.get()); }
    // Sends `pcm` in buffers of `block` frames; `between` runs before each.
    void send(const std::vector<int16_t>& pcm, int block = kBlock,
              const std::function<void(size_t frame)>& between = nullptr) {
        const size_t frames = pcm.size() / static_cast<size_t>(channels);
        for (size_t at = 0; at < frames; at += static_cast<size_t>(block)) {
            // `between` gets the first frame of the coming buffer, so a control changed there
            // takes effect on a buffer's edge and not at the exact frame a test names.
            if (between)
                between(at);
            // The last buffer may be short: 132300 frames in blocks of 1500 end with one of 300.
            const size_t n = std::min(static_cast<size_t>(block), frames - at);
            auto s = mg::MediaSample::create(static_cast<int32_t>(n * static_cast<size_t>(channels) * 2));
            std::memcpy(s->data(), pcm.data() + at * static_cast<size_t>(channels),
                        n * static_cast<size_t>(channels) * 2);
            // Multiplied before dividing, since a block shorter than a second divided by the rate
            // first would come to 0. `next` lives in the chain, so times run on without a gap over
            // several calls of send.
            mg::RefTime end = next + static_cast<mg::RefTime>(n) * mg::kUnitsPerSecond / kRate;
            s->SetTime(&next, &end);
            next = end;
            // A failed ASSERT leaves only this function, and needs it to return void; the test
            // that called send carries on, which is why tests check the received size themselves.
            ASSERT_EQ(ends->push(s.get()), S_OK);
        }
    }
};

// A voice-like tone: the first ten harmonics of `hz`, falling 1/k.
std::vector<int16_t> harmonicTone(double hz, double seconds, int channels = 2, double level = 6000) {
    // The sum of the ten sines stays below 1.86, so the default level peaks under 11200. A level
    // above about 17000 could leave the 16-bit range at the cast.
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        double v = 0;
        for (int k = 1; k <= 10; ++k)
            v += std::sin(2 * M_PI * hz * k * static_cast<double>(i) / kRate) / k;
        for (int c = 0; c < channels; ++c)
            pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(level * v);
    }
    return pcm;
}

// The scale pitchTrack answers in, so the two can be subtracted: 196 Hz gives 69 - 14 = 55, and a
// shift of -4 should then measure 51.
double midiOf(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

// The median pitch after the first half second.
double medianPitch(const std::vector<int16_t>& pcm, int channels = 2) {
    // Skips 500 / 25 = 20 track entries. The shifter lets the plain sound through for the first
    // 250 ms and then cross-fades; counting those entries would pull the median towards the
    // unshifted pitch.
    std::vector<float> t = testing::pitchTrack(pcm, channels, kRate);
    std::vector<float> voiced;
    for (size_t i = 500 / testing::kTrackMs; i < t.size(); ++i)
        if (t[i] > 0)
            voiced.push_back(t[i]);
    // No pitch heard gives 0, far from any note the tests expect, so silence fails their
    // comparisons.
    if (voiced.empty())
        return 0;
    // Only the middle element is put in its sorted place, which is all a median needs; for an even
    // count it is the upper of the two.
    std::nth_element(voiced.begin(), voiced.begin() + static_cast<long>(voiced.size() / 2), voiced.end());
    return voiced[voiced.size() / 2];
}

TEST(Vocalshift, TheLibraryHandsOutTheFilterAndItsControlsThroughItsClassFactory) {
    // Declared first and therefore destroyed last: the factory, filter and control release
    // themselves through code that lives in this library.
    plat::Library lib;
    ASSERT_TRUE(lib.open("Vocalshift")) << lib.error();
    auto getClass = lib.function<mg::GetClassObjectFn>("DllGetClassObject");
    ASSERT_TRUE(getClass);
    ComPtr<mg::IClassFactory> factory;
    // An id that is not the filter's class must be turned down, even with a valid interface asked
    // for.
    EXPECT_EQ(getClass(mg::IID_IUnknown, mg::IID_IClassFactory, factory.putVoid()), mg::CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(getClass(CLSID_Vocalshift, mg::IID_IClassFactory, factory.putVoid()), S_OK);
    ComPtr<mg::IBaseFilter> filter;
    ASSERT_EQ(factory->CreateInstance(nullptr, mg::IID_IBaseFilter, filter.putVoid()), S_OK);
    auto control = filter.as<IVocalTransform>(IID_IVocalTransform);
    ASSERT_TRUE(control);
    // Starts at a value IsEnabled never gives, so a call that left it untouched would show.
    int32_t on = -1;
    EXPECT_EQ(control->IsEnabled(&on), S_OK);
    EXPECT_EQ(on, 0);  // off as made
    EXPECT_EQ(control->Enable(1), S_OK);
    EXPECT_EQ(control->IsEnabled(&on), S_OK);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(control->IsEnabled(nullptr), mg::E_POINTER);
    mg::Guid clsid;
    EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Vocalshift);
    // One input, one output.
    ComPtr<mg::IPin> p;
    mg::PinDirection d;
    ASSERT_EQ(filter->GetPin(0, p.put()), S_OK);
    p->QueryDirection(&d);
    EXPECT_EQ(d, mg::PinDirection::Input);
    ASSERT_EQ(filter->GetPin(1, p.put()), S_OK);
    p->QueryDirection(&d);
    EXPECT_EQ(d, mg::PinDirection::Output);
    EXPECT_EQ(filter->GetPin(2, p.put()), S_FALSE);
}

TEST(Vocalshift, FormatsItDoesNotTakeAreRefusedWithALineAndTheOthersConnect) {
    mg::MediaType floatType = pcmType(kRate, 2, 32);
    // With its subtype changed, this type is stopped by the PCM check, before its 32 bits are
    // looked at; the 8-bit and 24-bit cases reach the depth check.
    floatType.subtype = mg::guid("{00000003-0000-0010-8000-00AA00389B71}");
    const struct {
        const char* what;
        mg::MediaType type;
        bool taken;
    } cases[] = {
        {"16-bit stereo 44100 Hz", pcmType(44100, 2, 16), true},
        {"16-bit mono 8000 Hz", pcmType(8000, 1, 16), true},
        {"16-bit stereo 48000 Hz", pcmType(48000, 2, 16), true},
        {"16-bit mono 96000 Hz", pcmType(96000, 1, 16), true},
        {"8-bit", pcmType(44100, 2, 8), false},
        {"24-bit", pcmType(44100, 2, 24), false},
        {"three channels", pcmType(44100, 3, 16), false},
        {"7999 Hz", pcmType(7999, 1, 16), false},
        {"192000 Hz", pcmType(192000, 2, 16), false},
        {"float samples", floatType, false},
    };
    // Each case has its own tap and chain, so a line belongs to the type under test. EXPECT lets
    // the remaining cases run after one fails.
    for (const auto& c : cases) {
        Lines lines;
        Chain chain(c.type);
        EXPECT_EQ(chain.in == S_OK, c.taken) << c.what;
        EXPECT_EQ(chain.out == S_OK, c.taken) << c.what;
        // Checks both ways: a type taken must write no refusal, and a type refused must write one.
        EXPECT_EQ(lines.containing("Vocalshift: refused an input type").empty(), c.taken) << c.what;
    }
}

TEST(Vocalshift, OffGivesTheInputBackBitForBitAlsoAfterItWasOn) {
    const std::vector<int16_t> in = harmonicTone(196.0, 3.0);
    Chain chain;
    ASSERT_EQ(chain.out, S_OK);
    chain.control->SetValue(3.0f);
    // 132300 frames / 3 = 44100. Since 1500 does not divide that, the filter is switched on at
    // frame 45000 and off at 88500, the first buffer edges past the thirds.
    const size_t third = in.size() / 2 / 3;
    // Off for the first third, on for the second, off again for the last;
    // buffers of an uneven size.
    chain.send(in, 1500, [&](size_t frame) { chain.control->Enable(frame >= third && frame < 2 * third); });
    ASSERT_EQ(chain.received.size(), in.size());
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + static_cast<long>(third * 2), chain.received.begin()))
        << "before it was switched on";
    // 88200 + 4410 = 92610. The switch-off at 88500 and the default fade of 40 ms (1764 frames)
    // end near 90264, so everything from here on must be the plain copy.
    const size_t back = 2 * third + kRate / 10;  // switched off, faded out
    EXPECT_FALSE(chain.object()->shifter()->running());
    EXPECT_TRUE(std::equal(in.begin() + static_cast<long>(back * 2), in.end(),
                           chain.received.begin() + static_cast<long>(back * 2)))
        << "once faded out";
    // Guards against a pass by a filter that never shifted: somewhere in this stretch the output
    // has to differ.
    EXPECT_FALSE(std::equal(in.begin() + static_cast<long>(third * 2), in.begin() + static_cast<long>(back * 2),
                            chain.received.begin() + static_cast<long>(third * 2)))
        << "while on";
}

TEST(Vocalshift, TheShiftIsTheValueWithinATenthOfASemitoneAndTheLengthStays) {
    const double hz = 196.0;  // G3, a singer's note
    const std::vector<int16_t> in = harmonicTone(hz, 2.5);
    // Tests the measurement before the filter: if the plain tone is not heard at its own pitch,
    // the results below mean nothing.
    ASSERT_NEAR(medianPitch(in), midiOf(hz), 0.05);
    for (float semitones : {3.0f, -4.0f, 0.5f, -7.0f, 11.0f}) {
        // A new chain for each value, so that every shift begins with a fresh start and its own
        // count of short frames.
        Chain chain;
        ASSERT_EQ(chain.control->SetValue(semitones), S_OK);
        ASSERT_EQ(chain.control->Enable(1), S_OK);
        chain.send(in);
        ASSERT_EQ(chain.received.size(), in.size()) << semitones;
        EXPECT_NEAR(medianPitch(chain.received) - midiOf(hz), semitones, 0.1) << semitones;
        // The default reserve must cover the engine's uneven output; a short frame would have been
        // filled with silence.
        EXPECT_EQ(chain.object()->shifter()->shortFrames(), 0) << semitones;
    }
}

// A voice's vowel: a pulse train at `hz` through one resonance at `formantHz`.
std::vector<int16_t> vowel(double hz, double formantHz, double seconds) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    // r is the radius of the resonance's two poles. Below 1 the ringing dies out: at 150 Hz a
    // pulse comes every 294 samples, by which time 0.995^294 leaves about 23% of it. theta is the
    // formant's angle per sample.
    const double r = 0.995, theta = 2 * M_PI * formantHz / kRate;
    const double a1 = 2 * r * std::cos(theta), a2 = -r * r;
    double y1 = 0, y2 = 0, phase = 0;
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        phase += hz / kRate;
        const double x = phase >= 1.0 ? 1.0 : 0.0;
        // Keeps the fraction left after a pulse, so the average pitch stays exact even when the
        // period is not a whole number of samples.
        phase -= std::floor(phase);
        const double y = x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        // Clamped before the cast, because converting a double outside the 16-bit range is
        // undefined.
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(std::clamp(y * 400.0, -32000.0, 32000.0));
    }
    return pcm;
}

// The power-weighted mean frequency (Hz) of 100 to 4000 Hz over frames of
// the first channel after the first second.
double spectralCentroid(const std::vector<int16_t>& pcm) {
    constexpr int kWindow = 4096;
    double weighted = 0, total = 0;
    // Starts at one second, well past the settling and the fade, and takes a window every quarter
    // second: eight of them in three seconds of sound.
    for (size_t at = kRate; at + kWindow <= pcm.size() / 2; at += kRate / 4) {
        for (double f = 100; f <= 4000; f += 10) {
            // Goertzel over a Hann window.
            const double w = 2 * M_PI * f / kRate, k = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (int n = 0; n < kWindow; ++n) {
                // The window falls to 0 at both ends, so that cutting the sound there does not
                // smear strong harmonics over the other frequencies.
                const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * n / (kWindow - 1));
                const double s = hann * pcm[2 * (at + static_cast<size_t>(n))] + k * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            // Goertzel's closing step: the squared magnitude at f from the last two states alone,
            // without a complex number.
            const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
            weighted += f * power;
            total += power;
        }
    }
    return total > 0 ? weighted / total : 0;
}

TEST(Vocalshift, TheVoicesFormantStaysWhereItWasWhileItsPitchMoves) {
    // A vowel at 150 Hz with its formant at 1000 Hz, five semitones up: the
    // pitch moves by a third; the sound's centre of mass stays within a
    // tenth or so (a shift that moves the formant with the pitch moves it
    // by the same third).
    const std::vector<int16_t> in = vowel(150.0, 1000.0, 3.0);
    Chain chain;
    chain.control->SetValue(5.0f);
    chain.control->Enable(1);
    chain.send(in);
    // Checked first because a filter that did nothing would keep its formant too and pass the
    // bounds below.
    EXPECT_NEAR(medianPitch(chain.received) - midiOf(150.0), 5.0, 0.1);
    const double before = spectralCentroid(in), after = spectralCentroid(chain.received);
    // Moving the whole spectrum would bring this ratio near 2^(5/12) = 1.33, clearly beyond the
    // upper bound.
    EXPECT_GT(after / before, 0.9) << before << " Hz before, " << after << " Hz after";
    EXPECT_LT(after / before, 1.15) << before << " Hz before, " << after << " Hz after";
}

TEST(Vocalshift, ValuesOutsideTheirRangesAreClampedUsedAndLoggedOnce) {
    Lines lines;
    Chain chain;
    IVocalTransform* c = chain.control.get();
    EXPECT_EQ(c->SetValue(20.0f), S_FALSE);
    // Also clamped and answered with S_FALSE, but the slot has had its line already; the count of
    // one below depends on that.
    EXPECT_EQ(c->SetValue(-30.0f), S_FALSE);
    EXPECT_EQ(c->SetValue(12.0f), S_OK);
    // Must leave the 12 just asked for in place, since the limit of 8 further down is applied to
    // it.
    EXPECT_EQ(c->SetValue(std::nanf("")), mg::E_INVALIDARG);
    EXPECT_EQ(c->SetFadeMs(1000), S_FALSE);
    EXPECT_EQ(c->SetFadeMs(0), S_FALSE);
    EXPECT_EQ(c->SetFadeMs(40), S_OK);
    EXPECT_EQ(c->SetReserveMs(-1), S_FALSE);
    EXPECT_EQ(c->SetReserveMs(15), S_OK);
    EXPECT_EQ(c->SetLimit(13), S_FALSE);
    // A limit of 0 becomes 1 and holds the shift at 1 for the moment. That the next call still
    // gives 8 shows the value asked for was kept and not the clamped one.
    EXPECT_EQ(c->SetLimit(0), S_FALSE);
    EXPECT_EQ(c->SetLimit(8), S_OK);  // 12 asked: 8 used, quietly
    // SetLimit clamps the shift anew as well, and those quiet clamps must add no line here.
    const auto value = lines.containing("Vocalshift: the shift");
    ASSERT_EQ(value.size(), 1u);
    EXPECT_NE(value[0].find("20.00 is outside -12 to 12 semitones; 12.00 is used"), std::string::npos) << value[0];
    EXPECT_EQ(lines.containing("slot 6's").size(), 1u);
    EXPECT_EQ(lines.containing("slot 7's").size(), 1u);
    EXPECT_EQ(lines.containing("slot 8's").size(), 1u);
    EXPECT_NE(lines.containing("slot 6's")[0].find("1000 ms is outside 5 to 200; 200 is used"), std::string::npos);

    // What is used is the clamped value: 12 asked within the limit of 8.
    const double hz = 196.0;
    const std::vector<int16_t> in = harmonicTone(hz, 2.0);
    c->Enable(1);
    chain.send(in);
    EXPECT_NEAR(medianPitch(chain.received) - midiOf(hz), 8.0, 0.1);
}

TEST(Vocalshift, NothingClicksWhenItIsSwitchedOnAndOff) {
    // A pure tone: a switch without a fade jumps by up to twice its level
    // from one sample to the next; with the fade no step is steeper than
    // the two tones' own.
    const double hz = 440.0, level = 10000;
    std::vector<int16_t> in(static_cast<size_t>(3 * kRate) * 2);
    for (size_t i = 0; i < in.size() / 2; ++i)
        in[2 * i] = in[2 * i + 1] = static_cast<int16_t>(level * std::sin(2 * M_PI * hz * i / kRate));
    // The steepest step of a sine is 2 * pi * f / rate * level. Three semitones up, 440 Hz becomes
    // about 523 Hz, which gives about 745 per frame.
    const double steepest = 2 * M_PI * hz * std::pow(2.0, 3 / 12.0) / kRate * level;
    // 5 ms is the shortest fade allowed, only 220 frames, and so the hardest case; 40 ms is the
    // default.
    for (int fadeMs : {5, 40}) {
        Chain chain;
        chain.control->SetValue(3.0f);
        chain.control->SetFadeMs(fadeMs);
        chain.send(in, kBlock, [&](size_t frame) { chain.control->Enable(frame >= kRate && frame < 2 * kRate); });
        const auto& out = chain.received;
        double worst = 0;
        size_t at = 0;
        // Walks the left channel only, each frame against the one before; both channels carry the
        // same tone.
        for (size_t i = 2; i < out.size(); i += 2)
            if (std::abs(out[i] - out[i - 2]) > worst) {
                worst = std::abs(out[i] - out[i - 2]);
                at = i / 2;
            }
        // The margin of 1.3 leaves room for the two tones adding up during the fade: about 969 is
        // allowed, while a hard switch could jump by up to 20000.
        EXPECT_LT(worst, 1.3 * steepest) << fadeMs << " ms: at frame " << at;
    }
}

TEST(Vocalshift, TheShiftedSoundLagsByTheEngineDelayAndTheReserve) {
    // At no shift the output is the input later by the latency the shifter
    // reports: noise makes the lag unmistakable.
    std::vector<int16_t> in(static_cast<size_t>(kRate) * 2);
    // A fixed seed gives the same noise on every run.
    uint32_t seed = 7;
    for (size_t i = 0; i < in.size() / 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the upper 16 bits, as the low bits of such a generator repeat after short cycles.
        // Centred and divided by 4, the samples lie within -8192 to 8191, which leaves headroom.
        in[2 * i] = in[2 * i + 1] = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) - 32768) / 4;
    }
    for (int reserveMs : {0, 15, 50}) {
        Chain chain;
        chain.control->SetReserveMs(reserveMs);
        chain.control->SetFadeMs(5);
        chain.control->Enable(1);
        chain.send(in);
        const PitchShifter* s = chain.object()->shifter();
        const int64_t delay = s->delayFrames();
        // With a reserve of 0 the queue may run short, so the count is checked only from the
        // default up. The lag comparison below holds either way, as delayFrames includes the
        // silence filled in.
        if (reserveMs >= kDefaultReserveMs) {
            EXPECT_EQ(s->shortFrames(), 0) << reserveMs;
        }
        // The reserve is a lower bound, since the engine's own delay comes on top: 50 ms is 2205
        // frames and 15 ms is 661, rounded down.
        EXPECT_GE(delay, reserveMs * kRate / 1000) << reserveMs;
        // The best lag over the second half.
        const auto& out = chain.received;
        // Frames 22050 to 36100: the start lies after the settling and the fade, and stopping 8000
        // before the end keeps i + lag inside the output at the largest lag of 7999.
        const size_t from = in.size() / 4, to = in.size() / 2 - 8000;
        double bestCorr = -1;
        int64_t bestLag = -1;
        for (int64_t lag = 0; lag < 8000; ++lag) {
            double sum = 0;
            // The input frames summed are the same for every lag, so the raw sums can be compared
            // without normalising. Every third frame is enough for noise and saves two thirds of
            // the work.
            for (size_t i = from; i < to; i += 3)
                sum += static_cast<double>(in[2 * i]) * out[2 * (i + static_cast<size_t>(lag))];
            if (sum > bestCorr) {
                bestCorr = sum;
                bestLag = lag;
            }
        }
        EXPECT_NEAR(static_cast<double>(bestLag), static_cast<double>(delay), 2.0) << reserveMs << " ms reserve";
    }
}

}  // namespace
}  // namespace vocalshift
