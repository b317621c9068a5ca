// What the recording conversion names its files with: the local time (tests
// put a fixed clock here) and texts made fit for a part of a file name. The
// room base's requests use them (StateRoomBaseNew_Requests.cpp). Main thread
// only.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace rooms {

// The local time now; tests put a fixed clock here.
using LocalClock = std::function<std::tm()>;
LocalClock& localClock();
// A text made fit for a part of a file name: folder separators and control
// characters become '_', leading dots go; double-byte characters stay whole.
std::string fileNamePart(const std::string& text);

}  // namespace rooms
