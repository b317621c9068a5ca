// The words are code page 936 in the program (the sources are UTF-8).
#include "WordRules.h"

#include <initializer_list>

namespace mixkit {

namespace {

// A word matches anywhere in the name, so "Mic" is also found in "Microphone".
bool holds(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

bool holdsAny(const std::string& name, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (holds(name, w))
            return true;
    return false;
}

}  // namespace

// Each script has its own exclusions: "Front Microphone" holds "Mic" but fails on "Front", and
// "麦克风加强" fails on "加强".
bool microphoneRule(const std::string& n) {
    return (holdsAny(n, {"Microphone", "MICROPHONE", "microphone", "Mic", "MIC", "mic"}) &&
            !holdsAny(n, {"Boost", "boost", "Front"})) ||
           (holds(n, "麦克风") && !holdsAny(n, {"加强", "前置"})) ||
           (holds(n, "麥克風") && !holdsAny(n, {"加強", "前置"}));
}

// The front-panel jack stays in, so "Front Microphone" passes here though microphoneRule turns it
// down.
bool microphoneCandidateRule(const std::string& n) {
    return (holdsAny(n, {"Mic", "MIC", "mic"}) && !holdsAny(n, {"Boost", "boost"})) ||
           (holds(n, "麦克风") && !holds(n, "加强")) || (holds(n, "麥克風") && !holds(n, "加強"));
}

// Looks anywhere in the name, not just at its start.
bool microphonePrefixRule(const std::string& n) { return holdsAny(n, {"Microp", "microp", "麦克风", "麥克風"}); }

bool frontRule(const std::string& n) { return holdsAny(n, {"前置", "Front", "front", "FRONT"}); }

// Both words must come in the same script and letter case: "Front Microphone" passes, "FRONT Mic"
// does not.
bool frontMicrophoneRule(const std::string& n) {
    return (holds(n, "Mic") && holds(n, "Front")) || (holds(n, "MIC") && holds(n, "FRONT")) ||
           (holds(n, "mic") && holds(n, "front")) || (holds(n, "麦克风") && holds(n, "前置")) ||
           (holds(n, "麥克風") && holds(n, "前置"));
}

bool stereoRule(const std::string& n) { return holdsAny(n, {"立体声", "立體聲", "Stereo", "stereo", "STEREO"}); }

bool stereoMixRule(const std::string& n) { return stereoRule(n) || holds(n, "您听到的声音"); }

// The phrase lacks the leading "您" and so is part of the longer one: a name that passes
// stereoMixRule passes here too.
bool stereoHearRule(const std::string& n) { return stereoRule(n) || holdsAny(n, {"听到的声音", "聽到的聲音"}); }

bool defaultDeviceAlias(const std::string& n) { return holdsAny(n, {"Windows默认设备", "主声音捕获驱动程序"}); }

bool kxCard(const std::string& n) { return holdsAny(n, {"KX", "Kx", "kx"}); }

}  // namespace mixkit
