/*
 * Holds a map of shown items and echoes changes to a FILE, and converts text between code page 936
 * and UTF-8 by way of UTF-16. set and erase alter the map first and print only if an output is
 * set, so the map stays current with output off. note prints without touching the map, and dump
 * sends each entry through it.
 */
#include "Screen.h"

#include "platform/CodePage.h"

namespace guikit {

void Screen::set(const std::string& key, const std::string& value) {
    auto it = items_.find(key);
    // Setting an equal value prints nothing; a new key counts as a change even when its value is
    // empty.
    if (it != items_.end() && it->second == value)
        return;
    items_[key] = value;
    if (out_) {
        std::fprintf(out_, "guikit: %s = %s\n", key.c_str(), value.c_str());
        std::fflush(out_);
    }
}

void Screen::erase(const std::string& key) {
    if (items_.erase(key) && out_) {
        std::fprintf(out_, "guikit: %s closed\n", key.c_str());
        std::fflush(out_);
    }
}

std::string Screen::get(const std::string& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? std::string() : it->second;
}

void Screen::note(const std::string& text) const {
    if (out_) {
        std::fprintf(out_, "guikit: %s\n", text.c_str());
        std::fflush(out_);
    }
}

void Screen::dump() const {
    for (const auto& [key, value] : items_)
        note("  " + key + " = " + value);
}

std::string toUtf8(const char* programText) {
    if (!programText)
        return std::string();
    std::string text(programText);
    std::u16string wide;
    std::string utf8;
    if (plat::toUtf16(text.data(), text.size(), plat::CodePage::Cp936, wide) &&
        plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Utf8, utf8))
        return utf8;
    return text;
}

std::string fromUtf8(const std::string& utf8) {
    std::u16string wide;
    std::string narrow;
    if (plat::toUtf16(utf8.data(), utf8.size(), plat::CodePage::Utf8, wide) &&
        plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, narrow))
        return narrow;
    return utf8;
}

}  // namespace guikit
