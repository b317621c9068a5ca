/*
 * Checks how JSON text becomes a variant tree and how a tree is written back as text. The small
 * helpers feed literals to the parser and build text of a chosen depth for the nesting limit; the
 * tests share no state. Reading and writing are not mirror images: truth values are dropped from
 * arrays on reading but from objects on writing. The round trip is therefore tested on a tree
 * without truth values or nulls.
 */
#include "giftfx/engine/ArmatureDataReader.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

QVariantMap parse(const char* json) { return ArmatureDataReader::parseJson(QString::fromUtf8(json)); }

QString nested(int depth) {
    QString text = QStringLiteral("{\"a\":");
    // The object is the first level, so the loop adds depth - 1 arrays: nested(3) gives
    // {"a":[[1]]}.
    for (int i = 1; i < depth; ++i)
        text += QStringLiteral("[");
    text += QStringLiteral("1");
    for (int i = 1; i < depth; ++i)
        text += QStringLiteral("]");
    return text + QStringLiteral("}");
}

TEST(Json, NumbersAreAlwaysDoubles) {
    const QVariantMap tree = parse(R"({"a":1,"big":12345678901})");
    EXPECT_EQ(tree.value("a").type(), QVariant::Double);
    EXPECT_EQ(tree.value("a").toDouble(), 1.0);
    EXPECT_EQ(tree.value("big").toDouble(), 12345678901.0);
}

TEST(Json, TruthValuesAreDroppedFromArraysButNullStays) {
    const QVariantMap tree = parse(R"({"l":[true,{"x":1},null,false,2,"a"],"b":false})");
    const QVariantList list = tree.value("l").toList();
    // Six elements went in and the two truth values are gone, so the later ones move up: the
    // object is now at index 0.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toMap().value("x").toDouble(), 1.0);
    EXPECT_FALSE(list[1].isValid());
    EXPECT_EQ(list[2].toDouble(), 2.0);
    EXPECT_EQ(list[3].toString(), "a");
    EXPECT_EQ(tree.value("b").type(), QVariant::Bool);
    EXPECT_FALSE(tree.value("b").toBool());
    EXPECT_TRUE(tree.contains("b"));
}

TEST(Json, AnythingButAnObjectGivesTheEmptyMap) {
    for (const char* text : {"[1,2]", "not json", "", "{\"a\":1", "\"text\"", "{\"a\":1} trailing"})
        EXPECT_TRUE(parse(text).isEmpty()) << text;
}

TEST(Json, TheLaterOfTwoEqualKeysWins) { EXPECT_EQ(parse(R"({"k":1,"k":"two"})").value("k").toString(), "two"); }

TEST(Json, NestingPastTheLimitIsMalformed) {
    EXPECT_FALSE(ArmatureDataReader::parseJson(nested(ArmatureDataReader::kMaxNesting)).isEmpty());
    EXPECT_TRUE(ArmatureDataReader::parseJson(nested(ArmatureDataReader::kMaxNesting + 1)).isEmpty());
    // Brackets inside strings do not count.
    const QString text = QStringLiteral("{\"s\":\"") + QString(1000, u'[') + QStringLiteral("\\\"\"}");
    // The 1000 brackets and the escaped quote, which counts as one character.
    EXPECT_EQ(ArmatureDataReader::parseJson(text).value("s").toString().size(), 1001);
}

TEST(Json, ToJsonIsCompactAndLeavesOutTruthAndInvalidMembers) {
    QVariantMap inner;
    inner.insert("x", 1.5);
    QVariantMap tree;
    tree.insert("b", true);
    tree.insert("i", 3);
    tree.insert("l", QVariantList{true, 2.0, "t", QVariant(), inner});
    tree.insert("m", inner);
    tree.insert("n", QVariant());
    tree.insert("s", "text");
    // Members come out in key order, as QVariantMap sorts them.
    EXPECT_EQ(ArmatureDataReader::toJson(tree),
              R"({"i":3,"l":[true,2,"t",null,{"x":1.5}],"m":{"x":1.5},"s":"text"})");
}

TEST(Json, ToJsonReadsBackToTheSameTree) {
    const QVariantMap tree = parse(R"({"a":[1.25,{"b":"c"}],"d":-7,"e":{"f":[]}})");
    EXPECT_EQ(parse(ArmatureDataReader::toJson(tree).toUtf8().constData()), tree);
}

}  // namespace
