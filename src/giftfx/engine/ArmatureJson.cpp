// The JSON side of the armature document reader: text to value tree and back.
#include "giftfx/engine/ArmatureDataReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// Whether no array or object of `json` opens deeper than `limit` levels.
// Brackets inside strings do not count.
bool nestingWithin(const QByteArray& json, int limit) {
    // Counts the open brackets at each point: "[[1]]" reaches 2. Whether the kinds of bracket
    // match is left to the parser.
    int depth = 0;
    bool inString = false;
    for (int i = 0, n = json.size(); i < n; ++i) {
        const char c = json[i];
        if (inString) {
            // A backslash skips the byte after it, so an escaped quote does not end the string and
            // expose its brackets to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Declared ahead because the array and object overloads call this one for their elements and it
// calls them back for nested containers.
QVariant toTree(const QJsonValue& value);

// Dropping a truth value closes the gap, so later elements move forward: [1, true, 2] becomes a
// list of two, with 2 at index 1.
QVariantList toTree(const QJsonArray& array) {
    QVariantList list;
    list.reserve(array.size());
    for (const QJsonValue& element : array) {
        // Truth values are dropped from arrays; null stays as the invalid value.
        if (!element.isBool())
            list.append(toTree(element));
    }
    return list;
}

// Unlike arrays, objects keep their truth values, and a null member stays in the map as an invalid
// value under its key.
QVariantMap toTree(const QJsonObject& object) {
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), toTree(it.value()));
    return map;
}

QVariant toTree(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Array: return toTree(value.toArray());
        case QJsonValue::Object: return toTree(value.toObject());
        case QJsonValue::Double: return QVariant(value.toDouble());
        case QJsonValue::String: return QVariant(value.toString());
        case QJsonValue::Bool: return QVariant(value.toBool());
        default: return QVariant();
    }
}

QJsonValue toJsonValue(const QVariant& value);

QJsonArray toJsonArray(const QVariantList& list) {
    QJsonArray array;
    for (const QVariant& element : list)
        array.append(toJsonValue(element));
    return array;
}

// Members are filtered by type, array elements are not: a map with an invalid "a" and a list "b"
// holding one invalid value is written as {"b":[null]}. Of the number types only int and double
// pass, so a float or a 64-bit integer must be converted before it is put in the map.
QJsonObject toJsonObject(const QVariantMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        switch (static_cast<QMetaType::Type>(it.value().type())) {
            case QMetaType::QString:
            case QMetaType::Int:
            case QMetaType::Double:
            case QMetaType::QVariantList:
            case QMetaType::QVariantMap: object.insert(it.key(), toJsonValue(it.value())); break;
            default: break;  // truth values, invalid values and the rest are left out
        }
    }
    return object;
}

QJsonValue toJsonValue(const QVariant& value) {
    // Lists and maps go back through the functions above instead of fromVariant, so the member
    // filter holds at every level of the tree.
    switch (static_cast<QMetaType::Type>(value.type())) {
        case QMetaType::QVariantList: return toJsonArray(value.toList());
        case QMetaType::QVariantMap: return toJsonObject(value.toMap());
        case QMetaType::UnknownType: return QJsonValue(QJsonValue::Null);
        default: return QJsonValue::fromVariant(value);
    }
}

}  // namespace

QVariantMap ArmatureDataReader::parseJson(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The depth is checked before parsing because toTree calls itself once per level; the limit
    // bounds that recursion. Scanning UTF-8 byte by byte works since bytes of multi-byte
    // characters never equal a bracket, quote or backslash.
    if (!nestingWithin(utf8, kMaxNesting))
        return QVariantMap();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    // A top-level array is refused like a syntax error. Both give an empty map, which a caller
    // cannot tell from the document {}.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QVariantMap();
    return toTree(document.object());
}

QString ArmatureDataReader::toJson(const QVariantMap& tree) {
    return QString::fromUtf8(QJsonDocument(toJsonObject(tree)).toJson(QJsonDocument::Compact));
}
