// A mixer device read from a fixture file, for tests: cards, their lines and
// selectors, and which cards are the defaults. Every change, made through the
// device or by a test (through a share() handle, setDefaultCard), is
// reported as an event.
//
// The file is UTF-8 (names become code page 936), one statement a line, '#'
// begins a comment, names with blanks in double quotes:
//   card "<name>"
//   line playback|capture dest|mic|other "<name>" [vol=<min>..<max>[:<value>]]
//        [db=<min>..<max>] [mute=on|off] [ch=<channels>] [item=<selector item>]
//   selector "<item>" "<item>" ... [selected=<item>]
//   default playback|capture <card>
// A line or selector belongs to the card above it; vol values are raw, db
// values hundredths of a decibel at the ends of the raw range (linear between).
#pragma once

#include "platform/audio/MixerDevice.h"

#include <memory>

namespace plat::audio {

class FixtureMixer : public MixerDevice {
public:
    static std::unique_ptr<FixtureMixer> fromText(const std::string& text, std::string* error);
    static std::unique_ptr<FixtureMixer> fromFile(const std::string& path, std::string* error);
    // Another handle on the same cards (for a test to keep while the code
    // under test owns the first).
    std::unique_ptr<FixtureMixer> share() const;

    std::vector<MixerCard> cards() override;
    int defaultCard(MixerSide side) override;
    bool getVolume(int card, int line, int channel, long* value) override;
    bool setVolume(int card, int line, int channel, long value) override;
    bool getDb(int card, int line, int channel, long* centiDb) override;
    bool setDb(int card, int line, int channel, long centiDb) override;
    bool getMute(int card, int line, int channel, bool* muted) override;
    bool setMute(int card, int line, int channel, bool muted) override;
    bool getSelected(int card, int* item) override;
    bool setSelected(int card, int item) override;
    bool waitEvents(int timeoutMs, std::vector<MixerEvent>* events) override;
    void wake() override;

    // What a test does to the cards from outside.
    void setDefaultCard(MixerSide side, int card);
    // The line of `card` named `name` (code page 936) on `side`, -1 when none.
    int findLine(int card, MixerSide side, const std::string& name);
    // Makes control reads of a line fail (or work again).
    void failReads(int card, int line, bool fail);

    struct State;

private:
    explicit FixtureMixer(std::shared_ptr<State> state) : s_(std::move(state)) {}
    std::shared_ptr<State> s_;
};

}  // namespace plat::audio
