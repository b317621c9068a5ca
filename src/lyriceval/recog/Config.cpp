/*
 * Reads configuration texts into one list of settings and looks them up by module and name,
 * converting the value to the type asked for. parse gathers a text's settings in a separate list
 * and appends them only after the last line has passed, so a refused text changes nothing. Names
 * are put in capitals both when stored and when sought. parse reports a bad line through its
 * result and error text, whereas the numeric and boolean look-ups raise a fatal error on a bad
 * value.
 */
#include "Config.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "Errors.h"
#include "TextFile.h"

namespace recog {
namespace {

constexpr size_t kMaxNameChars = 255;
constexpr size_t kMaxValueChars = 4095;

// The result points into the caller's text and lives no longer than it. The casts are needed
// because isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool validName(std::string_view s) {
    if (s.empty() || s.size() > kMaxNameChars)
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

// strtoll needs a terminated string, hence the copy. It leaves errno alone on success, so errno is
// cleared first to make a range error visible. The end pointer must reach the terminator, which
// refuses "12x". On failure value may already have been overwritten.
bool parseInt(std::string_view text, long long& value) {
    std::string s(trim(text));
    if (s.empty() || s.size() > 30)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

bool parseDouble(std::string_view text, double& value) {
    std::string s(trim(text));
    if (s.empty() || s.size() > 60)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(s.c_str(), &end);
    // Comparing the value with itself fails only for NaN, so the text "nan" is refused.
    return errno == 0 && end && *end == 0 && value == value;
}

bool Config::parse(std::string_view text, std::string& error) {
    std::vector<Entry> added;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        // Cut the comment: a '#' outside quotes.
        char quote = 0;
        size_t cut = line.size();
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (quote) {
                // Stepping over the escaped character keeps an escaped quote from ending the
                // quoted part, which would turn a later '#' inside it into a comment.
                if (c == '\\' && i + 1 < line.size())
                    ++i;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '#') {
                cut = i;
                break;
            }
        }
        std::string_view body = trim(line.substr(0, cut));
        if (body.empty())
            continue;
        // The first '=' splits the line, so a value may hold more of them: "A = b=c" gives name A
        // and value "b=c".
        size_t eq = body.find('=');
        if (eq == std::string_view::npos) {
            error = "line " + std::to_string(lines.number()) + " has no '='";
            return false;
        }
        std::string_view key = trim(body.substr(0, eq));
        std::string_view value = trim(body.substr(eq + 1));
        std::string_view module;
        size_t colon = key.find(':');
        if (colon != std::string_view::npos) {
            module = trim(key.substr(0, colon));
            key = trim(key.substr(colon + 1));
            if (!validName(module)) {
                error = "line " + std::to_string(lines.number()) + " has a malformed module name";
                return false;
            }
        }
        if (!validName(key)) {
            error = "line " + std::to_string(lines.number()) + " has a malformed setting name";
            return false;
        }
        if (value.size() > kMaxValueChars) {
            error = "line " + std::to_string(lines.number()) + " has a value that is too long";
            return false;
        }
        std::string v;
        if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
            char q = value.front();
            size_t i = 1;
            // The backslash is dropped and the character after it kept as it is, so \n becomes a
            // plain n, not a line break.
            for (; i < value.size() && value[i] != q; ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                v += value[i];
            }
            // Text after the closing quote is refused with the same message as a missing quote.
            // The order matters: without a closing quote, i + 1 lies past the end and substr would
            // throw.
            if (i >= value.size() || !trim(value.substr(i + 1)).empty()) {
                error = "line " + std::to_string(lines.number()) + " has an unclosed quote";
                return false;
            }
        } else {
            v = std::string(value);
        }
        // Without a colon the module is stored empty, which find treats as valid for every module.
        added.push_back(Entry{upper(module), upper(key), std::move(v)});
    }
    for (Entry& e : added)
        entries_.push_back(std::move(e));
    return true;
}

// The whole list is scanned, so the last match of either kind wins, but a module's own setting
// beats a general one even when that comes later. With X = 1, M:X = 2, X = 3, module M gets 2 and
// a null module gets 3. The pointer refers into entries_, so a later parse or clear can invalidate
// it.
const std::string* Config::find(const char* module, const char* name) const {
    std::string m = module ? upper(module) : std::string();
    std::string n = upper(name);
    const std::string* general = nullptr;
    const std::string* specific = nullptr;
    for (const Entry& e : entries_) {
        if (e.name != n)
            continue;
        if (e.module.empty())
            general = &e.value;
        else if (!m.empty() && e.module == m)
            specific = &e.value;
    }
    return specific ? specific : general;
}

int Config::getInt(const char* module, const char* name, int fallback) const {
    const std::string* v = find(module, name);
    if (!v)
        return fallback;
    long long n = 0;
    // parseInt accepts the wider long long, so the range is tested before the cast narrows it.
    if (!parseInt(*v, n) || n < -2147483647LL || n > 2147483647LL)
        fail(Err::Config, "setting %s is not a whole number: %.60s", name, v->c_str());
    return static_cast<int>(n);
}

double Config::getDouble(const char* module, const char* name, double fallback) const {
    const std::string* v = find(module, name);
    if (!v)
        return fallback;
    double d = 0;
    if (!parseDouble(*v, d))
        fail(Err::Config, "setting %s is not a number: %.60s", name, v->c_str());
    return d;
}

bool Config::getBool(const char* module, const char* name, bool fallback) const {
    const std::string* v = find(module, name);
    if (!v)
        return fallback;
    std::string u = upper(*v);
    if (u == "T" || u == "TRUE")
        return true;
    if (u == "F" || u == "FALSE")
        return false;
    fail(Err::Config, "setting %s is not T or F: %.60s", name, v->c_str());
}

std::string Config::getString(const char* module, const char* name, const std::string& fallback) const {
    const std::string* v = find(module, name);
    return v ? *v : fallback;
}

}  // namespace recog
