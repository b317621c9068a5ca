// The rules by which the mixer tells inputs apart by their names: a byte-wise,
// case-sensitive search for fixed words in code page 936 text.
#pragma once

#include <string>

namespace mixkit {

// The ordinary microphone input: not a boost path, not the front-panel jack.
bool microphoneRule(const std::string& name);
// Any microphone input but a boost path.
bool microphoneCandidateRule(const std::string& name);
bool microphonePrefixRule(const std::string& name);
bool frontRule(const std::string& name);
bool frontMicrophoneRule(const std::string& name);
bool stereoRule(const std::string& name);
bool stereoMixRule(const std::string& name);
bool stereoHearRule(const std::string& name);
// The names a capture device list shows the system's default device under.
bool defaultDeviceAlias(const std::string& name);
bool kxCard(const std::string& name);

}  // namespace mixkit
