#include "giftfx/app/CommandLine.h"

#include "giftfx/engine/Numbers.h"

#include <charconv>
#include <limits>

namespace {

// The movements of a gift given by name and source only.
const QString kDefaultStart = QStringLiteral("Start");
const QString kDefaultLoop = QStringLiteral("Loop");

// C's atof on the argument: leading blanks, then the longest decimal number.
double atofPrefix(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p != end && *p == '+')
        ++p;
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        return *p == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

StartChoice evaluateCommandLine(const QStringList& arguments, const GiftTable& gifts) {
    StartChoice choice;
    const int n = arguments.size();
    if (n == 0)
        return choice;
    if (n == 1) {
        const int gift = atoiSaturating(arguments[0].toStdString());
        if (gift < 0)
            return choice;
        if (gift == 0) {
            choice.mode = StartMode::Update;
            return choice;
        }
        const auto it = gifts.find(gift);
        if (it == gifts.end())
            return choice;
        const GiftConfigEntry& entry = it->second;
        choice.values = {entry.name, entry.source, entry.start, entry.loop, entry.sleepms, entry.cxy};
        choice.mode = StartMode::Play;
        return choice;
    }
    PlayValues& v = choice.values;
    v.name = arguments[0];
    v.source = arguments[1];
    v.start = n >= 3 ? arguments[2] : kDefaultStart;
    v.loop = n == 2 ? kDefaultLoop : (n >= 4 ? arguments[3] : QString());
    if (n >= 5)
        v.scale = atofPrefix(arguments[4]);
    if (n >= 6)
        v.sleepMs = atoiSaturating(arguments[5].toStdString());
    choice.mode = StartMode::Play;
    return choice;
}

int chooseScreen(int count, int primary) {
    if (count >= 2)
        return primary == 1 ? 0 : 1;
    return primary;
}
