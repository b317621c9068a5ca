/*
 * Checks CDataPack, which appends tagged values to a growing buffer and reads them back in the
 * order written. Each entry is a four-byte tag followed by the value; a string is a short entry
 * holding its count, then a second tag and the characters. Writing and reading keep separate
 * positions in the same buffer, and reset rewinds both without erasing the bytes. Reads are
 * bounded by the capacity, not by the length, and several tests below depend on that. Refused
 * operations throw CDataPackError.
 */
#include "base/DataPack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the written part as unsigned bytes, so that values such as 0xFE compare equal to the
// tables whatever the sign of char.
Bytes written(const CDataPack& p) { return Bytes(p.data(), p.data() + p.length()); }

// One write call and the exact bytes it must leave; the name labels a failure.
struct LayoutCase {
    const char* name;
    std::function<void(CDataPack&)> write;
    Bytes bytes;
};

// Values are little-endian and packed without padding: in "int then bool" the second tag starts
// right at offset 8. Strings have no terminator, and a wide string's count is in 16-bit units, so
// count 2 is followed by four bytes.
TEST(DataPack, EntriesHaveTheDocumentedByteLayout) {
    // clang-format off
    const std::vector<LayoutCase> cases = {
        {"bool", [](CDataPack& p) { p.writeBool(true); }, {0, 0, 0, 0, 1}},
        {"short", [](CDataPack& p) { p.writeShort(-2); }, {1, 0, 0, 0, 0xFE, 0xFF}},
        {"int", [](CDataPack& p) { p.writeInt(0x01020304); }, {2, 0, 0, 0, 4, 3, 2, 1}},
        {"long", [](CDataPack& p) { p.writeLong(-1); }, {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"dword", [](CDataPack& p) { p.writeDWord(0xA1B2C3D4u); }, {4, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}},
        {"float", [](CDataPack& p) { p.writeFloat(1.0f); }, {5, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        {"double", [](CDataPack& p) { p.writeDouble(-2.0); },
         {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"string", [](CDataPack& p) { p.writeString("ab"); },
         {1, 0, 0, 0, 2, 0, 7, 0, 0, 0, 'a', 'b'}},
        {"empty string", [](CDataPack& p) { p.writeString(""); }, {1, 0, 0, 0, 0, 0, 7, 0, 0, 0}},
        {"cp936 string", [](CDataPack& p) { p.writeString("\xD6\xD0"); },
         {1, 0, 0, 0, 2, 0, 7, 0, 0, 0, 0xD6, 0xD0}},
        {"wide string", [](CDataPack& p) { p.writeWString(u"\u4E2Dx"); },
         {1, 0, 0, 0, 2, 0, 8, 0, 0, 0, 0x2D, 0x4E, 'x', 0}},
        {"int then bool", [](CDataPack& p) { p.writeInt(5); p.writeBool(true); },
         {2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        CDataPack p;
        c.write(p);
        EXPECT_EQ(written(p), c.bytes) << c.name;
    }
    CDataPack p;
    p.writePointer(&p);
    // The address differs from run to run, so just the size and the low byte of the tag are
    // checked.
    EXPECT_EQ(p.length(), static_cast<int>(4 + sizeof(void*)));
    EXPECT_EQ(p.data()[0], 9);
}

// The size in this formula is that of the value without its tag. The first int gives 4 + 2 * 0 + 4
// = 8, which its entry of tag and value fills exactly.
TEST(DataPack, GrowsToSizePlusTwiceCapacityPlusFour) {
    CDataPack p;
    EXPECT_EQ(p.data(), nullptr);
    EXPECT_EQ(p.capacity(), 0);
    p.writeInt(5);
    EXPECT_EQ(p.length(), 8);
    EXPECT_EQ(p.capacity(), 8);
    p.writeBool(true);
    EXPECT_EQ(p.capacity(), 21);  // 1 + 2 * 8 + 4
    EXPECT_EQ(p.length(), 13);

    CDataPack q;
    q.writeInt(1);
    q.writeDouble(2.5);
    EXPECT_EQ(q.capacity(), 28);  // 8 + 2 * 8 + 4

    CDataPack negative(-5);  // taken as no capacity
    EXPECT_EQ(negative.capacity(), 0);
    negative.writeInt(1);
    EXPECT_EQ(negative.capacity(), 8);

    CDataPack sized(64);
    EXPECT_EQ(sized.capacity(), 64);
    for (int i = 0; i < 8; ++i)
        sized.writeInt(i);
    EXPECT_EQ(sized.capacity(), 64);  // exactly full, no growth
    sized.writeBool(false);
    EXPECT_EQ(sized.capacity(), 1 + 128 + 4);
    // Reading everything back shows that the growth carried the old entries over.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sized.readInt(), i);
    EXPECT_FALSE(sized.readBool());
}

TEST(DataPack, ValuesReadBackInOrder) {
    int anchor = 0;
    CDataPack p;
    p.writeBool(false);
    p.writeShort(-32768);
    p.writeInt(-123456789);
    p.writeLong(2147483647);
    p.writeDWord(0xFFFFFFFFu);
    p.writeFloat(3.5f);
    p.writeDouble(-1e300);
    p.writeString("\xD6\xD0\xCE\xC4 text");
    p.writeWString(u"\u4E2D\u6587");
    p.writeWString(u"");
    // The entry holds the address itself, not what it points to, so it has meaning just while
    // anchor lives.
    p.writePointer(&anchor);
    EXPECT_FALSE(p.readBool());
    EXPECT_EQ(p.readShort(), -32768);
    EXPECT_EQ(p.readInt(), -123456789);
    EXPECT_EQ(p.readLong(), 2147483647);
    EXPECT_EQ(p.readDWord(), 0xFFFFFFFFu);
    EXPECT_EQ(p.readFloat(), 3.5f);
    EXPECT_EQ(p.readDouble(), -1e300);
    EXPECT_EQ(p.readString(), "\xD6\xD0\xCE\xC4 text");
    EXPECT_EQ(p.readWString(), u"\u4E2D\u6587");
    // An empty string still takes ten bytes, which the read must consume or the pointer after it
    // would be misread.
    EXPECT_EQ(p.readWString(), u"");
    EXPECT_EQ(p.readPointer(), &anchor);
    EXPECT_EQ(p.readPosition(), p.length());
}

TEST(DataPack, WrongTagIsRefused) {
    {
        CDataPack p;
        p.writeInt(1);
        EXPECT_THROW(p.readShort(), CDataPackError);
    }
    {
        CDataPack p;
        p.writeWString(u"ab");
        EXPECT_THROW(p.readString(), CDataPackError);  // tag 8 where 7 is expected
        // 4 bytes of tag, 2 of count and 4 of the second tag: a refused read does not put the
        // position back to where it began.
        EXPECT_EQ(p.readPosition(), 10);               // past the count and the second tag
    }
    {
        CDataPack p;
        p.writeShort(-1);
        p.writeString("x");
        EXPECT_THROW(p.readString(), CDataPackError);  // negative count
    }
    {
        CDataPack p;
        p.writePointer(nullptr);
        EXPECT_THROW(p.readLong(), CDataPackError);
    }
}

TEST(DataPack, ReadPastTheBufferIsRefused) {
    CDataPack empty;
    EXPECT_THROW(empty.readBool(), CDataPackError);

    CDataPack p;
    p.writeInt(3);  // capacity 8: exactly one entry
    EXPECT_EQ(p.readInt(), 3);
    // The second read would start at offset 8, where the buffer ends. With spare capacity behind
    // the entry this check would prove less, as bytes past the length can be read.
    EXPECT_THROW(p.readInt(), CDataPackError);

    // A count larger than the bytes behind it: "abc" written, then its count
    // overwritten with 32767 after a reset.
    CDataPack s;
    s.writeString("abc");
    s.reset();
    // Overwrites the first six bytes, the short's tag and the count. The string tag and "abc" stay
    // behind them, so the tags still match and it is the count that is wrong.
    s.writeShort(32767);
    EXPECT_THROW(s.readString(), CDataPackError);
}

// The count is stored as a signed short, so 32767 is the longest string that fits.
TEST(DataPack, LongStringsAreRefusedBeforeAnythingIsAppended) {
    CDataPack p;
    p.writeString(std::string(32767, 'x'));
    EXPECT_EQ(p.length(), 10 + 32767);
    EXPECT_EQ(p.readString(), std::string(32767, 'x'));

    const int before = p.length();
    // Cut to 16 bits these lengths would become -32768, -1, 0 and 1. The last two would pass for
    // valid counts, so the check has to be made on the full length.
    for (size_t n : {size_t{32768}, size_t{65535}, size_t{65536}, size_t{65537}}) {
        EXPECT_THROW(p.writeString(std::string(n, 'y')), CDataPackError) << n;
        EXPECT_THROW(p.writeWString(std::u16string(n, u'y')), CDataPackError) << n;
        // An unchanged length shows that not even the count entry was left behind by the refused
        // write.
        EXPECT_EQ(p.length(), before) << n;
    }
    // The pack remains usable after the refusals; each unit takes two bytes.
    p.writeWString(std::u16string(32767, u'\u4E2D'));
    EXPECT_EQ(p.length(), before + 10 + 2 * 32767);
}

TEST(DataPack, ResetRewindsReadingAndWritingButKeepsTheBuffer) {
    CDataPack p;
    p.writeInt(5);
    p.writeBool(true);
    const char* buffer = p.data();
    p.reset();
    EXPECT_EQ(p.length(), 0);
    EXPECT_EQ(p.readPosition(), 0);
    EXPECT_EQ(p.capacity(), 21);
    EXPECT_EQ(p.data(), buffer);
    // The length is 0 here, yet the entries can be read again because their bytes are still in the
    // buffer.
    EXPECT_EQ(p.readInt(), 5);
    EXPECT_TRUE(p.readBool());

    p.reset();
    // Replaces exactly the eight bytes of the first entry, so the bool's tag still begins at
    // offset 8, where the next read expects it.
    p.writeInt(7);
    EXPECT_EQ(p.length(), 8);
    EXPECT_EQ(p.readInt(), 7);
    EXPECT_TRUE(p.readBool());  // the old entry behind it is still there
}

TEST(DataPack, CopiesAreIndependentAndContinueWhereTheSourceStood) {
    CDataPack src;
    src.writeInt(1);
    src.writeString("two");
    src.writeDouble(3.0);
    EXPECT_EQ(src.readInt(), 1);

    CDataPack copy(src);
    // The read position is copied too, which is why the copy goes on with "two" and not with the
    // first int.
    EXPECT_EQ(copy.readPosition(), src.readPosition());
    EXPECT_EQ(copy.length(), src.length());
    EXPECT_EQ(copy.capacity(), src.capacity());
    EXPECT_NE(copy.data(), src.data());
    EXPECT_EQ(copy.readString(), "two");
    copy.reset();
    // Writes over the first entry of the copy; the source reading 1 from its own start further
    // down shows that the buffers are separate.
    copy.writeInt(99);

    EXPECT_EQ(src.readString(), "two");
    EXPECT_EQ(src.readDouble(), 3.0);
    src.reset();
    EXPECT_EQ(src.readInt(), 1);

    // After a reset the copy still carries the bytes behind the length.
    CDataPack rewound;
    rewound.writeInt(4);
    rewound.writeInt(8);
    rewound.reset();
    CDataPack assigned;
    // Gives the target a buffer and content of its own, which the assignment must replace.
    assigned.writeString("old");
    // The source has length 0 but 16 bytes of old entries. Copying just the length's worth would
    // lose them and the reads below would fail.
    assigned = rewound;
    EXPECT_EQ(assigned.length(), 0);
    EXPECT_EQ(assigned.readInt(), 4);
    EXPECT_EQ(assigned.readInt(), 8);

    CDataPack& self = assigned;
    // Assigning a pack to itself must keep its bytes; releasing the buffer before copying from it
    // would lose them.
    assigned = self;
    assigned.reset();
    EXPECT_EQ(assigned.readInt(), 4);

    // A pack that was not written to has no buffer, and its copy must not gain one.
    CDataPack none;
    CDataPack noneCopy(none);
    EXPECT_EQ(noneCopy.data(), nullptr);
    EXPECT_EQ(noneCopy.capacity(), 0);
}

}  // namespace
