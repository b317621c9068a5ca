// The score title table of score.xml: titles a singer earns by final score.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scorepane {

struct ScoreTitle {
    std::u16string text;
    int32_t threshold;
};

// The table of a score.xml text: the entries (attributes "string" and
// "number") of every Score element under a ScoreInfo element, in document
// order, when the first ScoreInfo's "version" is "4.3.1.0" or there is no
// ScoreInfo. Empty for a text that does not parse. Texts are UTF-8 unless the
// declaration names another encoding, which is read as code page 936.
std::vector<ScoreTitle> readScoreTable(const std::string& xml);
// The same for the file at `path`; empty when it cannot be read.
std::vector<ScoreTitle> loadScoreTable(const std::string& path);

}  // namespace scorepane
