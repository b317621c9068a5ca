/*
 * Finds a card's lines by name and drives each one's mute and decibel level, and keeps what the
 * user had at Init so that it can be written back. Each operation on a named line searches afresh:
 * deviceList groups the lines, findLine takes the first that fits a rule on the side's default
 * card, and the read or write goes to that line. Only captureVolume_ is kept between calls, for
 * the watcher thread that reports its changes to the listener. Init has to run before
 * RecoverUserSetting, which otherwise writes the members' starting values.
 */
#include "MixerWin7.h"

#include "WordRules.h"
#include "platform/DebugOutput.h"

namespace mixkit {

namespace {

// An index of -1, for no default card, gives an empty name, which findLine treats as no match.
std::string cardName(const std::vector<MixerCard>& cards, int card) {
    return card >= 0 && card < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(card)].name
                                                              : std::string();
}

}  // namespace

// The watcher's callback uses listener_, captureVolume_ and device_, so its thread is joined
// before any member is destroyed.
CMixerWin7::~CMixerWin7() { watcher_.reset(); }

// Playback yields one Device for each card, even when it ends up with no lines. Capture yields one
// Device for each input, holding exactly one Line.
std::vector<CMixerWin7::Device> CMixerWin7::deviceList(MixerSide side) {
    const auto cards = device_.cards();
    std::vector<Device> out;
    for (size_t c = 0; c < cards.size(); ++c) {
        const MixerCard& card = cards[c];
        const int ci = static_cast<int>(c);
        if (side == MixerSide::Playback) {
            // The inputs the card mixes into its output, each with its own path.
            Device d{card.name, card.name, {}};
            for (size_t i = 0; i < card.lines.size(); ++i) {
                const MixerLine& l = card.lines[i];
                if (l.side == MixerSide::Playback && l.kind != LineKind::Destination)
                    d.lines.push_back({lineRef(cards, ci, static_cast<int>(i)), l.name, 0});
            }
            out.push_back(d);
            continue;
        }
        // Every capture input is a device of its own, named after the input.
        for (size_t i = 0; i < card.lines.size(); ++i) {
            const MixerLine& l = card.lines[i];
            if (l.side != MixerSide::Capture || l.kind == LineKind::Destination)
                continue;
            // Item 0 becomes 1 and item 2 becomes 3; a line with no item, or on a card with no
            // selector, gets 0.
            const int selectorInput = !card.selectorItems.empty() && l.selectorItem >= 0 ? l.selectorItem + 1 : 0;
            out.push_back({l.name, card.name, {{lineRef(cards, ci, static_cast<int>(i)), l.name, selectorInput}}});
        }
    }
    return out;
}

// Returns the card list it worked from in cards, even on failure; out is written only on success
// and then holds exactly one Line, which findLine counts on.
bool CMixerWin7::defaultCaptureEndpoint(std::vector<MixerCard>& cards, Device* out) {
    cards = device_.cards();
    const int c = device_.defaultCard(MixerSide::Capture);
    if (c < 0 || c >= static_cast<int>(cards.size()))
        return false;
    const MixerCard& card = cards[static_cast<size_t>(c)];
    int selected = -1;
    if (!card.selectorItems.empty())
        device_.getSelected(c, &selected);
    int chosen = -1;
    for (size_t i = 0; i < card.lines.size(); ++i) {
        const MixerLine& l = card.lines[i];
        if (l.side != MixerSide::Capture || l.kind == LineKind::Destination)
            continue;
        // The first input is taken at once as the fallback, and the one the selector records
        // replaces it. With inputs on items 0, 1 and 2 and item 1 selected, chosen moves from the
        // first input to the second and the loop ends.
        if (chosen < 0 || (selected >= 0 && l.selectorItem == selected))
            chosen = static_cast<int>(i);
        if (selected >= 0 && l.selectorItem == selected)
            break;
    }
    if (chosen < 0)
        return false;
    const MixerLine& l = card.lines[static_cast<size_t>(chosen)];
    const int selectorInput = !card.selectorItems.empty() && l.selectorItem >= 0 ? l.selectorItem + 1 : 0;
    *out = {l.name, card.name, {{lineRef(cards, c, chosen), l.name, selectorInput}}};
    return true;
}

LineRef CMixerWin7::endpointVolume(MixerSide side) {
    const auto cards = device_.cards();
    const int c = device_.defaultCard(side);
    if (c < 0 || c >= static_cast<int>(cards.size()))
        return {};
    const auto& lines = cards[static_cast<size_t>(c)].lines;
    // The side's master when the card has one, else its first line with a volume.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].side == side && lines[i].kind == LineKind::Destination && lines[i].hasVolume)
            return lineRef(cards, c, static_cast<int>(i));
    // A second pass, so that a Destination line wins even when it comes after an input with a
    // volume.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].side == side && lines[i].hasVolume)
            return lineRef(cards, c, static_cast<int>(i));
    return {};
}

int CMixerWin7::Init() {
    const bool render = endpointVolume(MixerSide::Playback).valid();
    if (!render)
        plat::debugOutput(
            "WinX:CMixerWin7::GetDefaultPlayAudioEndpoint中GetDefaultAudioEndpointDevice调用失败！\n");
    // Must be set before the watcher starts, because the callback reads it on the other thread
    // without a lock.
    captureVolume_ = endpointVolume(MixerSide::Capture);
    const bool capture = captureVolume_.valid();
    if (capture) {
        watcher_ = std::make_unique<Watcher>(device_, [this](const MixerEvent& e) {
            // Loaded for each event, so a listener may be set after Init; events that come before
            // that are dropped.
            IVolumeChangeCB* l = listener_.load();
            if (!l || e.kind != MixerEvent::Volume || e.card != captureVolume_.card ||
                e.line != captureVolume_.line)
                return;
            double v = 0;
            // The value is read anew from the device. It is the place in the raw range, not the
            // decibel ratio that GetRecordMicVolume returns, so the two numbers can differ for one
            // setting.
            if (readRawFraction(device_, captureVolume_, &v))
                l->OnRecordVolumeChange(static_cast<float>(v));
        });
    } else {
        plat::debugOutput(
            "WinX:CMixerWin7::GetDefaultRecordAudioEndpoint中GetDefaultAudioEndpointDevice调用失败！\n");
    }
    // What the user had; a value whose line is missing stays at its default.
    GetPlayMicVolume(&savedPlayVolume_);
    GetPlayMicMute(&savedPlayMute_);
    GetRecordMicVolume(&savedRecordVolume_);
    GetRecordMicMute(&savedRecordMute_);
    GetRecordStereoMute(&savedStereoMute_);
    if (render && capture)
        return 0;
    // 1 means that only capture has a volume line, 2 only playback, 3 neither. The object stays
    // usable in each case, and a missing capture line only means that no watcher runs.
    return capture ? 1 : render ? 2 : 3;
}

bool CMixerWin7::SetVolumeChangeCB(IVolumeChangeCB* listener) {
    if (!listener) {
        plat::debugOutput("WinX:调用CMixerWin7::SetVolumeChangeCB错误！\n");
        return false;
    }
    listener_.store(listener);
    return true;
}

bool CMixerWin7::satisfies(const std::string& name, Rule rule) {
    switch (rule) {
        case Rule::Microphone: return microphoneRule(name);
        case Rule::Stereo: return stereoRule(name);
        case Rule::StereoMix: break;
    }
    return stereoMixRule(name);
}

// The cards and the default are read at each call, so a changed default is followed. Cards are
// matched by name and not by index: when two share the default's name, the lines of both are
// searched in card order. out is left alone when nothing fits.
bool CMixerWin7::findLine(MixerSide side, Rule rule, bool selectorCondition, Line* out) {
    std::vector<Device> devices = deviceList(side);
    std::vector<MixerCard> cards = device_.cards();
    std::string reference = cardName(cards, device_.defaultCard(side));
    if (reference.empty())
        plat::debugOutput(
            side == MixerSide::Playback
                ? "WinX:CMixerWin7::GetDefaultOutputEndpoint中GetDefaultAudioEndpointDevice调用失败！\n"
                : "WinX:CMixerWin7::GetDefaultInputEndpoint中GetDefaultAudioEndpointDevice调用失败！\n");
    bool defaultHasNoSelector = false;
    if (selectorCondition) {
        // A card that mixes its inputs instead of selecting one passes every line.
        Device def;
        std::vector<MixerCard> now;
        defaultHasNoSelector = defaultCaptureEndpoint(now, &def) && def.lines.back().selectorInput == 0;
    }
    for (const Device& d : devices) {
        if (reference.empty() || d.adapterName != reference)
            continue;
        for (const Line& l : d.lines) {
            if (!satisfies(l.name, rule))
                continue;
            // On a card with a selector, a microphone fed by item 1 has selectorInput 2 and
            // passes, while one with 0 is skipped. If the default capture input itself has 0, the
            // condition is lifted for all lines.
            if (selectorCondition && l.selectorInput == 0 && !defaultHasNoSelector)
                continue;
            *out = l;
            return true;
        }
    }
    return false;
}

// Without a mute switch the device is not asked and *muted keeps its value. The answer is that of
// channel 0, whereas writeMute passes channel -1.
bool CMixerWin7::readMute(const Line& l, bool* muted) {
    return l.ref.info.hasMute && device_.getMute(l.ref.card, l.ref.line, 0, muted);
}

bool CMixerWin7::writeMute(const Line& l, bool mute) {
    return l.ref.info.hasMute && device_.setMute(l.ref.card, l.ref.line, -1, mute);
}

bool CMixerWin7::GetPlayMicMute(bool* muted) {
    plat::debugOutput("WinX:开始调用CMixerWin7::GetPlayMicMute\n");
    Line l;
    // No selector condition here: deviceList gives every playback line a selectorInput of 0, so
    // the condition would reject them whenever the default capture input has one.
    if (!findLine(MixerSide::Playback, Rule::Microphone, false, &l)) {
        plat::debugOutput("WinX:无效调用CMixerWin7::GetPlayMicMute\n");
        return false;
    }
    plat::debugOutput("WinX:结束调用CMixerWin7::GetPlayMicMute\n");
    return readMute(l, muted);
}

bool CMixerWin7::SetPlayMicMute(bool mute) {
    Line l;
    if (!findLine(MixerSide::Playback, Rule::Microphone, false, &l)) {
        plat::debugOutput("WinX:CMixerWin7::SetPlayMicMute返回false\n");
        return false;
    }
    return writeMute(l, mute);
}

bool CMixerWin7::GetPlayMicVolume(float* volume) {
    plat::debugOutput("WinX:开始调用CMixerWin7::GetPlayMicVolume\n");
    Line l;
    if (!findLine(MixerSide::Playback, Rule::Microphone, false, &l)) {
        plat::debugOutput("WinX:无效调用CMixerWin7::GetPlayMicVolume\n");
        return false;
    }
    plat::debugOutput("WinX:结束调用CMixerWin7::GetPlayMicVolume\n");
    // A line found by name can still fail here for want of a decibel range. *volume then stays as
    // it was, which is how the saved value in Init keeps its default.
    return readDbVolume(device_, l.ref, volume);
}

bool CMixerWin7::SetPlayMicVolume(float volume) {
    plat::debugOutput("WinX:开始调用CMixerWin7::SetPlayMicVolume\n");
    Line l;
    if (!findLine(MixerSide::Playback, Rule::Microphone, false, &l)) {
        plat::debugOutput("WinX:结束调用CMixerWin7::SetPlayMicVolume\n");
        return false;
    }
    return writeDbVolume(device_, l.ref, volume);
}

bool CMixerWin7::GetRecordMicMute(bool* muted) {
    plat::debugOutput("WinX:开始调用CMixerWin7::GetRecordMicMute\n");
    Line l;
    // The selector condition makes this the microphone the card can record. The other RecordMic
    // methods must ask for it too, so that mute and volume act on the same line.
    if (!findLine(MixerSide::Capture, Rule::Microphone, true, &l)) {
        plat::debugOutput("WinX:无效调用CMixerWin7::GetRecordMicMute\n");
        return false;
    }
    plat::debugOutput("WinX:结束调用CMixerWin7::GetRecordMicMute\n");
    return readMute(l, muted);
}

bool CMixerWin7::SetRecordMicMute(bool mute) {
    plat::debugOutput("WinX:开始调用CMixerWin7::SetRecordMicMute\n");
    Line l;
    if (!findLine(MixerSide::Capture, Rule::Microphone, true, &l)) {
        plat::debugOutput("WinX:结束调用CMixerWin7::SetRecordMicMute\n");
        return false;
    }
    return writeMute(l, mute);
}

bool CMixerWin7::GetRecordMicVolume(float* volume) {
    Line l;
    if (!findLine(MixerSide::Capture, Rule::Microphone, true, &l))
        return false;
    return readDbVolume(device_, l.ref, volume);
}

bool CMixerWin7::SetRecordMicVolume(float volume) {
    plat::debugOutput("WinX:开始调用CMixerWin7::SetRecordMicVolume\n");
    Line l;
    if (!findLine(MixerSide::Capture, Rule::Microphone, true, &l)) {
        plat::debugOutput("WinX:结束调用CMixerWin7::SetRecordMicVolume\n");
        return false;
    }
    return writeDbVolume(device_, l.ref, volume);
}

bool CMixerWin7::GetRecordStereoMute(bool* muted) {
    plat::debugOutput("WinX:开始调用CMixerWin7::GetRecordStereoMute\n");
    Line l;
    // The first stereo line counts even if no selector item feeds it.
    if (!findLine(MixerSide::Capture, Rule::Stereo, false, &l)) {
        plat::debugOutput("WinX:无效调用CMixerWin7::GetRecordStereoMute\n");
        return false;
    }
    plat::debugOutput("WinX:结束调用CMixerWin7::GetRecordStereoMute\n");
    return readMute(l, muted);
}

bool CMixerWin7::SetRecordStereoMute(bool mute) {
    plat::debugOutput("WinX:开始调用CMixerWin7::SetRecordStereoMute\n");
    Line l;
    if (!findLine(MixerSide::Capture, Rule::Stereo, false, &l)) {
        plat::debugOutput("WinX:结束调用CMixerWin7::SetRecordStereoMute\n");
        return false;
    }
    return writeMute(l, mute);
}

// A card that kxCard recognises passes at once, whatever is muted or named. Otherwise the
// recording microphone must be readable and unmuted before the device name is looked at.
bool CMixerWin7::IsMixerMatchGrade(const char* captureDeviceName) {
    std::vector<MixerCard> cards;
    Device def;
    const bool haveDefault = defaultCaptureEndpoint(cards, &def);
    if (haveDefault && kxCard(def.adapterName)) {
        plat::debugOutput("WinX:CMixerWin7::IsMixerMatchGrade——KX声卡\n");
        return true;
    }
    bool muted = true;
    if (!GetRecordMicMute(&muted) || muted)
        return false;
    // A std::string must not be built from a null pointer, so null becomes an empty name.
    const std::string name = captureDeviceName ? captureDeviceName : "";
    if (microphonePrefixRule(name))
        return true;
    // An alias names no input of its own, so the default capture input's name is judged in its
    // place; without a default the answer is false.
    if (defaultDeviceAlias(name))
        return haveDefault && microphoneRule(def.endpointName);
    return false;
}

bool CMixerWin7::IsStereoMixSelected(const char* captureDeviceName) {
    bool muted = true;
    if (!GetRecordStereoMute(&muted) || muted)
        return false;
    const std::string name = captureDeviceName ? captureDeviceName : "";
    if (stereoHearRule(name))
        return true;
    if (defaultDeviceAlias(name)) {
        std::vector<MixerCard> cards;
        Device def;
        return defaultCaptureEndpoint(cards, &def) && stereoHearRule(def.endpointName);
    }
    return false;
}

// The search without the selector condition only asks whether a microphone line exists.
// SetRecordMicMute searches again with the condition, so it can still return false after this one
// succeeds.
bool CMixerWin7::SetMixerGradeFirst() {
    Line l;
    if (!findLine(MixerSide::Capture, Rule::Microphone, false, &l))
        return false;
    return SetRecordMicMute(false);
}

// *noStereoMix tells whether a line was found, the return value whether it was unmuted. Both are
// false when the line exists but has no mute switch or refuses the write.
bool CMixerWin7::SetMixerSingingFirst(bool* noStereoMix) {
    Line l;
    if (!findLine(MixerSide::Capture, Rule::StereoMix, false, &l)) {
        *noStereoMix = true;
        return false;
    }
    *noStereoMix = false;
    // The stereo mix found by its wider rule is unmuted itself.
    return writeMute(l, false);
}

bool CMixerWin7::RecoverUserSetting() {
    SetPlayMicVolume(savedPlayVolume_);
    SetPlayMicMute(savedPlayMute_);
    SetRecordMicVolume(savedRecordVolume_);
    SetRecordMicMute(savedRecordMute_);
    SetRecordStereoMute(savedStereoMute_);
    return true;
}

}  // namespace mixkit
