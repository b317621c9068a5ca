#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace plat {
namespace {

// The conversions in use: name, from, to.
#define CODE_PAGE_CONVERSIONS(X) \
    X(kCp936ToUtf16, "CP936", "UTF-16LE") \
    X(kUtf8ToUtf16, "UTF-8", "UTF-16LE") \
    X(kUtf16ToCp936, "UTF-16LE", "CP936") \
    X(kUtf16ToUtf8, "UTF-16LE", "UTF-8") \
    X(kUtf16Probe, "UTF-16LE", "UTF-8") /* tells a well-formed unit from an ill-formed one */

#define CODE_PAGE_NAME(name, from, to) name,
enum Direction { CODE_PAGE_CONVERSIONS(CODE_PAGE_NAME) kDirections };
#undef CODE_PAGE_NAME

struct Names {
    const char* from;
    const char* to;
};
#define CODE_PAGE_NAMES(name, from, to) {from, to},
constexpr Names kNames[kDirections] = {CODE_PAGE_CONVERSIONS(CODE_PAGE_NAMES)};
#undef CODE_PAGE_NAMES

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// The calling thread's converters, opened at their first use and kept until
// the thread ends. The code pages hold no shift state, so a converter that
// ended its last text cleanly is ready for the next; one that stopped on an
// error is put back in its initial state first.
class Converters {
public:
    Converters() {
        for (auto& cd : cd_)
            cd = kNone;
    }
    ~Converters() {
        for (iconv_t cd : cd_)
            if (cd != kNone)
                ::iconv_close(cd);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    // kNone when iconv lacks the conversion.
    iconv_t get(Direction d) {
        if (!tried_[d]) {
            tried_[d] = true;
            cd_[d] = ::iconv_open(kNames[d].to, kNames[d].from);
        }
        if (stopped_[d] && cd_[d] != kNone)
            ::iconv(cd_[d], nullptr, nullptr, nullptr, nullptr);
        stopped_[d] = true;  // until done() says otherwise
        return cd_[d];
    }
    // The text given to `d` ended without an error.
    void done(Direction d) { stopped_[d] = false; }

private:
    iconv_t cd_[kDirections];
    bool tried_[kDirections] = {};
    bool stopped_[kDirections] = {};
};

Converters& converters() {
    static thread_local Converters c;
    return c;
}

// Runs iconv over the whole input straight into `out`, sized first to
// `bound` bytes (grown if that was short). With `substitute`, an input unit
// the target cannot hold (EILSEQ from the target side) is written as '?' and
// skipped; ill-formed input always fails.
template <class Text>
bool convert(Direction d, const char* in, size_t inLen, Text& out, size_t bound, size_t unitSize,
             bool substitute) {
    using Unit = typename Text::value_type;
    out.clear();
    if (inLen == 0)
        return true;
    iconv_t cd = converters().get(d);
    if (cd == kNone)
        return false;
    out.resize(bound / sizeof(Unit) + 1);
    size_t used = 0;  // bytes written
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    bool ok = true;
    while (left > 0) {
        char* base = reinterpret_cast<char*>(&out[0]);
        char* dst = base + used;
        size_t room = out.size() * sizeof(Unit) - used;
        size_t r = ::iconv(cd, &src, &left, &dst, &room);
        used = static_cast<size_t>(dst - base);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (errno == EILSEQ && substitute && left >= unitSize) {
            // Decide whether the source unit is well-formed by converting it
            // alone to UTF-8; if it is, the target merely lacks it.
            iconv_t probe = converters().get(kUtf16Probe);
            char tmp[16];
            char* ps = src;
            size_t pl = unitSize;
            // A surrogate pair needs both halves.
            if (unitSize == 2 && left >= 4) {
                uint16_t u;
                std::memcpy(&u, src, 2);
                if (u >= 0xD800 && u < 0xDC00)
                    pl = 4;
            }
            char* pd = tmp;
            size_t pr = sizeof tmp;
            const bool wellFormed =
                probe != kNone && ::iconv(probe, &ps, &pl, &pd, &pr) != static_cast<size_t>(-1);
            if (wellFormed) {
                if (used + 1 > out.size() * sizeof(Unit))
                    out.resize(out.size() * 2);
                reinterpret_cast<char*>(&out[0])[used++] = '?';
                const size_t consumed = static_cast<size_t>(ps - src);
                src += consumed;
                left -= consumed;
                continue;
            }
        }
        ok = false;
        break;
    }
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(used / sizeof(Unit));
    converters().done(d);
    return true;
}

}  // namespace

bool toUtf16(const char* text, size_t length, CodePage cp, std::u16string& out) {
    out.clear();
    if (!text)
        return true;
    // A byte or two make at most one unit; four UTF-8 bytes make two.
    return convert(cp == CodePage::Cp936 ? kCp936ToUtf16 : kUtf8ToUtf16, text, length, out, length * 2, 1, false);
}

bool fromUtf16(const char16_t* text, size_t length, CodePage cp, std::string& out) {
    out.clear();
    if (!text)
        return true;
    // A unit makes at most three UTF-8 bytes, two of code page 936.
    return convert(cp == CodePage::Cp936 ? kUtf16ToCp936 : kUtf16ToUtf8, reinterpret_cast<const char*>(text),
                   length * 2, out, length * 3, 2, true);
}

}  // namespace plat
