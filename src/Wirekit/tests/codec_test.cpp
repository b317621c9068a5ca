// Ciphers, streams, compression and frame splitting against bytes worked out
// by hand from the frame layout.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Cipher.h"
#include "Frame.h"
#include "Stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Read as four little-endian words, this session key starts with k[0] = 0x33323130 ('0' is the
// lowest byte). The hand-worked session blocks below hold for this key alone.
const uint8_t kKey[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
// Thirteen characters and three zero bytes fill the 16-byte key. The fixed-key chains and the
// channel-list frame below were worked out with it, so changing a byte invalidates them all.
const uint8_t kLobbyKey[16] = {'L', 'o', 'b', 'b', 'y', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', 0, 0, 0};

// Stands in for the random source of fixedKeyEncipher. With a constant value the ciphertext is
// repeatable, so it can be compared with fixed bytes.
uint32_t constantRandom() { return 0xA5; }

// Gives n consecutive byte values, wrapping past 255 through the cast: seq(0x10, 13) is 0x10 to
// 0x1c.
Bytes seq(uint8_t from, size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(from + i);
    return b;
}

// Scalar is always in the list and comes first; Avx2 joins it only where the CPU can run it. On a
// machine without it the path tests still pass, but they have exercised the scalar kernel alone.
std::vector<wk::SessionPath> pathsOfThisCpu() {
    std::vector<wk::SessionPath> paths = {wk::SessionPath::Scalar};
    if (wk::sessionPathAvailable(wk::SessionPath::Avx2))
        paths.push_back(wk::SessionPath::Avx2);
    return paths;
}

// Used in failure messages. A path other than Avx2 prints as "scalar", so a third kernel needs its
// own name here.
const char* nameOf(wk::SessionPath path) { return path == wk::SessionPath::Avx2 ? "avx2" : "scalar"; }

// The output is one clear pad-count byte and then whole 8-byte blocks. Eight bytes need no padding
// and give 1 + 8 = 9 bytes; nine bytes need 7 and give 1 + 16 = 17. Blocks are enciphered
// independently, which is why both cases share the same first block after the count.
TEST(SessionCipher, MatchesHandWorkedBlocks) {
    struct Case {
        Bytes plain;
        Bytes cipher;  // pad count, then blocks
        // clang-format off
    } cases[] = {
        {seq(1, 8), {0x00, 0x45, 0xc4, 0xb1, 0x4e, 0xcd, 0x58, 0x21, 0x31}},
        {seq(1, 9), {0x07, 0x45, 0xc4, 0xb1, 0x4e, 0xcd, 0x58, 0x21, 0x31, 0x29, 0x5d, 0x7b, 0xd6, 0xde, 0x43,
                     0xb2, 0xaf}},
    };
    // clang-format on
    for (auto& c : cases) {
        uint8_t out[64];
        // The capacity argument works both ways: it holds the room available before the call and
        // the bytes written after it.
        size_t cap = sizeof out;
        ASSERT_TRUE(wk::sessionEncipher(c.plain.data(), c.plain.size(), out, cap, kKey));
        EXPECT_EQ(Bytes(out, out + cap), c.cipher);
        uint8_t back[64];
        size_t backCap = sizeof back;
        // Deciphering starts from the hand-worked bytes and not from the output above, so a
        // mistake shared by both directions cannot cancel itself out.
        ASSERT_TRUE(wk::sessionDecipher(c.cipher.data(), c.cipher.size(), back, backCap, kKey));
        EXPECT_EQ(Bytes(back, back + backCap), c.plain);
        for (wk::SessionPath path : pathsOfThisCpu()) {
            // The previous call replaced the capacity with a length, so it has to be restored
            // before the buffer is used again. Without this the second case would be offered 17
            // bytes instead of 64.
            cap = sizeof out;
            ASSERT_TRUE(wk::sessionEncipher(c.plain.data(), c.plain.size(), out, cap, kKey, path)) << nameOf(path);
            EXPECT_EQ(Bytes(out, out + cap), c.cipher) << nameOf(path) << " length " << c.plain.size();
            backCap = sizeof back;
            ASSERT_TRUE(wk::sessionDecipher(c.cipher.data(), c.cipher.size(), back, backCap, kKey, path))
                << nameOf(path);
            EXPECT_EQ(Bytes(back, back + backCap), c.plain) << nameOf(path) << " length " << c.plain.size();
        }
    }
}

TEST(SessionCipher, RejectsBadInput) {
    // Exactly the size for nine plaintext bytes: the pad count and two blocks.
    uint8_t ct[17];
    size_t cap = sizeof ct;
    ASSERT_TRUE(wk::sessionEncipher(seq(1, 9).data(), 9, ct, cap, kKey));  // pad count 7
    uint8_t out[64];
    struct Case {
        const char* what;
        // The inputs are cut or altered from the valid ciphertext above. Eight bytes are a pad
        // count and only seven bytes of a block; twelve leave a block unfinished. Flipping one bit
        // of the last byte garbles the whole last block on deciphering, so its seven pad bytes no
        // longer come out as zeros.
        Bytes in;
        // The room needed is that of the whole blocks, not of the plaintext left after the padding
        // is removed. The valid input holds nine bytes of plaintext, yet a capacity of 15 is
        // refused because its two blocks take 16.
        size_t capacity;
        // clang-format off
    } cases[] = {
        {"shorter than one block", Bytes(ct, ct + 8), 64},
        {"not whole blocks", Bytes(ct, ct + 12), 64},
        {"pad bytes not zero", [&] { Bytes b(ct, ct + 17); b[0] = 7; b[16] ^= 1; return b; }(), 64},
        {"pad count above 7", [&] { Bytes b(ct, ct + 17); b[0] = 9; return b; }(), 64},
        {"output too small", Bytes(ct, ct + 17), 15},
    };
    // clang-format on
    for (auto& c : cases) {
        // The call takes the capacity by reference, so it gets a copy and the table entry stays as
        // written.
        size_t n = c.capacity;
        EXPECT_FALSE(wk::sessionDecipher(c.in.data(), c.in.size(), out, n, kKey)) << c.what;
    }
    size_t n = sizeof out;
    EXPECT_FALSE(wk::sessionEncipher(ct, 0, out, n, kKey)) << "empty plaintext";
    // One byte short of the 17 that nine plaintext bytes need.
    n = 16;
    EXPECT_FALSE(wk::sessionEncipher(ct, 9, out, n, kKey)) << "no room for pad count and two blocks";
}

// The session cipher as the frame layout states it: one block at a time, the
// 16 cycles in a loop, bytes packed one by one. Every kernel must give its bytes.
Bytes loopEncipher(const Bytes& plain, const uint8_t key[16]) {
    // Packs bytes lowest first whatever the host's byte order. Each byte is widened to uint32_t
    // before the shift, because shifting a promoted int by 24 could reach its sign bit.
    auto word = [](const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    uint32_t k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = word(key + 4 * i);
    // Fills up to the next multiple of 8 and adds nothing when the length already is one: 9 bytes
    // give 7, 8 bytes give 0.
    size_t pad = plain.size() % 8 ? 8 - plain.size() % 8 : 0;
    Bytes out(plain);
    // The padding must be zeros, since deciphering refuses a message whose pad bytes are anything
    // else.
    out.resize(plain.size() + pad, 0);
    for (size_t b = 0; b < out.size(); b += 8) {
        // The sum restarts at 0 for each block and nothing is carried over from the block before,
        // which is what lets a kernel work on several blocks at once.
        uint32_t y = word(&out[b]), z = word(&out[b + 4]), sum = 0;
        for (int i = 0; i < 16; ++i) {
            // The order of the three steps matters: y takes its key word from the sum before the
            // increment, z from the sum after it. In the first cycle y uses k[0], the sum becomes
            // 0x9E3779B9, and z uses k[3], as bits 11 and 12 are both set; the next y uses k[1].
            // The arithmetic is unsigned and wraps at 32 bits.
            y += ((z >> 5) ^ (z << 4)) + k[sum & 3] + (sum ^ z);
            sum += 0x9E3779B9u;
            z += ((y >> 5) ^ (y << 4)) + k[(sum >> 11) & 3] + (sum ^ y);
        }
        // Both halves go back lowest byte first, mirroring word(), over the plaintext they came
        // from.
        for (int i = 0; i < 4; ++i) {
            out[b + i] = uint8_t(y >> 8 * i);
            out[b + 4 + i] = uint8_t(z >> 8 * i);
        }
    }
    // Added after the loop, so the count stays in clear and the block offsets above start at 0.
    out.insert(out.begin(), uint8_t(pad));
    return out;
}

// Compares each kernel with the plain loop above. The fixed lengths sit just below, on and just
// above multiples of 8, 16, 64 and 128, where padding starts or a kernel that takes several blocks
// at a time must finish the rest singly.
TEST(SessionCipher, EveryPathGivesTheLoopsBytesOnATableOfLengths) {
    // A fixed seed gives the same lengths, keys and bodies on each run, so a failing length can be
    // reproduced.
    std::mt19937 rng(21);
    std::vector<size_t> lengths = {1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 255, 256, 4096, 65535};
    for (int i = 0; i < 24; ++i)
        lengths.push_back(1 + rng() % 9000);
    for (wk::SessionPath path : pathsOfThisCpu()) {
        for (size_t len : lengths) {
            Bytes plain(len);
            for (auto& b : plain)
                b = uint8_t(rng());
            uint8_t key[16];
            for (auto& b : key)
                b = uint8_t(rng());
            const Bytes expected = loopEncipher(plain, key);
            // The pad count and at most seven pad bytes add no more than 8 bytes, so 16 leaves
            // room to spare.
            Bytes out(len + 16);
            size_t cap = out.size();
            ASSERT_TRUE(wk::sessionEncipher(plain.data(), len, out.data(), cap, key, path)) << nameOf(path) << len;
            out.resize(cap);
            EXPECT_EQ(out, expected) << nameOf(path) << " length " << len;
            Bytes back(len + 16);
            size_t backCap = back.size();
            // Takes the loop's ciphertext, so a kernel's deciphering is judged even if its
            // enciphering is wrong.
            ASSERT_TRUE(wk::sessionDecipher(expected.data(), expected.size(), back.data(), backCap, key, path))
                << nameOf(path) << " length " << len;
            back.resize(backCap);
            EXPECT_EQ(back, plain) << nameOf(path) << " length " << len;
        }
        // An explicit path must refuse empty plaintext just as the default call does; the buffer
        // serves only as a valid pointer.
        uint8_t out[16];
        size_t cap = sizeof out;
        EXPECT_FALSE(wk::sessionEncipher(out, 0, out, cap, kKey, path)) << nameOf(path) << " length 0";
    }
}

// Any ciphertext deciphers to the same bytes, and is taken or refused alike,
// on every path (random pad counts: most have non-zero pad bytes).
TEST(SessionCipher, EveryPathDeciphersAnyInputAsTheScalarOne) {
    std::mt19937 rng(57);
    for (size_t blocks : {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 512, 8191}) {
        Bytes in(1 + 8 * blocks);
        for (auto& b : in)
            b = uint8_t(rng());
        // Keeps the pad count in its valid range of 0 to 7. A refusal then comes from the
        // deciphered pad bytes, and not from a count rejected before a kernel has done its work.
        in[0] = uint8_t(rng() % 8);
        Bytes scalar(in.size()), vector(in.size());
        size_t scalarCap = scalar.size(), vectorCap = vector.size();
        bool scalarOk =
            wk::sessionDecipher(in.data(), in.size(), scalar.data(), scalarCap, kKey, wk::SessionPath::Scalar);
        for (wk::SessionPath path : pathsOfThisCpu()) {
            vectorCap = vector.size();
            EXPECT_EQ(wk::sessionDecipher(in.data(), in.size(), vector.data(), vectorCap, kKey, path), scalarOk)
                << nameOf(path) << " blocks " << blocks;
            // The bytes are compared even when the input was refused, so the paths must also agree
            // on what they leave in the output buffer then. The count covers the whole blocks,
            // padding included.
            EXPECT_EQ(Bytes(vector.begin(), vector.begin() + long(8 * blocks)),
                      Bytes(scalar.begin(), scalar.begin() + long(8 * blocks)))
                << nameOf(path) << " blocks " << blocks;
        }
        (void)scalarCap;
    }
}

// The deflater keeps one stream between bodies while compressBody stands for a fresh start each
// time. Equal bytes show that nothing of an earlier body, such as its window or checksum, leaks
// into the next frame.
TEST(BodyDeflater, GivesCompress2sBytesForATableOfBodies) {
    std::mt19937 rng(5);
    std::vector<size_t> lengths = {0, 1, 7, 8, 9, 255, 256, 4096, 65535};
    for (int i = 0; i < 12; ++i)
        lengths.push_back(rng() % 20000);
    // The terminating zero is left out of the text below by sizeof words - 1.
    const char words[] = "room lobby user mic song gift chat ";
    wk::BodyDeflater deflater;  // one stream for the whole table, as a tunnel keeps it
    for (int kind = 0; kind < 3; ++kind) {
        for (size_t len : lengths) {
            Bytes body(len);
            // Three kinds of body: scrambled but repetitive text, random bytes that hardly
            // compress, and runs of 1000 equal bytes.
            for (size_t i = 0; i < len; ++i)
                body[i] = kind == 0   ? uint8_t(words[(i * 7 + i / 13) % (sizeof words - 1)])
                          : kind == 1 ? uint8_t(rng())
                                      : uint8_t(i / 1000);
            // Larger than the longest body, because deflate makes random data slightly longer:
            // 65535 such bytes need a little more than 65535.
            Bytes today(70000), kept(70000);
            size_t todayCap = today.size(), keptCap = kept.size();
            ASSERT_TRUE(wk::compressBody(body.data(), len, today.data(), todayCap));
            ASSERT_TRUE(deflater.compress(body.data(), len, kept.data(), keptCap)) << kind << " length " << len;
            today.resize(todayCap);
            kept.resize(keptCap);
            EXPECT_EQ(kept, today) << "kind " << kind << " length " << len;
        }
    }
    // A body that does not fit its output fails, and the next is as before.
    Bytes body(4096, 'x'), small(4), out(70000), today(70000);
    // Four bytes cannot hold even this highly repetitive body, so the stream is abandoned midway.
    // The call after it checks that the deflater starts clean again.
    size_t cap = small.size();
    EXPECT_FALSE(deflater.compress(body.data(), body.size(), small.data(), cap));
    cap = out.size();
    size_t todayCap = today.size();
    ASSERT_TRUE(deflater.compress(body.data(), body.size(), out.data(), cap));
    ASSERT_TRUE(wk::compressBody(body.data(), body.size(), today.data(), todayCap));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(cap)), Bytes(today.begin(), today.begin() + long(todayCap)));
}

// One plaintext byte becomes 16 bytes of ciphertext and thirteen become 24, as the chain carries
// extra bytes besides the data and fills whole blocks. Unlike the session functions, these take
// the capacity by value and return the length.
TEST(FixedKeyCipher, MatchesHandWorkedChains) {
    struct Case {
        Bytes plain;
        Bytes cipher;
        // clang-format off
    } cases[] = {
        {{0x5a}, {0x06, 0x05, 0xef, 0x6a, 0x1b, 0x21, 0xa8, 0x9a, 0xd5, 0xb0, 0xb3, 0x95, 0xa1, 0xbe, 0x82, 0x9f}},
        {seq(0x10, 13), {0x4f, 0x70, 0xc9, 0x39, 0xba, 0x7e, 0x51, 0x23, 0x5d, 0x84, 0x74, 0xaa,
                         0x63, 0x57, 0xbd, 0xd0, 0x53, 0x7d, 0xfe, 0xb6, 0x5b, 0xd4, 0x48, 0x54}},
    };
    // clang-format on
    for (auto& c : cases) {
        uint8_t out[64];
        size_t n =
            wk::fixedKeyEncipher(c.plain.data(), c.plain.size(), out, sizeof out, kLobbyKey, constantRandom);
        EXPECT_EQ(Bytes(out, out + n), c.cipher);
        uint8_t back[64];
        // Deciphering takes no random source: the random bytes are dropped along with the rest of
        // the filling.
        size_t m = wk::fixedKeyDecipher(c.cipher.data(), c.cipher.size(), back, sizeof back, kLobbyKey);
        EXPECT_EQ(Bytes(back, back + m), c.plain);
    }
}

// A return of 0 means failure here, so a caller must test the length before using the output.
TEST(FixedKeyCipher, RejectsBadInput) {
    Bytes good = {0x06, 0x05, 0xef, 0x6a, 0x1b, 0x21, 0xa8, 0x9a, 0xd5, 0xb0, 0xb3, 0x95, 0xa1, 0xbe, 0x82, 0x9f};
    uint8_t out[64];
    EXPECT_EQ(wk::fixedKeyDecipher(good.data(), 8, out, sizeof out, kLobbyKey), 0u) << "one block";
    EXPECT_EQ(wk::fixedKeyDecipher(good.data(), 15, out, sizeof out, kLobbyKey), 0u) << "not whole blocks";
    Bytes tampered = good;
    tampered[15] ^= 0x40;  // lands in the seven trailing zero bytes
    EXPECT_EQ(wk::fixedKeyDecipher(tampered.data(), tampered.size(), out, sizeof out, kLobbyKey), 0u);
    uint8_t wrongKey[16] = {};
    EXPECT_EQ(wk::fixedKeyDecipher(good.data(), good.size(), out, sizeof out, wrongKey), 0u);
    EXPECT_EQ(wk::fixedKeyDecipher(good.data(), good.size(), out, 0, kLobbyKey), 0u) << "no room";
}

// A frame is a big-endian u16 length that counts itself, a type byte, and the wrapped body. The
// fixed-key frame is 0x1b = 27 bytes: 3 of header and 24 of ciphertext. The session frame is 12: 3
// of header, the pad count 2 and one block, for a six-byte body.
TEST(Frames, UnwrapsServerFrames) {
    // Channel-list reply: command 37, seq 5, i32 0, u16 0, fixed key.
    Bytes fixedFrame = {0x00, 0x1b, 0x46, 0xa2, 0xe6, 0x8a, 0xaa, 0x23, 0x41, 0xc1, 0x03, 0x12, 0x14, 0xfc,
                        0xcc, 0xb9, 0xf6, 0x62, 0x3b, 0xe3, 0x02, 0x16, 0x4c, 0xec, 0x94, 0xf1, 0xe2};
    // Lobby keep-alive body (command 4, seq 0) under the session key.
    Bytes sessionFrame = {0x00, 0x0c, 0x54, 0x02, 0x40, 0xbf, 0x5d, 0x64, 0xf5, 0xb4, 0xa0, 0xd5};
    // unwrapBody is not told how large the output is, so the buffer has the full kBodyCapacity.
    std::vector<uint8_t> out(wk::kBodyCapacity);
    // A null session key means that none has been agreed yet, and the fixed key applies. The
    // result is the u16 command 37, the u32 seq 5 and the payload, all big-endian.
    long n = wk::unwrapBody(fixedFrame.data(), fixedFrame.size(), nullptr, kLobbyKey, out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), Bytes({0, 37, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
    n = wk::unwrapBody(sessionFrame.data(), sessionFrame.size(), kKey, kLobbyKey, out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), Bytes({0, 4, 0, 0, 0, 0}));

    // The session cipher uses no random bytes, so wrapping the six bytes still in out must give
    // back exactly the frame they came from.
    uint8_t wrapped[64];
    size_t w = wk::wrapEnciphered(out.data(), 6, kKey, wrapped, sizeof wrapped);
    EXPECT_EQ(Bytes(wrapped, wrapped + w), sessionFrame);

    // Command 4, seq 0, "hello hello hello" deflated at the default level.
    Bytes compressedFrame = {0x00, 0x17, 0x43, 0x78, 0x9c, 0x63, 0x60, 0x61, 0x00, 0x82, 0x8c, 0xd4,
                             0x9c, 0x9c, 0x7c, 0x05, 0x24, 0x12, 0x00, 0x3a, 0x8c, 0x06, 0x81};
    // Six bytes of command and seq plus 17 of text make 23. The frame is also 23 bytes long, but
    // its length field counts the frame, not the inflated body.
    Bytes plain = {0, 4, 0, 0, 0, 0};
    for (char ch : std::string("hello hello hello"))
        plain.push_back(uint8_t(ch));
    n = wk::unwrapBody(compressedFrame.data(), compressedFrame.size(), kKey, kLobbyKey, out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), plain);
    // The exact bytes depend on the deflate level; another level could give a different stream
    // that unwraps just as well.
    w = wk::wrapCompressed(plain.data(), plain.size(), wrapped, sizeof wrapped);
    EXPECT_EQ(Bytes(wrapped, wrapped + w), compressedFrame);

    // Changes nothing but the type byte at offset 2, so the refusal cannot come from the length or
    // the ciphertext. A negative result is unwrapBody's failure.
    Bytes unknownType = sessionFrame;
    unknownType[2] = 'X';
    EXPECT_LT(wk::unwrapBody(unknownType.data(), unknownType.size(), kKey, kLobbyKey, out.data()), 0);
    EXPECT_LT(wk::unwrapBody(fixedFrame.data(), fixedFrame.size(), kKey, kLobbyKey, out.data()), 0)
        << "a fixed-key frame once the session key is set";
}

TEST(Frames, CompressedRoundTripAndGarbage) {
    Bytes body(300);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(i % 7);
    uint8_t frame[1024];
    size_t n = wk::wrapCompressed(body.data(), body.size(), frame, sizeof frame);
    // Makes sure there is a header and some data before the bytes below are read.
    ASSERT_GT(n, 3u);
    EXPECT_EQ(frame[2], 0x43);
    EXPECT_EQ(size_t(frame[0]) << 8 | frame[1], n);
    EXPECT_EQ(frame[3], 0x78) << "zlib header";
    std::vector<uint8_t> out(wk::kBodyCapacity);
    long m = wk::unwrapBody(frame, n, kKey, kLobbyKey, out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + m), body);
    // Offset 5 is the first byte after the three-byte frame header and the two-byte zlib header,
    // so the header stays valid and the damage has to be found while inflating.
    frame[5] ^= 0xFF;
    EXPECT_LT(wk::unwrapBody(frame, n, kKey, kLobbyKey, out.data()), 0);
}

// Two of the twelve bytes are reserved for the length, so GetSize() is 2 + 2 + 4 = 8 after the
// first two writes. A refused field does not block later ones: "ab" with its own length takes
// exactly the four bytes left.
TEST(WriteStream, RefusesFieldsThatDoNotFit) {
    uint8_t buf[12];
    ac::BinaryWriteStream w(buf, sizeof buf);
    EXPECT_TRUE(w.WriteShort(0x0102));
    EXPECT_TRUE(w.WriteInt(0x03040506));
    EXPECT_FALSE(w.WriteString("abcd", 4)) << "2 + 4 bytes into 4 left";
    EXPECT_EQ(w.GetSize(), 8u) << "a refused write changes nothing";
    EXPECT_TRUE(w.WriteString("ab", 2));
    EXPECT_FALSE(w.WriteByte(1));
    // Writes succeeded after the first refusal, but ok() still reports it, so one check at the end
    // is enough for a whole message.
    EXPECT_FALSE(w.ok());
    // Fills in the two reserved bytes with the total size, 12, and does so even though a write was
    // refused.
    w.Flush();
    EXPECT_EQ(Bytes(buf, buf + 12), Bytes({0, 12, 1, 2, 3, 4, 5, 6, 0, 2, 'a', 'b'}));
}

TEST(ReadStream, EveryReadStaysInsideTheFrame) {
    // length 11: u16 5, str "hello" declared 5, then a str that claims 9 bytes.
    Bytes f = {0, 11, 0, 5, 'h', 'e', 'l', 'l', 'o', 0, 9, 'x', 'y'};
    // The limit is the size passed in, not the length inside the data: the second reader below
    // takes the same bytes with a size of 13.
    ac::BinaryReadStream r(f.data(), 11);
    // ReadString copies at most three characters here and the result is built from the count, with
    // no terminating zero relied on.
    char out[3];
    size_t copied = 0;
    ASSERT_TRUE(r.ReadString(out, sizeof out, copied));
    EXPECT_EQ(std::string(out, copied), "hel") << "cut to the buffer, whole field skipped";
    uint16_t v;
    EXPECT_TRUE(r.ReadShort(v));
    EXPECT_EQ(v, 9u);
    std::string s;
    EXPECT_FALSE(r.ReadStdString(s)) << "nothing left";
    ac::BinaryReadStream r2(f.data(), 13);
    // Seven bytes are the u16 and "hello". Reading starts behind the two length bytes, so this
    // ends at offset 9, with four bytes left.
    ASSERT_TRUE(r2.Skip(7));
    EXPECT_FALSE(r2.ReadStdString(s)) << "declared 9 bytes, 2 present";
    EXPECT_EQ(r2.Left(), 4u) << "a failed read does not move";
    uint32_t i;
    // Those four bytes can still be read as an integer, which shows that the refused string did
    // not use up its length field.
    EXPECT_TRUE(r2.ReadInt(i));
    EXPECT_TRUE(r2.IsEnd());
    EXPECT_FALSE(r2.ReadByte(*reinterpret_cast<uint8_t*>(&i)));
}

struct Collected {
    std::vector<Bytes> frames;
    // The zero-based index of the frame to fail at; -1 never matches, so by default all frames are
    // taken.
    int failAt = -1;
};
// The callback for splitFrames: 0 goes on to the next frame, -1 fails the block. The bytes are
// copied because the block they point into is emptied or moved on afterwards.
int collect(void* ctx, const uint8_t* f, size_t n) {
    auto* c = static_cast<Collected*>(ctx);
    if (int(c->frames.size()) == c->failAt)
        return -1;
    c->frames.emplace_back(f, f + n);
    return 0;
}

// A partial frame waits in the block for the next read: after {0, 3, 7, 0, 6, 1} one frame is out
// and three bytes remain of one that says 6. A length below 3 can never become a frame, so it
// fails and empties the block. The length 0x8000 must be read as 32768 and wait; as a signed
// number it would be negative and fail.
TEST(SplitFrames, SplitsCoalescedAndKeepsPartialFrames) {
    struct Case {
        const char* what;
        std::vector<Bytes> reads;
        size_t frames;
        int result;
        size_t left;
        // clang-format off
    } cases[] = {
        {"two frames in one read", {{0, 4, 1, 2, 0, 3, 9}}, 2, 0, 0},
        {"one frame over three reads", {{0}, {5, 1}, {2, 3}}, 1, 0, 0},
        {"frame and a partial one", {{0, 3, 7, 0, 6, 1}}, 1, 0, 3},
        {"length 0", {{0, 0, 1}}, 0, -1, 0},
        {"length below minimum", {{0, 2, 1}}, 0, -1, 0},
        {"length 32768 and more is unsigned", {{0x80, 0x00, 1}}, 0, 0, 3},
    };
    // clang-format on
    for (auto& c : cases) {
        ac::DataBlock rx(16, 1 << 20);
        Collected got;
        int r = 0;
        for (auto& read : c.reads) {
            ASSERT_TRUE(rx.Append(read.data(), read.size()));
            // The 3 is the smallest frame allowed, a length and a type byte. Just the last read's
            // result is checked after the loop.
            r = wk::splitFrames(rx, 3, collect, &got, nullptr);
        }
        EXPECT_EQ(got.frames.size(), c.frames) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(rx.Length(), c.left) << c.what;
    }
}

TEST(SplitFrames, FailedOrClosingFrameEmptiesTheBlock) {
    Bytes two = {0, 3, 1, 0, 3, 2};
    // Starts at 4 bytes, so appending six also makes the block grow.
    ac::DataBlock rx(4, 1 << 20);
    ASSERT_TRUE(rx.Append(two.data(), two.size()));
    Collected got;
    // Accepts the first frame and fails the second. Even so, nothing stays behind, since the
    // stream is given up as a whole.
    got.failAt = 1;
    EXPECT_EQ(wk::splitFrames(rx, 3, collect, &got, nullptr), -1);
    EXPECT_EQ(rx.Length(), 0u);

    ASSERT_TRUE(rx.Append(two.data(), two.size()));
    Collected all;
    bool closed = true;  // the first frame's handler closed the tunnel
    // The flag is looked at after a frame has been handled, so one frame still arrives although it
    // is set from the start. Closing is not an error: the result is 0, and the second frame is
    // thrown away.
    EXPECT_EQ(wk::splitFrames(rx, 3, collect, &all, &closed), 0);
    EXPECT_EQ(all.frames.size(), 1u);
    EXPECT_EQ(rx.Length(), 0u);
}

// The limit of 10 may be reached but not passed: 6 + 5 is refused and leaves the six bytes alone,
// 6 + 4 fits exactly. Consuming eight of "abcdef1234" then leaves "34" at the front.
TEST(DataBlock, RefusesGrowthPastItsMaximum) {
    ac::DataBlock b(4, 10);
    EXPECT_TRUE(b.Append("abcdef", 6));
    EXPECT_FALSE(b.Append("12345", 5));
    EXPECT_EQ(b.Length(), 6u);
    EXPECT_TRUE(b.Append("1234", 4));
    b.Consume(8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Data()), b.Length()), "34");
}

}  // namespace
