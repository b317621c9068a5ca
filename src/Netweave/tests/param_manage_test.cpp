#include "DebugOut.h"
#include "ParamManage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using ac::CParamManage;

namespace {

std::vector<uint8_t> bytesOf(const CParamManage& p) { return std::vector<uint8_t>(p.Base(), p.Base() + p.Used()); }

struct LayoutCase {
    const char* name;
    std::function<void(CParamManage&)> write;
    std::vector<uint8_t> expected;
};

}  // namespace

TEST(ParamManage, WritesTheBlockLayouts) {
    const int32_t values[] = {7, 8};
    const uint64_t big = (1ull << 32) + 2;
    // clang-format off
    const LayoutCase cases[] = {
        {"string abc, no cap", [](CParamManage& p) { p.WriteString("abc", 3, 0); },
         {4, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"string abcdef cut by cap 4", [](CParamManage& p) { p.WriteString("abcdef", 6, 4); },
         {4, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"null string", [](CParamManage& p) { p.WriteString(nullptr, 0, 0); }, {1, 0, 0, 0, 0}},
        {"length counting the NUL", [](CParamManage& p) { p.WriteString("ab", 3, 0); },
         {3, 0, 0, 0, 'a', 'b', 0}},
        {"int list count -1", [&](CParamManage& p) { p.WriteIntList(-1, values); }, {7, 0, 0, 0}},
        {"int list count 0 null", [](CParamManage& p) { p.WriteIntList(0, nullptr); }, {0, 0, 0, 0}},
        {"int list null with count", [](CParamManage& p) { p.WriteIntList(3, nullptr); }, {}},
        {"int list", [&](CParamManage& p) { p.WriteIntList(2, values); },
         {2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
        {"int64", [&](CParamManage& p) { p.WriteInt64(&big); }, {2, 0, 0, 0, 1, 0, 0, 0}},
        {"int64 null", [](CParamManage& p) { p.WriteInt64(nullptr); }, {}},
        {"byte, short, int", [](CParamManage& p) {
             p.WriteByte(0xAB);
             p.WriteShort(0x1234);
             p.WriteInt(0xA1B2C3D4u);
         }, {0xAB, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}},
        {"byte array", [](CParamManage& p) {
             const uint8_t b[] = {9, 8};
             p.WriteByteArray(2, b);
         }, {2, 0, 0, 0, 9, 8}},
        {"array, negative count", [](CParamManage& p) {
             const uint16_t s[] = {0x0102, 0x0304};
             p.WriteArray(s, 2, -1);
         }, {2, 1}},
        {"array, null source skips payload", [](CParamManage& p) {
             p.WriteArray(nullptr, 2, 2);
             p.WriteByte(5);
         }, {2, 0, 0, 0, 0, 0, 0, 0, 5}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        CParamManage p;
        ASSERT_TRUE(p.Allocate(64));
        c.write(p);
        EXPECT_EQ(bytesOf(p), c.expected) << c.name;
        CParamManage::FreeBlock(p.Base());
    }
}

TEST(ParamManage, OverrunIsReportedAndNeverWritesPastTheBlock) {
    CParamManage p;
    ASSERT_TRUE(p.Allocate(12));
    const uint32_t before = ac::AssertCount();
    p.WriteInt(1);
    p.WriteInt(2);
    p.WriteInt(3);
    EXPECT_EQ(p.Used(), 12u);
    EXPECT_EQ(ac::AssertCount(), before);
    p.WriteInt(4);
    EXPECT_EQ(ac::AssertCount(), before + 1);
    EXPECT_EQ(p.Used(), 12u);
    // A counted write that does not fit whole writes nothing at all.
    CParamManage q;
    ASSERT_TRUE(q.Allocate(8));
    q.WriteString("abcdefgh", 8, 0);
    EXPECT_EQ(q.Used(), 0u);
    EXPECT_EQ(ac::AssertCount(), before + 2);
    CParamManage::FreeBlock(p.Base());
    CParamManage::FreeBlock(q.Base());

    CParamManage none;  // no block at all
    none.WriteInt(1);
    EXPECT_EQ(ac::AssertCount(), before + 3);
}

TEST(ParamManage, ReadsBackInPlaceAndYieldsZeroPastTheEnd) {
    CParamManage w;
    ASSERT_TRUE(w.Allocate(64));
    w.WriteInt(static_cast<uint32_t>(-5));
    w.WriteString("hello", 5, 0);
    w.WriteShort(300);
    w.WriteByte(7);

    CParamManage r;
    r.Attach(w.Base(), w.Used());
    EXPECT_EQ(r.ReadInt(), -5);
    uint32_t n = 0;
    const char* text = r.ReadString(&n);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(text, reinterpret_cast<const char*>(w.Base()) + 8);  // not copied
    EXPECT_EQ(r.ReadShort(), 300);
    EXPECT_EQ(r.ReadByte(), 7);
    const uint32_t before = ac::AssertCount();
    EXPECT_EQ(r.ReadInt(), 0);
    EXPECT_EQ(ac::AssertCount(), before + 1);

    // A string whose length runs past the block is not handed out.
    const uint8_t bad[] = {50, 0, 0, 0, 'x', 0};
    CParamManage b;
    b.Attach(bad, sizeof(bad));
    EXPECT_EQ(b.ReadString(), nullptr);
    CParamManage::FreeBlock(w.Base());
}
