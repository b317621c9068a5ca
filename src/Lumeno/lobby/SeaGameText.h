// The few keys the room reads from the sea-adventure game's JSON texts, found
// by plain text search (the texts are the server's and the game form's; the
// room does not parse them). A key that ends in a digit matches only where no
// further digit follows ("type":100 is not "type":1001), and a user's entry
// matches the whole index ("i":12 is not "i":123).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace seagame {

// The keys, as they stand in the texts.
constexpr const char* kBetType = "\"type\":100";
constexpr const char* kAnswerType = "\"type\":101";
constexpr const char* kTurnType = "\"type\":201";
constexpr const char* kAccepted = "\"result\":1";
constexpr const char* kId = "\"id\":";
constexpr const char* kBet = "\"bet\":";
constexpr const char* kMoney = "\"money\":";
constexpr const char* kEntry = "\"i\":";
constexpr const char* kWinnings = "\"m\":";

// Where the key first matches at or after `from`; std::string::npos if not.
size_t find(const std::string& text, const std::string& key, size_t from = 0);
inline bool has(const std::string& text, const char* key) { return find(text, key) != std::string::npos; }
// The number right after the key's first match, read as a decimal with an
// optional sign after blanks (leading digits only; 0 without any; wraps at
// 32 bits); false when the key is absent.
bool numberAfter(const std::string& text, const char* key, int32_t& value, size_t from = 0);
// My winnings of a turn's result: the number after the first "m" at or after
// my entry; 0 without my entry or the number.
int32_t myWinnings(const std::string& text, int32_t myIndex);

}  // namespace seagame
