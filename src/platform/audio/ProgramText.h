// Text from outside (ALSA's names, fixture files) is UTF-8; the program's is
// code page 936.
#pragma once

#include <string>

namespace plat::audio {

// The text in code page 936; text that is not UTF-8 is kept as it is.
std::string programText(const std::string& utf8);

}  // namespace plat::audio
