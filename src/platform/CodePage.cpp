#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plat {
namespace {

const char* iconvName(CodePage cp) { return cp == CodePage::Cp936 ? "CP936" : "UTF-8"; }

// Runs iconv over the whole input. With `substitute`, an input character the
// target cannot hold (EILSEQ from the target side) is written as `subst` and
// skipped; ill-formed input always fails.
bool convert(const char* from, const char* to, const char* in, size_t inLen, std::string& out, size_t unitSize,
             const char* subst, size_t substLen) {
    out.clear();
    if (inLen == 0)
        return true;
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::vector<char> buf(inLen * 4 + 16);
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    bool ok = true;
    while (left > 0) {
        char* dst = buf.data();
        size_t room = buf.size();
        size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buf.data(), static_cast<size_t>(dst - buf.data()));
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        if (errno == EILSEQ && subst && left >= unitSize) {
            // Decide whether the source unit is well-formed by converting it
            // alone to UTF-8; if it is, the target merely lacks it.
            iconv_t probe = ::iconv_open("UTF-8", from);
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
            bool wellFormed = ::iconv(probe, &ps, &pl, &pd, &pr) != static_cast<size_t>(-1);
            ::iconv_close(probe);
            if (wellFormed) {
                out.append(subst, substLen);
                size_t consumed = static_cast<size_t>(ps - src);
                src += consumed;
                left -= consumed;
                continue;
            }
        }
        ok = false;
        break;
    }
    ::iconv_close(cd);
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace

bool toUtf16(const char* text, size_t length, CodePage cp, std::u16string& out) {
    std::string bytes;
    out.clear();
    if (!text)
        return true;
    if (!convert(iconvName(cp), "UTF-16LE", text, length, bytes, 1, nullptr, 0))
        return false;
    out.resize(bytes.size() / 2);
    std::memcpy(&out[0], bytes.data(), out.size() * 2);
    return true;
}

bool fromUtf16(const char16_t* text, size_t length, CodePage cp, std::string& out) {
    out.clear();
    if (!text)
        return true;
    return convert("UTF-16LE", iconvName(cp), reinterpret_cast<const char*>(text), length * 2, out, 2, "?", 1);
}

}  // namespace plat
