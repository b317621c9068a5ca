// What a user of the headless GUI would see: one value per visible item
// (the frame shown, a form's texts and rows, the open boxes), kept in UTF-8
// and written as a readable line to the console whenever it changes.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace guikit {

class Screen {
public:
    // `out` receives "guikit: <key> = <value>" lines; null keeps quiet.
    explicit Screen(std::FILE* out = stdout) : out_(out) {}

    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key);
    bool has(const std::string& key) const { return items_.count(key) != 0; }
    // The value, or empty when the item is not shown.
    std::string get(const std::string& key) const;
    const std::map<std::string, std::string>& items() const { return items_; }

    // A console line of the GUI itself (prefixed like the others).
    void note(const std::string& text) const;
    void dump() const;
    std::FILE* out() const { return out_; }
    void setOut(std::FILE* out) { out_ = out; }

private:
    std::FILE* out_;
    std::map<std::string, std::string> items_;
};

// Program text (code page 936) to UTF-8 for the console, and back for text a
// script types in. Text that does not convert is kept as it is.
std::string toUtf8(const char* programText);
std::string fromUtf8(const std::string& utf8);

}  // namespace guikit
