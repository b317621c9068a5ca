/*
 * Turns bytes into Base64 text and back with look-up tables built at compile time. Encoding reads
 * three bytes as one 24-bit number and writes it as two character pairs, then pads a rest of one
 * or two bytes. Decoding takes whole groups of four through a fast loop and leaves the first
 * padded or short group to a tail that ends the output. Text after that group is not read.
 */
#include "base/Base64.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes outside the alphabet keep the value 0, the same as A, so decoding does not tell them apart
// from it.
constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = i;
    return t;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

// Two output characters for every 12-bit value, so that a group of three
// bytes costs two look-ups.
struct PairTable {
    char pairs[4096][2];
};

constexpr PairTable makePairs() {
    PairTable t{};
    for (int v = 0; v < 4096; ++v) {
        t.pairs[v][0] = kAlphabet[v >> 6];
        t.pairs[v][1] = kAlphabet[v & 0x3F];
    }
    return t;
}

constexpr PairTable kPairs = makePairs();

}  // namespace

const char CBase64::mAlphabet64[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const uint32_t CBase64::mTable64[256] = {
#define B64_ROW(i) \
    kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], kTable[i + 6], \
        kTable[i + 7]
    B64_ROW(0),   B64_ROW(8),   B64_ROW(16),  B64_ROW(24),  B64_ROW(32),  B64_ROW(40),  B64_ROW(48),  B64_ROW(56),
    B64_ROW(64),  B64_ROW(72),  B64_ROW(80),  B64_ROW(88),  B64_ROW(96),  B64_ROW(104), B64_ROW(112), B64_ROW(120),
    B64_ROW(128), B64_ROW(136), B64_ROW(144), B64_ROW(152), B64_ROW(160), B64_ROW(168), B64_ROW(176), B64_ROW(184),
    B64_ROW(192), B64_ROW(200), B64_ROW(208), B64_ROW(216), B64_ROW(224), B64_ROW(232), B64_ROW(240), B64_ROW(248),
#undef B64_ROW
};
const char CBase64::mPad = '=';
const std::string::size_type CBase64::mNPos = std::string::npos;

const std::string CBase64::encode(const std::string& bytes) {
    const size_t n = bytes.size();
    std::string out(((n + 2) / 3) * 4, '\0');
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = &out[0];
    const auto& pairs = kPairs.pairs;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        // For the bytes of Man, v is 0x4D616E: the upper 12 bits, 0x4D6, give TW and the lower,
        // 0x16E, give Fu.
        std::memcpy(o, pairs[v >> 12], 2);
        std::memcpy(o + 2, pairs[v & 0xFFF], 2);
        o += 4;
    }
    // A single byte M (0x4D) gives the values 19 and 16, then two pads: TQ==.
    if (n - i == 1) {
        const uint32_t v = in[i];
        o[0] = kAlphabet[v >> 2];
        o[1] = kAlphabet[(v & 0x03) << 4];
        o[2] = mPad;
        o[3] = mPad;
    } else if (n - i == 2) {
        const uint32_t v = (uint32_t{in[i]} << 8) | in[i + 1];
        o[0] = kAlphabet[v >> 10];
        o[1] = kAlphabet[(v >> 4) & 0x3F];
        o[2] = kAlphabet[(v & 0x0F) << 2];
        o[3] = mPad;
    }
    return out;
}

const std::string CBase64::decode(const std::string& text) {
    const size_t n = text.size();
    // One spare byte: whole groups are stored four bytes at a time.
    std::string out(((n + 3) / 4) * 3 + 1, '\0');
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
    char* o = &out[0];
    size_t i = 0;
    // Whole groups without a pad character.
    for (; i + 4 <= n; i += 4) {
        uint32_t group;
        // The shifts below take the first character from the low byte, which holds on a
        // little-endian machine.
        std::memcpy(&group, in + i, 4);
        const unsigned char c2 = static_cast<unsigned char>(group >> 16);
        const unsigned char c3 = static_cast<unsigned char>(group >> 24);
        if (c2 == mPad || c3 == mPad)
            break;
        const uint32_t v =
            (kTable[group & 0xFF] << 18) | (kTable[(group >> 8) & 0xFF] << 12) | (kTable[c2] << 6) | kTable[c3];
        const uint32_t bytes = __builtin_bswap32(v << 8);  // the three bytes in order, then 0
        // The fourth byte written is a 0 that the next group overwrites; after the last group it
        // lands in the spare byte.
        std::memcpy(o, &bytes, 4);
        o += 3;
    }
    // The group holding a pad character, or the short last group.
    if (i < n) {
        const uint32_t a = kTable[in[i]];
        // A lone last character counts as if followed by the value 0 and still yields one byte.
        const uint32_t b = i + 1 < n ? kTable[in[i + 1]] : 0;
        *o++ = static_cast<char>((a << 2) | (b >> 4));
        if (i + 2 < n && in[i + 2] != mPad) {
            const uint32_t c = kTable[in[i + 2]];
            *o++ = static_cast<char>((b << 4) | (c >> 2));
            if (i + 3 < n && in[i + 3] != mPad)
                *o++ = static_cast<char>((c << 6) | kTable[in[i + 3]]);
        }
    }
    // Cuts the spare byte and whatever room pads or a short group left unused.
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}
