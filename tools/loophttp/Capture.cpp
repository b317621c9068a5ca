/*
 * Takes a request body apart into url-encoded fields or multipart parts, as the Content-Type
 * header directs. captureForm is the way in: it splits url-encoded bodies itself and hands
 * multipart ones to captureMultipart with the boundary read from the same header. Results are
 * appended to the Request, so its form and parts should be empty on entry. Other content types
 * leave it unchanged.
 */
#include "LoopHttp.h"

#include <cstring>
#include <strings.h>

namespace loophttp {

namespace {

// Blanks alone, or an empty string, give npos for the first non-blank; substr would throw on that,
// so it is tested first.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// The value of parameter `name` in a header value such as
// `form-data; name="k"; filename="a.png"` (quotes removed); found tells
// whether it was there at all.
std::string parameter(const std::string& value, const std::string& name, bool* found = nullptr) {
    // The text before the first ';' is the main value, not a parameter, so a header without ';'
    // has none.
    size_t at = value.find(';');
    while (at != std::string::npos) {
        const size_t next = value.find(';', at + 1);
        const std::string item = trim(value.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        const size_t eq = item.find('=');
        if (eq != std::string::npos && strcasecmp(trim(item.substr(0, eq)).c_str(), name.c_str()) == 0) {
            std::string v = trim(item.substr(eq + 1));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            if (found)
                *found = true;
            return v;
        }
        at = next;
    }
    if (found)
        *found = false;
    return std::string();
}

// Each round begins with `at` on the dashes of a delimiter. When the body breaks off, the parts
// completed so far stay, the unfinished one is dropped and closed remains false.
void captureMultipart(Request& r, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    const std::string& body = r.body;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) {
            r.closed = true;
            r.epilogue = body.substr(at + 2);
            return;
        }
        if (body.compare(at, 2, "\r\n") != 0)
            return;
        const size_t headStart = at + 2;
        const size_t headEnd = body.find("\r\n\r\n", headStart);
        if (headEnd == std::string::npos)
            return;
        // The line break before a delimiter belongs to the delimiter: with boundary b, data sent
        // as "x\r\n--b" is the single byte x.
        const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos)
            return;
        FormPart part;
        size_t line = headStart;
        while (line < headEnd) {
            const size_t end = body.find("\r\n", line);
            const std::string text = body.substr(line, std::min(end, headEnd) - line);
            const size_t colon = text.find(':');
            if (colon != std::string::npos)
                part.headers.emplace_back(text.substr(0, colon), trim(text.substr(colon + 1)));
            line = end + 2;
        }
        for (const auto& [name, value] : part.headers) {
            if (strcasecmp(name.c_str(), "Content-Disposition") == 0) {
                part.name = parameter(value, "name");
                // hasFilename tells filename="" (true, with an empty name) from a part without the
                // parameter.
                part.filename = parameter(value, "filename", &part.hasFilename);
            } else if (strcasecmp(name.c_str(), "Content-Type") == 0) {
                part.contentType = value;
            }
        }
        part.data = body.substr(headEnd + 4, next - headEnd - 4);
        r.parts.push_back(std::move(part));
        // Skips just the line break, leaving `at` on the delimiter's dashes for the next round.
        at = next + 2;
    }
}

}  // namespace

void captureForm(Request& r) {
    const std::string type = r.header("Content-Type");
    if (startsWithNoCase(type, "application/x-www-form-urlencoded")) {
        size_t at = 0;
        while (at < r.body.size()) {
            // The last field has no '&' after it, so npos is cut to the body size. "a=1&b&" gives
            // (a, 1) and (b, empty); the trailing '&' adds no field.
            const size_t end = std::min(r.body.find('&', at), r.body.size());
            const std::string field = r.body.substr(at, end - at);
            const size_t eq = field.find('=');
            r.form.emplace_back(field.substr(0, eq),
                                eq == std::string::npos ? std::string() : field.substr(eq + 1));
            at = end + 1;
        }
    } else if (startsWithNoCase(type, "multipart/form-data")) {
        captureMultipart(r, parameter(type, "boundary"));
    }
}

}  // namespace loophttp
