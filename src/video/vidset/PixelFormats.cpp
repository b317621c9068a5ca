/*
 * Turns camera pictures into 24-bit blue, green, red rows stored bottom first, and answers lookups
 * between format codes, V4L2 pixel formats and names. A format code indexes a table of function
 * pointers: the plain table is a compile-time constant, and a second one is filled at start-up for
 * the widest instruction set the processor supports. The converting calls check the code's range
 * and then the entry, because a listed format may have no converter. The lookups are expanded from
 * the VIDSET_FORMATS list, so one new line there reaches them all.
 */
#include "PixelFormats.h"
#include "PixelFormatsKernels.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vidset {

namespace {

// Output row of sample row r: samples come top first, the picture goes out
// bottom first.
inline uint8_t* outRow(uint8_t* dst, int w, int h, int r) { return dst + size_t(h - 1 - r) * w * 3; }

// Packed 4:2:2; Y0, U, Y1, V sit at the given byte offsets of each 4 bytes.
template <int kY0, int kU, int kY1, int kV>
void convertPacked422(const uint8_t* src, uint8_t* dst, int w, int h) {
    // The trailing 0 and w ask for the whole row; the AVX2 converters call the same row function
    // with a later start to finish the pixels left over from their wide steps.
    for (int r = 0; r < h; ++r)
        convertPacked422Row<kY0, kU, kY1, kV>(src + size_t(r) * w * 2, outRow(dst, w, h, r), 0, w);
}

// Planar 4:2:0: the luma plane, then the two chroma planes (kUFirst: U then
// V, as I420; else V then U, as YV12).
template <bool kUFirst>
void convertPlanar420(const uint8_t* src, uint8_t* dst, int w, int h) {
    const ChromaPlanes<kUFirst> c(src, w, h);
    for (int r = 0; r < h; ++r)
        convertPlanar420Row<kUFirst>(src + size_t(r) * w, c.uRow(r), c.vRow(r), outRow(dst, w, h, r), 0, w);
}

void convertRgb24(const uint8_t* src, uint8_t* dst, int w, int h) {
    const size_t row = size_t(w) * 3;
    // Pixels already have the output's byte order, so only the rows are flipped: with w = 2 and h
    // = 3, sample row 0 goes to byte 12 and row 2 to byte 0.
    for (int r = 0; r < h; ++r)
        std::memcpy(outRow(dst, w, h, r), src + r * row, row);
}

}  // namespace

void convertRgb24Part(const uint8_t* src, size_t bytes, uint8_t* dst, int w, int h) {
    const size_t row = size_t(w) * 3;
    // Only the last row copied can be short. With w = 2, h = 2 and 8 bytes, row 0 puts 6 bytes at
    // dst + 6 and row 1 puts 2 at dst, leaving dst[2] to dst[5] alone. Bytes beyond h rows are
    // ignored.
    for (int r = 0; r < h && bytes > 0; ++r) {
        const size_t n = std::min(row, bytes);
        std::memcpy(outRow(dst, w, h, r), src + r * row, n);
        bytes -= n;
    }
}

namespace {

void convertRgb32(const uint8_t* src, uint8_t* dst, int w, int h) {
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = src + size_t(r) * w * 4;
        uint8_t* d = outRow(dst, w, h, r);
        for (int x = 0; x < w; ++x, s += 4, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

// 5 and 6 bits widen to 8 by repeating their top bits below them, so that
// full scale stays full scale (31 -> 255, 63 -> 255).
inline uint8_t widen5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t widen6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

template <bool kGreen6>
void convertRgb16(const uint8_t* src, uint8_t* dst, int w, int h) {
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = src + size_t(r) * w * 2;
        uint8_t* d = outRow(dst, w, h, r);
        for (int x = 0; x < w; ++x, s += 2, d += 3) {
            // Joined byte by byte, low byte first, so neither the sample's alignment nor the
            // host's byte order matters. Bytes 00 F8 give 0xF800: in 5-6-5 that is red 31, widened
            // to 255, with green and blue 0.
            const unsigned c = unsigned(s[0]) | (unsigned(s[1]) << 8);
            d[0] = widen5(c & 0x1F);
            if (kGreen6) {
                d[1] = widen6((c >> 5) & 0x3F);
                // No mask is needed, as a 16-bit value shifted by 11 is at most 31; the 5-5-5
                // branch masks red to drop the unused top bit.
                d[2] = widen5(c >> 11);
            } else {
                d[1] = widen5((c >> 5) & 0x1F);
                d[2] = widen5((c >> 10) & 0x1F);
            }
        }
    }
}

using Converter = void (*)(const uint8_t*, uint8_t*, int, int);
using ConverterTable = std::array<Converter, kFormatCount>;

// Indexed by the format code.
constexpr ConverterTable kPlainConverters = {
    convertPlanar420<false>,       // YV12
    convertPacked422<0, 1, 2, 3>,  // YUY2
    convertPacked422<1, 0, 3, 2>,  // UYVY
    convertRgb32,                  // RGB32
    convertRgb24,                  // RGB24
    convertRgb16<true>,            // RGB565
    convertRgb16<false>,           // RGB555
    convertPlanar420<true>,        // I420
    nullptr,                       // MJPG: not decoded
};

bool available(ConverterSet set) {
    switch (set) {
        case ConverterSet::Plain: return true;
        case ConverterSet::Avx2: return __builtin_cpu_supports("avx2");
        // AVX2 is required as well because this set keeps the AVX2 converters for the packed
        // formats.
        case ConverterSet::Avx512: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw");
    }
    return false;
}

// The YUV formats take the wide converters of the set (AVX2; AVX-512 for
// the planar ones, over AVX2 for the rest).
ConverterTable convertersOf(ConverterSet set) {
    // Starting from the plain table keeps the RGB converters and the empty MJPG entry in every
    // set.
    ConverterTable t = kPlainConverters;
    if (set == ConverterSet::Plain)
        return t;
    t[kFormatYV12] = convertPlanar420Avx2<false>;
    t[kFormatYUY2] = convertPacked422Avx2<0, 1, 2, 3>;
    t[kFormatUYVY] = convertPacked422Avx2<1, 0, 3, 2>;
    t[kFormatI420] = convertPlanar420Avx2<true>;
    if (set == ConverterSet::Avx512) {
        t[kFormatYV12] = convertPlanar420Avx512<false>;
        t[kFormatI420] = convertPlanar420Avx512<true>;
    }
    return t;
}

ConverterSet widestSet() {
    // Widest first, since the first available set wins.
    for (ConverterSet set : {ConverterSet::Avx512, ConverterSet::Avx2})
        if (available(set))
            return set;
    return ConverterSet::Plain;
}

// Filled during static initialization; a convertPicture call from another file's static
// initializer may come earlier, find null entries and return false.
const ConverterTable kConverters = convertersOf(widestSet());

// Must be checked before a table is indexed: kFormatOther is -1.
inline bool known(FormatCode code) { return code >= 0 && code < kFormatCount; }

}  // namespace

FormatCode formatOfPixelFormat(uint32_t fourcc) {
    switch (fourcc) {
#define VIDSET_FORMAT_CASE(code, name, pixfmt, report, bytes) \
    case pixfmt: return kFormat##name;
        VIDSET_FORMATS(VIDSET_FORMAT_CASE)
#undef VIDSET_FORMAT_CASE
        case V4L2_PIX_FMT_BGR32:   // the older name of the same layout
        case V4L2_PIX_FMT_ABGR32:  // the fourth byte is ignored either way
            return kFormatRGB32;
        case V4L2_PIX_FMT_XRGB555: return kFormatRGB555;
        default: return kFormatOther;
    }
}

uint32_t pixelFormatOf(FormatCode code) {
    switch (code) {
#define VIDSET_FORMAT_CASE(code, name, pixfmt, report, bytes) \
    case kFormat##name: return pixfmt;
        VIDSET_FORMATS(VIDSET_FORMAT_CASE)
#undef VIDSET_FORMAT_CASE
        default: return 0;
    }
}

const char* formatName(FormatCode code) {
    switch (code) {
#define VIDSET_FORMAT_CASE(code, name, pixfmt, report, bytes) \
    case kFormat##name: return #name;
        VIDSET_FORMATS(VIDSET_FORMAT_CASE)
#undef VIDSET_FORMAT_CASE
        default: return nullptr;
    }
}

FormatCode formatNamed(const char* name) {
    if (!name)
        return kFormatOther;
// The macro parameter is fname because one called name would also replace the function's own
// argument inside strcmp.
#define VIDSET_FORMAT_MATCH(code, fname, pixfmt, report, bytes) \
    if (std::strcmp(name, #fname) == 0) \
        return kFormat##fname;
    VIDSET_FORMATS(VIDSET_FORMAT_MATCH)
#undef VIDSET_FORMAT_MATCH
    return kFormatOther;
}

// Null covers both unknown codes and listed formats with no line to report, such as YV12.
const char* formatReport(FormatCode code) {
    switch (code) {
#define VIDSET_FORMAT_CASE(code, name, pixfmt, report, bytes) \
    case kFormat##name: return report;
        VIDSET_FORMATS(VIDSET_FORMAT_CASE)
#undef VIDSET_FORMAT_CASE
        default: return nullptr;
    }
}

size_t pictureBytes(FormatCode code, int w, int h) {
    switch (code) {
// The list's size expressions use w and h by name, so this function's parameters must keep those
// names. I420 at 5 x 3 gives 15 + 2 x 3 x 2 = 27 bytes.
#define VIDSET_FORMAT_CASE(code, name, pixfmt, report, bytes) \
    case kFormat##name: return bytes;
        VIDSET_FORMATS(VIDSET_FORMAT_CASE)
#undef VIDSET_FORMAT_CASE
        default: return 0;
    }
}

bool convertPicture(FormatCode code, const uint8_t* src, uint8_t* dst, int w, int h) {
    if (!known(code) || !kConverters[code])
        return false;
    kConverters[code](src, dst, w, h);
    return true;
}

bool converterSetAvailable(ConverterSet set) { return available(set); }

bool convertPictureWith(ConverterSet set, FormatCode code, const uint8_t* src, uint8_t* dst, int w, int h) {
    // Built on the first call, in the order of ConverterSet's enumerators, which index it. Filling
    // a table only takes function addresses, so it may name converters this processor cannot run.
    static const std::array<ConverterTable, 3> tables = {
        convertersOf(ConverterSet::Plain), convertersOf(ConverterSet::Avx2), convertersOf(ConverterSet::Avx512)};
    // The availability check has to precede the call, which could otherwise execute unsupported
    // instructions; it also rejects set values outside the enumerators before they index the
    // tables.
    if (!known(code) || !available(set))
        return false;
    const Converter c = tables[size_t(set)][code];
    if (!c)
        return false;
    c(src, dst, w, h);
    return true;
}

bool convertPicturePlain(FormatCode code, const uint8_t* src, uint8_t* dst, int w, int h) {
    // Reads the constant table directly, so the result depends neither on the processor nor on
    // start-up order.
    if (!known(code) || !kPlainConverters[code])
        return false;
    kPlainConverters[code](src, dst, w, h);
    return true;
}

}  // namespace vidset
