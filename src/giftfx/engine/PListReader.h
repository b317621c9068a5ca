// Reader of property lists (XML, version 1.0), the format of the atlases and
// particle effects: the document's top-level values become a list of value-
// tree nodes (QVariantMap for dict, QString for string and for every other
// scalar element, int for integer, float for real).
//
// Thread contract: one reader is used by one thread.
#pragma once

#include <QIODevice>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

class PListReader : public QXmlStreamReader {
public:
    // Reads one document from `device` (call once per reader). True when the
    // XML reader reports no error at the end.
    bool read(QIODevice* device);
    // The top-level values read, also after a failed read.
    const QVariantList& data() const { return data_; }
    // "<error>\nLine <n>, column <m>".
    QString errorText() const;

    // Arrays and dicts nested deeper than this make the document malformed.
    static constexpr int kMaxNesting = 256;

private:
    void readPList();
    void readArray(QVariantList& list, int depth);
    void readDict(QVariantMap& map, int depth);
    // Reads the value after the key just started; false when the dict ended
    // instead (its end has then been read).
    bool readKeyValue(QVariantMap& map, int depth);
    bool enter(int depth);

    QVariantList data_;
};
