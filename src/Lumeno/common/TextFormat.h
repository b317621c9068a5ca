// Texts made from the program's own pieces: printf-style formatting into a
// bounded text, and percent-encoding for a web address (the base library's).
#pragma once

#include <cstddef>
#include <string>

// printf-style formatting into a text of at most `limit` - 1 bytes.
std::string formatText(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text percent-encoded for a query value.
std::string urlEncoded(const std::string& text);
