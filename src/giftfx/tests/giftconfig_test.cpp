/*
 * Checks the readers of the gift configuration, the network configuration and the version
 * document. The XML readers get their text through an in-memory buffer, and their file-name forms
 * are tried only with a file that does not exist. Much of it pins down what remains after bad
 * input: which values are kept, which become 0, and when the result is false.
 */
#include "giftfx/app/GiftConfig.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <cstring>

namespace {

struct Config {
    bool ok;
    int version;
    GiftTable table;
};

// Takes the text by value because QBuffer needs a QByteArray it may modify. The result starts as
// failed and empty, so whatever a test sees was set by the reader.
Config readConfig(QByteArray xml) {
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    Config c{false, 0, {}};
    c.ok = readGiftConfig(buffer, &c.version, &c.table);
    return c;
}

TEST(GiftConfig, EntriesTakeTheBaseUrlAndTheirAttributes) {
    const Config c = readConfig(R"(<?xml version="1.0"?>
        <config version="12" baseurl="B">
          <gift id="3" url="x" md5="0123456789abcdef0123456789ABCDEF" name="rose" source="./effect/rose/rose.json"
                start="Start" loop="Loop" sleepms="1500" cxy="0.75"/>
          <group><gift id="4" url="y"/></group>
        </config>)");
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.version, 12);
    ASSERT_EQ(c.table.size(), 2u);
    const GiftConfigEntry& g = c.table.at(3);
    EXPECT_EQ(g.id, 3);
    // The base URL is put in front as plain text, with no separator added: "B" and "x" give "Bx".
    EXPECT_EQ(g.url, "Bx");
    EXPECT_EQ(g.md5, "0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(g.name, "rose");
    EXPECT_EQ(g.source, "./effect/rose/rose.json");
    EXPECT_EQ(g.start, "Start");
    EXPECT_EQ(g.loop, "Loop");
    EXPECT_EQ(g.sleepms, 1500);
    EXPECT_EQ(g.cxy, 0.75);
    // Gifts may stand at any depth; a missing cxy is 1.0, other missing values empty or 0.
    const GiftConfigEntry& h = c.table.at(4);
    EXPECT_EQ(h.url, "By");
    EXPECT_EQ(h.cxy, 1.0);
    EXPECT_EQ(h.sleepms, 0);
    EXPECT_TRUE(h.name.isEmpty());
}

TEST(GiftConfig, TheLastGiftOfAnIdWins) {
    const Config c =
        readConfig(R"(<config version="1"><gift id="5" name="first"/><gift id="5" name="second"/></config>)");
    ASSERT_EQ(c.table.size(), 1u);
    EXPECT_EQ(c.table.at(5).name, "second");
}

TEST(GiftConfig, NumbersThatAreNotWholeReadAsZeroAndLargeOnesSaturate) {
    // A number must fill the whole attribute apart from blanks around it: " 7 " is 7, but "12ms"
    // is 0, unlike on the command line, where "40ms" gives 40. A negative id is kept as a key.
    const Config c = readConfig(R"(<config version="1.5"><gift id="2" sleepms="12ms" cxy="abc"/>
        <gift id=" 7 " sleepms="99999999999"/><gift id="-3"/></config>)");
    EXPECT_EQ(c.version, 0);
    EXPECT_EQ(c.table.at(2).sleepms, 0);
    EXPECT_EQ(c.table.at(2).cxy, 0.0);
    EXPECT_EQ(c.table.at(7).sleepms, 2147483647);
    EXPECT_EQ(c.table.count(-3), 1u);
}

TEST(GiftConfig, AGiftBeforeTheConfigElementHasNoBaseUrl) {
    // The document is read once from front to back, so a base URL only reaches the gifts that
    // follow it.
    const Config c = readConfig(
        R"(<root><gift id="1" url="a"/><config version="3" baseurl="B"/><gift id="2" url="b"/></root>)");
    EXPECT_EQ(c.table.at(1).url, "a");
    EXPECT_EQ(c.table.at(2).url, "Bb");
}

TEST(GiftConfig, MalformedXmlKeepsWhatWasReadAndAMissingFileFails) {
    // Broken XML still counts as read: the version and gift 1 stay, and gift 2, whose tag never
    // closes, is dropped.
    const Config c = readConfig(R"(<config version="9"><gift id="1" name="a"/><gift id="2" <broken)");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.version, 9);
    EXPECT_EQ(c.table.size(), 1u);

    int version = 0;
    GiftTable table;
    EXPECT_FALSE(readGiftConfig(QStringLiteral("/nonexistent/giftfx_lm.xml"), &version, &table));
    EXPECT_EQ(version, 0);
    EXPECT_TRUE(table.empty());
}

TEST(NetConfig, ReadsBothAddressesAndStopsWhenItHasThem) {
    // Order does not matter and other elements are skipped. Reading ends once both addresses are
    // found, so the second Giftfx does not replace the first.
    QByteArray xml = R"(<Net><Auth Addr="ignored"/><Giftfx Addr="http://h/giftfx_lm.xml"/>
        <GiftfxVersion Addr="http://h/version.txt"/><Giftfx Addr="http://later"/></Net>)";
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    NetConfig net;
    EXPECT_TRUE(readNetConfig(buffer, &net));
    EXPECT_EQ(net.versionUrl, "http://h/version.txt");
    EXPECT_EQ(net.configUrl, "http://h/giftfx_lm.xml");

    // With one address missing the result is false, yet the one that was found is still stored.
    QByteArray half = R"(<Net><GiftfxVersion Addr="http://h/v"/></Net>)";
    QBuffer halfBuffer(&half);
    halfBuffer.open(QIODevice::ReadOnly);
    NetConfig partial;
    EXPECT_FALSE(readNetConfig(halfBuffer, &partial));
    EXPECT_EQ(partial.versionUrl, "http://h/v");
    EXPECT_TRUE(partial.configUrl.empty());
    EXPECT_FALSE(readNetConfig(QStringLiteral("/nonexistent/net_config.xml"), &partial));
}

TEST(VersionDocument, TheNumberAfterTheFirstThreeBytes) {
    // The first three bytes are skipped whatever they are, so "1234" reads as 4. The literals are
    // split after the mark because a hex escape would swallow digits and letters such as "105" or
    // "abc". The NUL row passes its length of 6, since the string would otherwise end at the NUL.
    const struct {
        const char* name;
        std::string body;
        int version;
    } cases[] = {
        {"mark and 105",
         "\xEF\xBB\xBF"
         "105",
         105},
        {"1234 without mark", "1234", 4},
        {"three bytes", "\xEF\xBB\xBF", 0},
        {"empty", "", 0},
        {"blanks and sign", "\xEF\xBB\xBF  -7\r\n", -7},
        {"huge",
         "\xEF\xBB\xBF"
         "123456789012",
         2147483647},
        {"text",
         "\xEF\xBB\xBF"
         "abc",
         0},
        {"stops at NUL",
         std::string("\xEF\xBB\xBF"
                     "1\0"
                     "2",
                     6),
         1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseVersion(c.body.data(), c.body.size()), c.version) << c.name;
    // A null pointer gives 0 even with a length of 10.
    EXPECT_EQ(parseVersion(nullptr, 10), 0);
}

}  // namespace
