// The settings read at start-up (gift time, the machine text and whether it
// changed, the speed-test switch) and the small conversions the handlers
// share.
#pragma once

#include <cstdint>
#include <string>

namespace ac {

class CMngData;

// Reads err_msg.ini and Lumeno_system.ini in the folder, builds the machine
// text and rewrites it to Lumeno_system.ini when it changed. Always true.
bool ReadSystemIni(CMngData& data, const std::string& folder);
// As above with the machine text given (tests and callers that built it).
bool ReadSystemIni(CMngData& data, const std::string& folder, const std::string& machineText);

// Writes key=value into a section of an ini file, creating file, section or
// key as needed and keeping every other line (plat::writeProfileString).
// False when it cannot be written.
bool WriteIniString(const std::string& path, const char* section, const char* key, const std::string& value);

// "[%02d:%02d:%02d]" and "[%02d.%02d %02d:%02d]" of a time in seconds, local
// time; zeroed output when the time cannot be converted.
void FormatTimeOfDay(int64_t seconds, char out[64]);
void FormatMonthDayTime(int64_t seconds, char out[64]);
// "%d-%d-%d" of the date at the start of text ("Y-M-D ...") plus days (held
// within 999,999,999 either way, the server's "no expiry" count); an
// all-zero output when the text lacks the separators.
void AddDaysToDate(const char* text, int32_t days, char out[16]);
// Narrow text of the program's code page to wide text, without a leading
// byte-order mark; empty when it cannot be converted.
std::u16string ToWideText(const char* text, size_t length);
// The broadcast font prefix followed by the text.
void WrapBroadcastText(const char* text, std::string& out);
// The four decimal parts of a dotted address; zero bytes when missing.
void ParseAddressText(const char* text, uint8_t out[4]);

}  // namespace ac
