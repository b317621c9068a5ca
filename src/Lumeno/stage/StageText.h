// Texts of the stage and the song library in their fixed-size fields: code
// page 936 cut on whole characters, zero-terminated.
#pragma once

#include <cstddef>
#include <string>

namespace stagetext {

// The length of the longest prefix of `text` that fits `limit` bytes without
// splitting a two-byte character (a lead byte 0x81-0xFE and its trail).
size_t wholeCharacters(const std::string& text, size_t limit);

// Copies `text` into `field` of `size` bytes (size - 1 characters at most,
// cut on a whole character), zero-filling the rest.
void copyCut(char* field, size_t size, const std::string& text);
template <size_t N>
void copyCut(char (&field)[N], const std::string& text) {
    copyCut(field, N, text);
}

// The chat's notice for a recording the converter could not write as the
// MP3 at `mp3Path` (a path on disk, UTF-8): the program's text with the path
// turned into code page 936, as the chat shows it.
std::string mp3NotWrittenText(const std::string& mp3Path);

// The text of a zero-terminated field.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    return std::string(field, n);
}

}  // namespace stagetext

// The stage's and the library's system prompts: line kind 2, no player, in
// the room chat's room channel.
constexpr int kPromptLine = 2;
constexpr int kPromptChannel = 2;
