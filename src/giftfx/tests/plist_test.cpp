/*
 * Feeds small property lists from memory to PListReader and checks the values, the success flag
 * and the error text that come back. Most tests go through one helper, which wraps a body in the
 * XML header and root element and copies the results out; inputs that need another root, or none,
 * set up their own buffer. Together they fix how elements become variants, which oddities are
 * tolerated, and what is left of a document that fails part way.
 */
#include "giftfx/engine/PListReader.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Holds copies of the results, so a test can look at them after the reader and its buffer are
// gone.
struct Read {
    bool ok;
    QVariantList data;
    QString error;
};

// QBuffer works on the byte array it is pointed to, so the document has to be a named local that
// outlives the reading. read() runs before data() and errorText() are asked for, as it is what
// fills them.
Read readPList(const QByteArray& body, const char* version = "1.0") {
    QByteArray document =
        QByteArray("<?xml version=\"1.0\"?><plist version=\"") + version + "\">" + body + "</plist>";
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    PListReader reader;
    const bool ok = reader.read(&buffer);
    return {ok, reader.data(), reader.errorText()};
}

// Numbers that do not parse become 0, and an integer too large for int stops at 2147483647.
// Booleans arrive as the strings "true" and "false". An element of unknown type gives its element
// name, so the date yields "date" and not "2020".
TEST(PList, ValuesAreTypedByTheirElement) {
    const Read r = readPList(
        "<dict><key>s</key><string>text</string><key>i</key><integer>12</integer>"
        "<key>bad</key><integer>12x</integer><key>huge</key><integer>99999999999</integer>"
        "<key>r</key><real>0.5</real><key>nan</key><real>abc</real>"
        "<key>rotated</key><true/><key>f</key><false/><key>d</key><date>2020</date>"
        "<key>sub</key><dict><key>k</key><string>v</string></dict></dict>");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.data.size(), 1);
    const QVariantMap map = r.data[0].toMap();
    EXPECT_EQ(map.value("s"), QVariant("text"));
    EXPECT_EQ(map.value("i").type(), QVariant::Int);
    EXPECT_EQ(map.value("i").toInt(), 12);
    EXPECT_EQ(map.value("bad").toInt(), 0);
    EXPECT_EQ(map.value("huge").toInt(), 2147483647);
    // QVariant::Type has no enumerator for float, so the type is compared as a QMetaType value.
    EXPECT_EQ(static_cast<QMetaType::Type>(map.value("r").type()), QMetaType::Float);
    EXPECT_EQ(map.value("r").toFloat(), 0.5f);
    EXPECT_EQ(map.value("nan").toFloat(), 0.f);
    EXPECT_EQ(map.value("rotated"), QVariant("true"));
    EXPECT_EQ(map.value("f"), QVariant("false"));
    EXPECT_EQ(map.value("d"), QVariant("date"));
    EXPECT_EQ(map.value("sub").toMap().value("k"), QVariant("v"));
}

// The outer array itself does not appear in the result: its dicts and the inner array move up one
// level, and the string directly inside it is dropped.
TEST(PList, ATopLevelArrayGivesItsDictsAsTopLevelValues) {
    const Read r = readPList("<array><dict/><string>skipped</string><dict/><array><dict/></array></array>");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.data.size(), 3);
    EXPECT_EQ(r.data[0], QVariant(QVariantMap()));
    EXPECT_EQ(r.data[1], QVariant(QVariantMap()));
    EXPECT_EQ(r.data[2].toList().size(), 1);
}

// The later value wins even when its type differs from the earlier one.
TEST(PList, ARepeatedKeyKeepsItsLastValue) {
    const Read r = readPList("<dict><key>k</key><string>a</string><key>k</key><integer>2</integer></dict>");
    EXPECT_EQ(r.data.value(0).toMap().value("k"), QVariant(2));
}

TEST(PList, AnotherRootOrVersionIsRefused) {
    const Read r = readPList("<dict/>", "1.1");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.data.isEmpty());
    EXPECT_TRUE(r.error.startsWith("The file is not an PList version 1.0 file.\nLine 1, column "))
        << r.error.toStdString();

    QByteArray other("<root version=\"1.0\"/>");
    QBuffer buffer(&other);
    buffer.open(QIODevice::ReadOnly);
    PListReader reader;
    EXPECT_FALSE(reader.read(&buffer));
}

TEST(PList, AnErrorKeepsTheValuesCompletedBeforeIt) {
    // The first text is well-formed XML, yet an array holding a dict is refused as the value of a
    // key; the second breaks off inside a closing tag. In both, the first dict was complete and
    // stays, and nothing of the second is handed out.
    const Read cases[] = {
        readPList("<dict><key>a</key><string>1</string></dict><dict><key>b</key><array><dict/></array></dict>"),
        readPList("<dict><key>a</key><string>1</string></dict><dict><key>b</key><string>x</str"),
    };
    for (const Read& r : cases) {
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.data.size(), 1);
        EXPECT_EQ(r.data[0].toMap().value("a"), QVariant("1"));
    }
}

// Key "b" is dropped without an error, and reading goes on with the next dict.
TEST(PList, ALastKeyWithoutValueEndsItsDict) {
    const Read r = readPList(
        "<dict><key>a</key><string>1</string><key>b</key></dict><dict><key>c</key><string>2</string></dict>");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.data.size(), 2);
    EXPECT_EQ(r.data[0].toMap().keys(), QStringList{"a"});
    EXPECT_EQ(r.data[1].toMap().value("c"), QVariant("2"));
}

TEST(PList, NestingPastTheLimitIsMalformed) {
    // Builds dicts inside each other under the key "k", with a string in the innermost: deep(2) is
    // a dict holding a dict holding "v". The limit is inclusive, so exactly kMaxNesting levels
    // still read.
    const auto deep = [](int levels) {
        QByteArray body;
        for (int i = 0; i < levels; ++i)
            body += "<dict><key>k</key>";
        body += "<string>v</string>";
        for (int i = 0; i < levels; ++i)
            body += "</dict>";
        return body;
    };
    EXPECT_TRUE(readPList(deep(PListReader::kMaxNesting)).ok);
    EXPECT_FALSE(readPList(deep(PListReader::kMaxNesting + 1)).ok);
}

TEST(PList, ADocumentWithoutElementsFails) {
    QByteArray empty;
    QBuffer buffer(&empty);
    buffer.open(QIODevice::ReadOnly);
    PListReader reader;
    EXPECT_FALSE(reader.read(&buffer));
}

}  // namespace
