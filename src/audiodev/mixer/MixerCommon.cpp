/*
 * Converts between a line's native volume units and fractions or amplitude ratios, and runs the
 * thread that waits for change events. Reads take channel 0, writes pass channel -1. Each
 * conversion refuses an invalid reference, a missing capability or an empty range before it
 * touches the device, and a failed read leaves the caller's value as it was.
 */
#include "MixerCommon.h"

#include <algorithm>
#include <cmath>

namespace mixkit {

namespace {
constexpr double kCentiDbPerDecade = 2000.0;  // 20 dB per factor of ten, in hundredths
constexpr long kHundredths = 100;
}  // namespace

LineRef lineRef(const std::vector<MixerCard>& cards, int card, int line) {
    LineRef r;
    if (card < 0 || card >= static_cast<int>(cards.size()))
        return r;
    const auto& lines = cards[static_cast<size_t>(card)].lines;
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return r;
    r.card = card;
    r.line = line;
    r.info = lines[static_cast<size_t>(line)];
    return r;
}

bool readRawVolume(MixerDevice& device, const LineRef& l, float* volume) {
    const long range = l.info.volumeMax - l.info.volumeMin;
    long value = 0;
    if (!l.valid() || !l.info.hasVolume || range <= 0 || !device.getVolume(l.card, l.line, 0, &value))
        return false;
    // The integer division drops the rest: 10 steps above the minimum in a range of 31 give 1000 /
    // 31 = 32, so 0.32.
    const long above = std::clamp(value - l.info.volumeMin, 0L, range);
    *volume = static_cast<float>(above * kHundredths / range) / static_cast<float>(kHundredths);
    return true;
}

bool writeRawVolume(MixerDevice& device, const LineRef& l, float volume) {
    const long range = l.info.volumeMax - l.info.volumeMin;
    if (!l.valid() || !l.info.hasVolume || range <= 0 || !std::isfinite(volume))
        return false;
    const double v = std::clamp(static_cast<double>(volume), 0.0, 1.0);
    // The cast truncates: 0.5 of a range of 31 writes 15 above the minimum, where
    // restoreRawFraction rounds 15.5 to 16.
    return device.setVolume(l.card, l.line, -1, l.info.volumeMin + static_cast<long>(range * v));
}

bool readRawFraction(MixerDevice& device, const LineRef& l, double* fraction) {
    const long range = l.info.volumeMax - l.info.volumeMin;
    long value = 0;
    if (!l.valid() || !l.info.hasVolume || range <= 0 || !device.getVolume(l.card, l.line, 0, &value))
        return false;
    *fraction = static_cast<double>(std::clamp(value - l.info.volumeMin, 0L, range)) / static_cast<double>(range);
    return true;
}

bool restoreRawFraction(MixerDevice& device, const LineRef& l, double fraction) {
    const long range = l.info.volumeMax - l.info.volumeMin;
    if (!l.valid() || !l.info.hasVolume || range <= 0 || !std::isfinite(fraction))
        return false;
    const double f = std::clamp(fraction, 0.0, 1.0);
    return device.setVolume(l.card, l.line, -1, l.info.volumeMin + std::lround(range * f));
}

bool readDbVolume(MixerDevice& device, const LineRef& l, float* volume) {
    // Levels are in hundredths of a decibel: 2000 below dbMax reads as 0.1, dbMax itself as 1.0.
    long level = 0;
    if (!l.valid() || !l.info.hasDb || l.info.dbMax <= l.info.dbMin || !device.getDb(l.card, l.line, 0, &level))
        return false;
    *volume = static_cast<float>(std::pow(10.0, (level - l.info.dbMax) / kCentiDbPerDecade));
    return true;
}

bool writeDbVolume(MixerDevice& device, const LineRef& l, float volume) {
    if (!l.valid() || !l.info.hasDb || l.info.dbMax <= l.info.dbMin || std::isnan(volume))
        return false;
    // Zero and below skip log10, which has no finite value there. 0.5 gives about dbMax - 602,
    // raised to dbMin if the range ends sooner.
    double level = volume <= 0 ? l.info.dbMin : l.info.dbMax + kCentiDbPerDecade * std::log10(volume);
    level = std::clamp(level, static_cast<double>(l.info.dbMin), static_cast<double>(l.info.dbMax));
    return device.setDb(l.card, l.line, -1, std::lround(level));
}

Watcher::Watcher(MixerDevice& device, std::function<void(const MixerEvent&)> onEvent)
    : device_(device), onEvent_(std::move(onEvent)) {
    thread_ = std::thread([this] {
        std::vector<MixerEvent> events;
        while (!stop_.load()) {
            events.clear();
            if (!device_.waitEvents(-1, &events))
                continue;
            for (const auto& e : events)
                if (!stop_.load())
                    onEvent_(e);
        }
    });
}

Watcher::~Watcher() {
    // The flag must be set before wake(), or the thread could wake, find it unset and wait again.
    // After join() no onEvent_ call is running.
    stop_.store(true);
    device_.wake();
    thread_.join();
}

}  // namespace mixkit
