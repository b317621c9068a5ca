// What both mixer backends share: reading and writing a line's volume, and
// the watcher thread that waits for the card's change events.
#pragma once

#include "mixkit/IMixer.h"
#include "platform/audio/MixerDevice.h"

#include <atomic>
#include <functional>
#include <thread>

namespace mixkit {

using plat::audio::LineKind;
using plat::audio::MixerCard;
using plat::audio::MixerDevice;
using plat::audio::MixerEvent;
using plat::audio::MixerLine;
using plat::audio::MixerSide;

// A line of a card, with what the card says of it.
struct LineRef {
    int card = -1;
    int line = -1;
    MixerLine info;
    bool valid() const { return card >= 0 && line >= 0; }
};

// The line of `cards` at (card, line), or an invalid reference.
LineRef lineRef(const std::vector<MixerCard>& cards, int card, int line);

// Volume as a fraction of the raw range, read in whole hundredths; false for
// an empty range or a failed read.
bool readRawVolume(MixerDevice& device, const LineRef& l, float* volume);
// Writes min + range × volume (volume kept in 0..1, truncated) to every channel.
bool writeRawVolume(MixerDevice& device, const LineRef& l, float volume);
// The exact place of the volume in the raw range (0 to 1), and writing one
// back to the nearest raw value: what saving and restoring a user's value use.
bool readRawFraction(MixerDevice& device, const LineRef& l, double* fraction);
bool restoreRawFraction(MixerDevice& device, const LineRef& l, double fraction);
// Volume as an amplitude ratio to the line's maximum level.
bool readDbVolume(MixerDevice& device, const LineRef& l, float* volume);
// Writes the level of `volume` (kept inside the line's range; 0.0 is the
// range's minimum) to every channel.
bool writeDbVolume(MixerDevice& device, const LineRef& l, float volume);

// A thread that hands every change event of the device to `onEvent` until it
// is destroyed. Thread contract: onEvent runs on the watcher thread.
class Watcher {
public:
    Watcher(MixerDevice& device, std::function<void(const MixerEvent&)> onEvent);
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

private:
    MixerDevice& device_;
    std::function<void(const MixerEvent&)> onEvent_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace mixkit
