// Small text parsers used by the message decoders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Records.h"

namespace ac {

// Decimal value of the text: optional sign and the leading digits; 0 when there
// are none. Values beyond the 32-bit range saturate.
int32_t parseDecimal(const char* text, size_t len);

// A server address list "a|b|c" (at most 120 bytes are looked at) split into at
// most 6 zero-terminated entries of 20 bytes (each cut at 19 characters).
// Empty pieces are skipped.
constexpr size_t kAddressTextMax = 120;
void splitAddresses(const char* text, size_t len, wk::AddressList& out);

// Bracket groups "[a,b][c]...": a goes to firsts[i], b to seconds[i] for group
// i; a group without a comma sets only seconds[i]; an empty group sets
// nothing. Returns the number of groups (at most kBracketGroupsMax). The
// arrays must hold kBracketGroupsMax entries and are not cleared here.
constexpr int kBracketGroupsMax = 999;
int parseBracketGroups(const char* text, size_t len, int32_t* firsts, int16_t* seconds);

}  // namespace ac
