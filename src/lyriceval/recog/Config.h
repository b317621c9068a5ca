// Configuration texts: one setting per line, "[MODULE:]NAME = value", with
// '#' starting a comment outside quotes. Names and modules are compared in
// capitals; a later setting of the same name replaces an earlier one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace recog {

class Config {
public:
    // Adds the settings of `text`. False, with `error` set and nothing added,
    // when a line is malformed.
    bool parse(std::string_view text, std::string& error);

    // The value of NAME for `module`: a setting given for that module first,
    // else one given without a module. Null when neither exists.
    const std::string* find(const char* module, const char* name) const;

    // Typed look-ups: `fallback` when the setting is missing. A value that
    // is not of the type raises a fatal error.
    int getInt(const char* module, const char* name, int fallback) const;
    double getDouble(const char* module, const char* name, double fallback) const;
    bool getBool(const char* module, const char* name, bool fallback) const;
    std::string getString(const char* module, const char* name, const std::string& fallback) const;

    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::string module;  // empty: every module
        std::string name;
        std::string value;
    };
    std::vector<Entry> entries_;
};

// Parses a whole number or a decimal number, the whole text and nothing else.
bool parseInt(std::string_view text, long long& value);
bool parseDouble(std::string_view text, double& value);

}  // namespace recog
