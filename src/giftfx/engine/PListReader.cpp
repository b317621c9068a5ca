/*
 * Walks the XML as a stream and builds the value tree by recursion, one call per open array or
 * dict. The methods share the stream position: each one starts just after its element's start tag
 * and has consumed the matching end tag when it returns without error. Errors are kept in the base
 * class, where they also stop the loops.
 */
#include "giftfx/engine/PListReader.h"

#include "giftfx/engine/Numbers.h"

namespace {

const QString kNotAPList = QStringLiteral("The file is not an PList version 1.0 file.");

}  // namespace

bool PListReader::read(QIODevice* device) {
    setDevice(device);
    if (readNextStartElement()) {
        if (name() == QLatin1String("plist") &&
            attributes().value(QLatin1String("version")) == QLatin1String("1.0"))
            readPList();
        else
            raiseError(kNotAPList);
    }
    return !error();
}

QString PListReader::errorText() const {
    return QStringLiteral("%1\nLine %2, column %3").arg(errorString()).arg(lineNumber()).arg(columnNumber());
}

// Bounds the recursion, and with it the stack a document can use; the raised error makes the
// callers' loops end too.
bool PListReader::enter(int depth) {
    if (depth <= kMaxNesting)
        return true;
    raiseError(QStringLiteral("Arrays and dicts are nested too deep."));
    return false;
}

void PListReader::readPList() {
    while (readNextStartElement()) {
        if (name() == QLatin1String("array")) {
            // The elements of a top-level array go straight into data_, so an array of two dicts
            // gives two entries and not one nested list.
            readArray(data_, 1);
        } else if (name() == QLatin1String("dict")) {
            QVariantMap map;
            readDict(map, 1);
            // A dict cut short by an error is dropped, while values appended before it stay in the
            // list.
            if (!error())
                data_.append(map);
        } else {
            skipCurrentElement();
        }
    }
}

void PListReader::readArray(QVariantList& list, int depth) {
    if (!enter(depth))
        return;
    while (readNextStartElement()) {
        if (name() == QLatin1String("array")) {
            QVariantList nested;
            readArray(nested, depth + 1);
            if (!error())
                list.append(QVariant(nested));
        } else if (name() == QLatin1String("dict")) {
            QVariantMap map;
            readDict(map, depth + 1);
            if (!error())
                list.append(map);
        } else {
            skipCurrentElement();
        }
    }
}

void PListReader::readDict(QVariantMap& map, int depth) {
    if (!enter(depth))
        return;
    while (readNextStartElement()) {
        if (name() == QLatin1String("key")) {
            // On false the end tag of this dict has been consumed, so another turn of the loop
            // would read on in the parent's content.
            if (!readKeyValue(map, depth))
                return;
        } else {
            skipCurrentElement();
        }
    }
}

bool PListReader::readKeyValue(QVariantMap& map, int depth) {
    const QString key = readElementText();
    if (!readNextStartElement())
        return false;  // a last key without value: the dict ends here
    const QStringRef kind = name();
    if (kind == QLatin1String("dict")) {
        QVariantMap nested;
        readDict(nested, depth + 1);
        map.insert(key, nested);
    } else if (kind == QLatin1String("string")) {
        // Inserting replaces an earlier value, so the last of several equal keys wins.
        map.insert(key, readElementText());
    } else if (kind == QLatin1String("integer")) {
        int value = 0;
        // A failed parse leaves value at 0, and the key is still stored.
        parseWholeNumber(readElementText(), &value);
        map.insert(key, value);
    } else if (kind == QLatin1String("real")) {
        bool ok = false;
        const float value = readElementText().toFloat(&ok);
        map.insert(key, ok ? value : 0.f);
    } else {
        // The element's name is copied first because `kind` only refers to the reader's own text,
        // which changes on the next read. An empty true element is thus stored as the text "true".
        const QString element = kind.toString();
        readElementText();
        map.insert(key, element);
    }
    return true;
}
