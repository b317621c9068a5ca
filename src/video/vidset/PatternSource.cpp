// The test pattern: a stand-in camera for machines without one. It streams
// eight colour bars with a white marker that moves 4 pixels per sample, in the
// format and at the rate its setting names.
#include "CaptureSource.h"
#include "SampleGrabber.h"
#include "video/DebugOutput.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace vidset {

namespace {

constexpr char kSettingName[] = "VIDSET_TEST_PATTERN";
constexpr int kDefaultRate = 30;
constexpr int kMaxRate = 1000;
constexpr int kBarCount = 8;
// The marker crosses the 320 pixels in 80 samples, about 2.7 seconds at the default rate.
constexpr int kMarkerStep = 4;  // pixels per sample
constexpr int kMarkerWidth = 8;

// Blue, green, red of the bars, left to right.
constexpr uint8_t kBars[kBarCount][3] = {
    {255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0}, {255, 0, 255}, {0, 0, 255}, {255, 0, 0}, {0, 0, 0},
};
// The smallest whole JPEG stream (start and end of image): the preview does
// not decode this format.
constexpr uint8_t kEmptyJpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};

// BT.601 limited range, the inverse of the converters' tables.
inline uint8_t lumaOf(const uint8_t* p) { return uint8_t(16 + ((66 * p[2] + 129 * p[1] + 25 * p[0] + 128) >> 8)); }
// The sum can be negative, and the shift then rounds it down. Results lie between 16 and 240: pure
// blue gives 128 + 112 = 240, yellow 128 - 112 = 16.
inline uint8_t cbOf(const uint8_t* p) { return uint8_t(128 + ((-38 * p[2] - 74 * p[1] + 112 * p[0] + 128) >> 8)); }
inline uint8_t crOf(const uint8_t* p) { return uint8_t(128 + ((112 * p[2] - 94 * p[1] - 18 * p[0] + 128) >> 8)); }

// prepare must come before start. While the capture thread runs, it alone touches the two picture
// buffers; only stopping_ is shared, under m_.
class PatternSource final : public CaptureSource {
public:
    PatternSource(FormatCode format, int rate)
        : format_(format), rate_(rate), bgr_(new uint8_t[kCameraFrameBytes]) {}
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here at the latest.
    ~PatternSource() override { stop(); }

    bool setMediaType() override { return true; }
    bool prepare() override {
        // A size of 0 marks a format without a fixed picture size; its sample is the four JPEG
        // bytes, written once here and left alone by paint.
        const size_t bytes = pictureBytes(format_, kCameraWidth, kCameraHeight);
        sampleBytes_ = bytes ? bytes : sizeof kEmptyJpeg;
        sample_.reset(new uint8_t[sampleBytes_]);
        if (!bytes)
            std::memcpy(sample_.get(), kEmptyJpeg, sizeof kEmptyJpeg);
        return true;
    }
    FormatCode format() const override { return format_; }

    bool start(CSampleGrabberCB* grabber) override {
        // Assigning to a thread that is still joinable would end the program, so a second start is
        // refused, as is one before prepare.
        if (thread_.joinable() || !sample_)
            return false;
        // No lock is needed because no thread runs yet. Clearing the flag lets the source start
        // again after a stop.
        stopping_ = false;
        thread_ = std::thread([this, grabber] { run(grabber); });
        return true;
    }
    bool stop() override {
        if (!thread_.joinable())
            return true;
        {
            // The flag changes under the lock so that the thread cannot miss it between testing it
            // and going to sleep. The lock is released before the join, since the thread needs it
            // to wake up.
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        // After the join no grabber call can follow. The capture thread must not call stop itself,
        // as a thread cannot join itself.
        thread_.join();
        return true;
    }

private:
    void run(CSampleGrabberCB* grabber) {
        using clock = std::chrono::steady_clock;
        const auto begin = clock::now();
        for (uint64_t n = 0;; ++n) {
            // Each due time is counted from the start, not from the last sample, so delays do not
            // add up: at 30 per second sample 3 is due after 100000 microseconds. A late sample
            // goes out without waiting.
            const auto due = begin + std::chrono::microseconds(n * 1000000 / rate_);
            {
                std::unique_lock<std::mutex> lock(m_);
                if (cv_.wait_until(lock, due, [this] { return stopping_; }))
                    return;
            }
            paint(n);
            // The lock is not held here, so stop can set its flag while the grabber works. The
            // time is in seconds: sample 45 at 30 per second gets 1.5. The next sample overwrites
            // the same buffer.
            grabber->BufferCB(double(n) / rate_, sample_.get(), long(sampleBytes_));
        }
    }

    // Sample n in the stream's format, rows top first.
    void paint(uint64_t n) {
        const int w = kCameraWidth, h = kCameraHeight;
        // Sample 79 puts the marker at 316, where the right edge cuts it to 4 pixels; sample 80
        // starts again at 0.
        const int marker = int(n * kMarkerStep % uint64_t(w));
        for (int x = 0; x < w; ++x) {
            const bool white = x >= marker && x < marker + kMarkerWidth;
            // Each bar is 40 pixels wide: x 100 gives 800 / 320 = 2, and x 319 gives 7, the last
            // bar.
            const uint8_t* c = white ? kBars[0] : kBars[x * kBarCount / w];
            for (int y = 0; y < h; ++y)
                std::memcpy(&bgr_[(size_t(y) * w + x) * 3], c, 3);
        }
        uint8_t* out = sample_.get();
        const uint8_t* in = bgr_.get();
        switch (format_) {
            case kFormatRGB24: std::memcpy(out, in, kCameraFrameBytes); break;
            case kFormatRGB32:
                for (int i = 0; i < w * h; ++i) {
                    std::memcpy(out + i * 4, in + i * 3, 3);
                    out[i * 4 + 3] = 0;
                }
                break;
            case kFormatRGB565:
            case kFormatRGB555:
                for (int i = 0; i < w * h; ++i) {
                    const uint8_t* p = in + i * 3;
                    // Red goes into the top bits: pure red is 0xF800 in the 5-6-5 layout and
                    // 0x7C00 in 5-5-5. The low byte is stored first.
                    const unsigned c = format_ == kFormatRGB565
                                           ? ((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3)
                                           : ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3);
                    out[i * 2] = uint8_t(c);
                    out[i * 2 + 1] = uint8_t(c >> 8);
                }
                break;
            case kFormatYUY2:
            case kFormatUYVY: {
                const bool yFirst = format_ == kFormatYUY2;
                for (int i = 0; i < w * h; i += 2) {
                    const uint8_t* p = in + i * 3;
                    uint8_t* o = out + i * 2;
                    // Two neighbouring pixels share the colour values of the left one. The width
                    // is even, so a pair does not span two rows.
                    const uint8_t y0 = lumaOf(p), y1 = lumaOf(p + 3), u = cbOf(p), v = crOf(p);
                    if (yFirst) {
                        o[0] = y0, o[1] = u, o[2] = y1, o[3] = v;
                    } else {
                        o[0] = u, o[1] = y0, o[2] = v, o[3] = y1;
                    }
                }
                break;
            }
            case kFormatI420:
            case kFormatYV12: {
                const int cw = (w + 1) / 2, ch = (h + 1) / 2;
                // The colour planes follow the 76800 luma bytes with 160 x 120 = 19200 bytes each,
                // so the second starts at 96000. The two formats differ only in which plane comes
                // first.
                uint8_t* first = out + size_t(w) * h;
                uint8_t* second = first + size_t(cw) * ch;
                uint8_t* u = format_ == kFormatI420 ? first : second;
                uint8_t* v = format_ == kFormatI420 ? second : first;
                for (int i = 0; i < w * h; ++i)
                    out[i] = lumaOf(in + i * 3);
                for (int y = 0; y < ch; ++y)
                    for (int x = 0; x < cw; ++x) {
                        // Each 2 x 2 block takes its colour from its top left pixel, not from an
                        // average.
                        const uint8_t* p = in + (size_t(y * 2) * w + x * 2) * 3;
                        u[y * cw + x] = cbOf(p);
                        v[y * cw + x] = crOf(p);
                    }
                break;
            }
            default: break;  // the empty JPEG stays as it is
        }
    }

    FormatCode format_;
    int rate_;
    std::unique_ptr<uint8_t[]> bgr_;
    std::unique_ptr<uint8_t[]> sample_;
    size_t sampleBytes_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stopping_ = false;
};

}  // namespace

// The entry is written only on success, so a caller's value survives an absent or malformed
// setting.
bool patternSetting(DeviceEntry& entry) {
    const char* value = std::getenv(kSettingName);
    if (!value || !*value)
        return false;
    std::string text = value;
    int rate = kDefaultRate;
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        char* end = nullptr;
        const long r = std::strtol(text.c_str() + colon + 1, &end, 10);
        // This refuses a missing number ("YUY2:"), trailing characters ("YUY2:15x") and values out
        // of range. strtol clamps an overflowing number to the limit of long, which the range
        // check also refuses.
        if (end == text.c_str() + colon + 1 || *end || r < 1 || r > kMaxRate) {
            video::debugOutput("VIDSET_TEST_PATTERN: the rate must be 1 to 1000 samples per second");
            return false;
        }
        rate = int(r);
        // Only the format name is left for the lookup. The cut has to follow the rate check, since
        // end points into this text.
        text.resize(colon);
    }
    const FormatCode format = formatNamed(text.c_str());
    if (format == kFormatOther) {
// Each format in the list adds a blank and its name to the message, so the report follows the list
// by itself.
#define VIDSET_FORMAT_NAME(code, name, pixfmt, report, bytes) " " #name
        video::debugOutput("VIDSET_TEST_PATTERN: unknown format; known:" VIDSET_FORMATS(VIDSET_FORMAT_NAME));
#undef VIDSET_FORMAT_NAME
        return false;
    }
    // The reset also empties node, which is how buildGraph recognises the test pattern.
    entry = DeviceEntry{};
    entry.name = "Test pattern " + std::string(formatName(format)) + " " + std::to_string(rate) + "/s";
    entry.patternFormat = format;
    entry.patternRate = rate;
    return true;
}

// The rate must be at least 1, because run divides by it; patternSetting yields 1 to 1000.
std::unique_ptr<CaptureSource> makePatternSource(const DeviceEntry& entry) {
    return std::make_unique<PatternSource>(entry.patternFormat, entry.patternRate);
}

}  // namespace vidset
