// The replace table: for each phone, the '|'-separated phones it is most
// easily confused with. A replace file holds one "key value" line per phone:
// the text before the first blank or tab is the key, the text after that
// character the value; a line without blank or tab maps itself to itself,
// and a later line for a key already read is ignored.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace recog {

class ReplaceTable {
public:
    void read(std::string_view text);
    void clear() { map_.clear(); }
    size_t size() const { return map_.size(); }

    // The alternatives of a phone label, or null:
    // - a label holding each of the capitals T, O, N, E, or a label without
    //   '-', is looked up whole;
    // - otherwise it is "L-C+R": C is looked up and each alternative that is
    //   not context-free (sil, sp, fil, firstfil, secondfil, thirdfil)
    //   becomes "L-alternative+R"; a label without '+' has none.
    // The text stays valid until the next look-up.
    const char* lookup(const char* label);

private:
    std::map<std::string, std::string> map_;
    std::string key_;
    std::string result_;
};

}  // namespace recog
