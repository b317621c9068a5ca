// The desktop's clipboard as the program uses it: plain text in the
// program's code page. The GUI that owns the desktop's windows installs the
// backend (the headless GUI installs one that shows what was copied); with
// none installed the clipboard cannot be opened. Main thread only.
#pragma once

#include <string>

namespace plat {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False when the clipboard cannot be taken (another owner holds it).
    virtual bool open() = 0;
    virtual void empty() = 0;
    // Takes the bytes as plain text (code page 936).
    virtual void setText(const std::string& text) = 0;
    virtual void close() = 0;
};

// The installed backend or null; install null to remove it.
IClipboard* clipboard();
void setClipboard(IClipboard* backend);

}  // namespace plat
