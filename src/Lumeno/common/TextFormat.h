// Texts made from the program's own pieces: printf-style formatting into a
// bounded text, and percent-encoding for a web address (the base library's).
#pragma once

#include <cstddef>
#include <string>

// printf-style formatting into a text of at most `limit` - 1 bytes.
std::string formatText(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text cut to at most `maxBytes` bytes without splitting a code page 936
// character (a lead byte 0x81-0xFE and the byte after it stay together).
std::string cutWholeCharacters(const std::string& text, size_t maxBytes);
// The text percent-encoded for a query value.
std::string urlEncoded(const std::string& text);
