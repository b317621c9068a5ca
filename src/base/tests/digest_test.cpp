/*
 * Checks CMD5 and CBase64 against published vectors and at their edges. A CMD5 takes input through
 * any number of feed calls; hex and binary finish the digest and can be repeated, and the next
 * feed begins a new one. A probe sets and reads the object's bit count and last block directly, to
 * test lengths too large to feed. The Base64 tests cover both directions and then pin down what
 * decode makes of malformed text, which it turns into bytes rather than refusing.
 */
#include "base/Base64.h"
#include "base/MD5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The bit count of a digest in progress, which no test could reach by feeding
// gigabytes.
struct MD5LengthProbe {
    // The count has to be set after a digest has begun, or the test's own feed could begin one and
    // discard it. Whole blocks are assumed to be behind the count, so bits must be a multiple of
    // 512.
    static void setBits(CMD5& m, uint64_t bits) {
        m.feed(std::string(1, 'x'));  // starts a digest
        m.mCount[0] = static_cast<uint32_t>(bits);
        m.mCount[1] = static_cast<uint32_t>(bits >> 32);
        std::memset(m.mBlock, 0, sizeof m.mBlock);
    }
    // mCount[0] is the low word. The high word is widened before the shift, as shifting a 32-bit
    // value by 32 is undefined.
    static uint64_t bits(const CMD5& m) { return (uint64_t(m.mCount[1]) << 32) | m.mCount[0]; }
    // The length field of the last block, after the digest is taken.
    static uint64_t lengthField(const CMD5& m) {
        uint64_t v = 0;
        // The field is little-endian in bytes 56 to 63, so the loop goes from the highest byte
        // down. After "abc", 24 bits, byte 56 holds 24 and the others 0. Call this after binary or
        // hex, while mBlock still holds the padded last block.
        for (int k = 7; k >= 0; --k)
            v = (v << 8) | m.mBlock[56 + k];
        return v;
    }
};

namespace {

std::string md5(const std::string& text) {
    CMD5 m;
    m.feed(text);
    return m.hex();
}

// Padding takes at least nine bytes, one marker and eight of length. 55 bytes therefore still fit
// in one 64-byte block (55 + 9 = 64), while 56 need a second.
TEST(MD5, StandardVectors) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        // The test suite of RFC 1321.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths around the padding boundary, and a long input.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5(c.text), c.digest) << c.text.size();
    // A digest taken without any feed equals that of the empty text.
    EXPECT_EQ(CMD5().hex(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, BinaryIsTheDigestBytesInOrder) {
    CMD5 m;
    m.feed(std::string("abc"));
    // The bytes stand in the order of the hex text, which begins 9001 for the same input.
    EXPECT_EQ(m.binary(), std::string("\x90\x01\x50\x98\x3c\xd2\x4f\xb0"
                                      "\xd6\x96\x3f\x7d\x28\xe1\x7f\x72",
                                      16));
}

TEST(MD5, PiecesGiveTheSameDigestAsOneFeed) {
    std::string text;
    // 7 is odd, so each run of 256 characters takes on every byte value once.
    for (int i = 0; i < 1024; ++i)
        text.push_back(static_cast<char>(i * 7));
    const std::string whole = md5(text);
    EXPECT_EQ(whole, "6d253fc98a6e6aef5f34e4153a8f567d");

    // Sizes of the first pieces; the rest of the text follows in one more feed. 1 then 63
    // completes a block exactly, and 200 then spans three blocks and leaves 8 bytes over. In the
    // last row the rest is empty, so a feed of length 0 is covered too.
    const std::vector<std::vector<int>> splits = {
        {1, 63, 200}, {64, 64}, {3, 5, 7, 11, 13, 17, 19, 23}, {1023}, {0, 1024}};
    for (const auto& sizes : splits) {
        CMD5 m;
        size_t at = 0;
        for (int n : sizes) {
            m.feed(reinterpret_cast<const unsigned char*>(text.data()) + at, n);
            at += static_cast<size_t>(n);
        }
        // Unaligned input: start one byte into a copy.
        const std::string rest = " " + text.substr(at);
        m.feed(reinterpret_cast<const unsigned char*>(rest.data()) + 1, static_cast<int>(rest.size() - 1));
        EXPECT_EQ(m.hex(), whole) << sizes.size();
    }
    CMD5 m;
    // A negative length and a null pointer are ignored, so the digest is that of empty input.
    m.feed(reinterpret_cast<const unsigned char*>("abc"), -5);
    m.feed(nullptr, 3);
    EXPECT_EQ(m.hex(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, DigestIsStableAndTheNextFeedStartsAfresh) {
    CMD5 m;
    m.feed(std::string("ab"));
    // Taken in the middle of a digest, the copy holds "ab" and later ends as the digest of "abcd",
    // whatever is done to m in between.
    CMD5 copy = m;  // continues independently
    m.feed(std::string("c"));
    EXPECT_EQ(m.hex(), "900150983cd24fb0d6963f7d28e17f72");
    // Asking again must return the finished digest, not pad and hash a second time.
    EXPECT_EQ(m.hex(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(m.binary().size(), 16u);
    m.feed(std::string("a"));
    EXPECT_EQ(m.hex(), "0cc175b9c0f1b6a831c399e269772661");
    copy.feed(std::string("cd"));
    EXPECT_EQ(copy.hex(), "e2fc714c4727ee9395f324cd2e7f331f");
}

// 0xFFFFFE00 is 512 short of 2^32, so 64 more bytes make the low word 0 and the high word 1. With
// 100 bytes, 800 bits, the low word ends at 288 and 36 bytes are left in a partial block.
TEST(MD5, BitCountIsSixtyFourBitsPastFourGigabytes) {
    const struct {
        uint64_t before;  // bits already fed, a multiple of 512
        int fed;          // bytes fed then
    } cases[] = {
        {0xFFFFFE00ull, 64},         // the low word wraps into the high one
        {0xFFFFFE00ull, 100},        // the same through a partial block
        {7ull << 32, 3},             // 3.5 GiB already fed
        {(5ull << 32) + 512, 1000},  // past 4 GiB, several blocks
    };
    for (const auto& c : cases) {
        CMD5 m;
        MD5LengthProbe::setBits(m, c.before);
        const std::string bytes(static_cast<size_t>(c.fed), 'a');
        m.feed(reinterpret_cast<const unsigned char*>(bytes.data()), c.fed);
        const uint64_t expected = c.before + 8ull * static_cast<uint64_t>(c.fed);
        EXPECT_EQ(MD5LengthProbe::bits(m), expected) << c.before << " + " << c.fed;
        // Called for its effect: finishing the digest writes the length field that the next line
        // reads.
        m.binary();
        EXPECT_EQ(MD5LengthProbe::lengthField(m), expected) << c.before << " + " << c.fed;
    }
}

TEST(Base64, StandardVectorsBothWays) {
    // RFC 4648, section 10.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBase64::encode(c.bytes), c.text);
        EXPECT_EQ(CBase64::decode(c.text), c.bytes);
    }
    // These bytes split into the six-bit values 62, 63, 60 and 0, which reaches both signs at the
    // end of the alphabet. The explicit length keeps the zero byte.
    EXPECT_EQ(CBase64::encode(std::string("\xfb\xff\x00", 3)), "+/8A");
}

TEST(Base64, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(255 - i));
    // Steps of 37 go through all three remainders by 3 (0, 37 and 74 leave 0, 1 and 2), hence
    // through each amount of padding.
    for (size_t n = 0; n <= all.size(); n += 37) {
        const std::string part = all.substr(0, n);
        const std::string text = CBase64::encode(part);
        // Each started group of three bytes gives four characters: 37 bytes make 13 groups and 52
        // characters.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_not_of(std::string(CBase64::mAlphabet64) + "="), CBase64::mNPos);
        EXPECT_EQ(CBase64::decode(text), part) << n;
    }
}

// In "Zm9vZ=9v" the '=' counts as value 0: the group 25, 0, 61, 47 gives 'd', 0x0F and 'o'. In "Zm
// 9" the space is 0 as well, so 25, 38, 0, 61 gives "f`=". A lone last character supplies the top
// six bits of a byte: 'Y' is 24, and 24 * 4 is 96, the backquote.
TEST(Base64, DecodeOfUnusualText) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"Zg==Zm9v", "f"},          // '=' in the third place ends decoding
        {"Zm8=Zm9v", "fo"},         // and in the fourth
        {"Zm9vZg==Zm9v", "foof"},   // also in a later group
        {"Zm9vZ=9v", "food\x0fo"},  // but not in the second place
        {"Zm9vY", "foo`"},          // a single last character yields a byte
        {"Zm9vYm", "foob"},
        {"Zm9vYmE", "fooba"},
        {"Z!==", "d"},  // outside the alphabet counts as 0
        {"====", std::string(1, '\0')},
        {"Zm 9", "f`="},  // white space is not skipped
        {"=", std::string(1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBase64::decode(c.text), c.bytes) << c.text;
    EXPECT_EQ(CBase64::mTable64['A'], 0u);
    EXPECT_EQ(CBase64::mTable64['/'], 63u);
    // The table gives '=' the same 0 as 'A', so decode has to recognise padding by the character
    // and its place, not by the value.
    EXPECT_EQ(CBase64::mTable64['='], 0u);
    EXPECT_EQ(CBase64::mPad, '=');
}

}  // namespace
