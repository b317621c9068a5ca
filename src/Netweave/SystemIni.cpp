#include "SystemIni.h"

#include "DataManage.h"
#include "IniFile.h"
#include "MachineInfo.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ac {

namespace {

std::string machineTextNow() {
    CMachineInfo& machine = GetMachineInfo();
    std::string text = BuildMachineReport(machine, 0);
    if (text.size() > 1023)
        text.resize(1023);
    text += ' ';
    text += CNetCardInfo::GetInstance().cardAddress;
    if (text.size() > 1023)
        text.resize(1023);
    return text;
}

}  // namespace

bool WriteIniString(const std::string& path, const char* section, const char* key, const std::string& value) {
    return plat::writeProfileString(path, section, key, value);
}

bool ReadSystemIni(CMngData& data, const std::string& folder) {
    return ReadSystemIni(data, folder, machineTextNow());
}

bool ReadSystemIni(CMngData& data, const std::string& folder, const std::string& machineText) {
    const std::string errIni = folder + "/err_msg.ini";
    const std::string sysIni = folder + "/Lumeno_system.ini";
    data.giftTime = std::atoi(ReadIniString(errIni, "GIFT", "TIME", "30", 32).c_str());

    std::memset(data.machineText, 0, sizeof(data.machineText));
    std::strncpy(data.machineText, machineText.c_str(), sizeof(data.machineText) - 1);

    const std::string held = ReadIniString(sysIni, "SYSTEM", "INFO", "", 1024);
    if (held != data.machineText) {
        data.machineChanged = 1;
        WriteIniString(sysIni, "SYSTEM", "INFO", data.machineText);
    }
    const int fast = std::atoi(ReadIniString(sysIni, "AV_SERVER", "TEST_FAST", "1", 32).c_str());
    data.speedTestSwitch = fast != 0 ? 1 : 0;
    return true;
}

namespace {

bool localParts(int64_t seconds, std::tm& out) {
    std::tm epoch = {};
    epoch.tm_year = 70;
    epoch.tm_mday = 1;
    epoch.tm_isdst = -1;
    const std::time_t base = std::mktime(&epoch);
    if (base == static_cast<std::time_t>(-1))
        return false;
    const std::time_t t = base + static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

void FormatTimeOfDay(int64_t seconds, char out[64]) {
    std::memset(out, 0, 64);
    std::tm parts;
    if (!localParts(seconds, parts))
        return;
    std::snprintf(out, 64, "[%02d:%02d:%02d]", parts.tm_hour, parts.tm_min, parts.tm_sec);
}

void FormatMonthDayTime(int64_t seconds, char out[64]) {
    std::memset(out, 0, 64);
    std::tm parts;
    if (!localParts(seconds, parts))
        return;
    std::snprintf(out, 64, "[%02d.%02d %02d:%02d]", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min);
}

namespace {

// The most days a bag item's expiry counts from its purchase: the server's
// own "no expiry" count. A larger count (or a smaller negative one) is held
// here, so that the date stays one the calendar can reach.
constexpr int32_t kMaxExpiryDays = 999999999;
// A date's year, month or day as its leading decimal number, held within
// what a calendar date can carry.
constexpr long kMaxDateField = 1000000;

int DateField(const char* text) {
    const long v = std::strtol(text, nullptr, 10);
    return static_cast<int>(v > kMaxDateField ? kMaxDateField : v < -kMaxDateField ? -kMaxDateField : v);
}

}  // namespace

void AddDaysToDate(const char* text, int32_t days, char out[16]) {
    std::memset(out, 0, 16);
    if (!text)
        return;
    const char* d1 = std::strchr(text, '-');
    const char* d2 = d1 ? std::strchr(d1 + 1, '-') : nullptr;
    const char* sp = d2 ? std::strchr(d2 + 1, ' ') : nullptr;
    if (!sp)
        return;
    days = days > kMaxExpiryDays ? kMaxExpiryDays : days < -kMaxExpiryDays ? -kMaxExpiryDays : days;
    std::tm date = {};
    date.tm_year = DateField(text) - 1900;
    date.tm_mon = DateField(d1 + 1) - 1;
    date.tm_mday = DateField(d2 + 1) + days;
    date.tm_hour = 12;  // whole days, whatever the clock change
    date.tm_isdst = -1;
    if (std::mktime(&date) == static_cast<std::time_t>(-1))
        return;
    char line[48];
    std::snprintf(line, sizeof(line), "%d-%d-%d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    std::memcpy(out, line, strnlen(line, 15));
}

std::u16string ToWideText(const char* text, size_t length) {
    std::u16string out;
    if (!text || length == 0)
        return out;
    if (!plat::toUtf16(text, length, plat::CodePage::Cp936, out))
        return std::u16string();
    if (!out.empty() && out.front() == u'\xFEFF')
        out.erase(0, 1);
    return out;
}

void WrapBroadcastText(const char* text, std::string& out) {
    out = "<font fontid=\"1\" colour=\"FFFFFFFF\"></font>";
    if (text)
        out += text;
}

void ParseAddressText(const char* text, uint8_t out[4]) {
    std::memset(out, 0, 4);
    if (!text || !*text)
        return;
    const char* p = text;
    for (int i = 0; i < 4 && p; ++i) {
        char part[8] = {};
        const char* dot = std::strchr(p, '.');
        const size_t n = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        std::memcpy(part, p, n < sizeof(part) - 1 ? n : sizeof(part) - 1);
        out[i] = static_cast<uint8_t>(std::atoi(part));
        p = dot ? dot + 1 : nullptr;
    }
}

}  // namespace ac
