// Converting a short name (a nickname of six double-byte characters and
// four digits) between code page 936, UTF-16 and UTF-8, as the GUI boundary
// and the server's UTF-8 fields do once per name:
// - plat::toUtf16 / plat::fromUtf16;
// - the same conversion with an iconv converter opened and closed per call;
// - a bare iconv call on a converter kept open (the floor).
#include "platform/CodePage.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

// Six characters of code page 936 and four digits.
const char kName[] =
    "\xB8\xE8\xCA\xD6\xD0\xA1\xCD\xF5\xC0\xCF\xB4\xF3"
    "2024";
const size_t kNameLength = sizeof kName - 1;

std::u16string wideName() {
    std::u16string w;
    plat::toUtf16(kName, kNameLength, plat::CodePage::Cp936, w);
    return w;
}

void BM_ToUtf16(benchmark::State& state) {
    std::u16string out;
    for (auto _ : state) {
        plat::toUtf16(kName, kNameLength, plat::CodePage::Cp936, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ToUtf16);

void BM_FromUtf16ToUtf8(benchmark::State& state) {
    const std::u16string wide = wideName();
    std::string out;
    for (auto _ : state) {
        plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Utf8, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FromUtf16ToUtf8);

void BM_FromUtf16ToCp936(benchmark::State& state) {
    const std::u16string wide = wideName();
    std::string out;
    for (auto _ : state) {
        plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FromUtf16ToCp936);

// One iconv run of `in` into a buffer.
size_t run(iconv_t cd, const char* in, size_t n, char* out, size_t room) {
    char* src = const_cast<char*>(in);
    char* dst = out;
    iconv(cd, &src, &n, &dst, &room);
    return size_t(dst - out);
}

// References: the same conversion with the converter opened per call, and
// on a converter kept open.
void BM_RefIconvOpenedPerCall(benchmark::State& state, const char* from, const char* to, bool wideInput) {
    const std::u16string wide = wideName();
    const char* in = wideInput ? reinterpret_cast<const char*>(wide.data()) : kName;
    const size_t n = wideInput ? wide.size() * 2 : kNameLength;
    char out[128];
    for (auto _ : state) {
        iconv_t cd = iconv_open(to, from);
        benchmark::DoNotOptimize(run(cd, in, n, out, sizeof out));
        iconv_close(cd);
    }
}
BENCHMARK_CAPTURE(BM_RefIconvOpenedPerCall, to_utf16, "CP936", "UTF-16LE", false);
BENCHMARK_CAPTURE(BM_RefIconvOpenedPerCall, utf16_to_utf8, "UTF-16LE", "UTF-8", true);
BENCHMARK_CAPTURE(BM_RefIconvOpenedPerCall, utf16_to_cp936, "UTF-16LE", "CP936", true);

void BM_RefIconvKept(benchmark::State& state, const char* from, const char* to, bool wideInput) {
    const std::u16string wide = wideName();
    const char* in = wideInput ? reinterpret_cast<const char*>(wide.data()) : kName;
    const size_t n = wideInput ? wide.size() * 2 : kNameLength;
    char out[128];
    iconv_t cd = iconv_open(to, from);
    for (auto _ : state)
        benchmark::DoNotOptimize(run(cd, in, n, out, sizeof out));
    iconv_close(cd);
}
BENCHMARK_CAPTURE(BM_RefIconvKept, to_utf16, "CP936", "UTF-16LE", false);
BENCHMARK_CAPTURE(BM_RefIconvKept, utf16_to_utf8, "UTF-16LE", "UTF-8", true);
BENCHMARK_CAPTURE(BM_RefIconvKept, utf16_to_cp936, "UTF-16LE", "CP936", true);

}  // namespace

BENCHMARK_MAIN();
