// The sound cards' own mixers: per card, lines (the paths of a playback or a
// capture side, each with a volume and a mute control when it has them) and
// the capture selector of a card that records one input at a time.
//
// Which implementation serves a process is a setting: LUMENO_MIXER is "alsa"
// (the default: ALSA's simple mixer of every card) or "fixture:<path>", a
// topology read from a fixture file (FixtureMixer.h), for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plat::audio {

enum class MixerSide { Playback, Capture };

// What a line is to the card: its side's destination (master), a microphone
// input, or any other input.
enum class LineKind { Destination, Microphone, Other };

struct MixerLine {
    std::string name;  // code page 936
    MixerSide side = MixerSide::Playback;
    LineKind kind = LineKind::Other;
    int channels = 1;
    bool hasVolume = false;
    long volumeMin = 0, volumeMax = 0;  // raw control values
    bool hasDb = false;
    long dbMin = 0, dbMax = 0;  // hundredths of a decibel, at volumeMin and volumeMax
    bool hasMute = false;
    int selectorItem = -1;  // a capture input: the selector item that records it, -1 none
};

struct MixerCard {
    std::string name;  // code page 936
    std::vector<MixerLine> lines;
    // The capture selector's items, when the card records one input at a
    // time; empty when it mixes every unmuted input.
    std::vector<std::string> selectorItems;
};

struct MixerEvent {
    enum Kind { Volume, Mute, Selector, DefaultCard, Cards };
    Kind kind = Volume;
    int card = -1;
    int line = -1;  // Volume and Mute
};

// Thread contract: every member may be called from any thread (the
// implementations lock inside); waitEvents runs on one watcher thread at a time.
class MixerDevice {
public:
    virtual ~MixerDevice() = default;

    // The cards as they are now; a card's index is its place here.
    virtual std::vector<MixerCard> cards() = 0;
    // The card of the default device of one side, -1 when there is none.
    virtual int defaultCard(MixerSide side) = 0;

    // A channel of -1 on a set means every channel of the line.
    virtual bool getVolume(int card, int line, int channel, long* value) = 0;
    virtual bool setVolume(int card, int line, int channel, long value) = 0;
    virtual bool getDb(int card, int line, int channel, long* centiDb) = 0;
    virtual bool setDb(int card, int line, int channel, long centiDb) = 0;
    virtual bool getMute(int card, int line, int channel, bool* muted) = 0;
    virtual bool setMute(int card, int line, int channel, bool muted) = 0;
    // The selector's chosen item (-1 when none is), and choosing one.
    virtual bool getSelected(int card, int* item) = 0;
    virtual bool setSelected(int card, int item) = 0;

    // Waits up to `timeoutMs` (-1: no limit) for changes of any control,
    // whoever made them, and appends them to `events`; false when the wait
    // ended without any (time-out or wake()).
    virtual bool waitEvents(int timeoutMs, std::vector<MixerEvent>* events) = 0;
    // Ends a waitEvents at once.
    virtual void wake() = 0;
};

// The mixer device the setting names; null, with `error` set, when it
// cannot be opened.
std::unique_ptr<MixerDevice> openMixerDevice(std::string* error);
std::unique_ptr<MixerDevice> openAlsaMixer(std::string* error);

}  // namespace plat::audio
