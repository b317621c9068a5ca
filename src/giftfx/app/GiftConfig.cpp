#include "giftfx/app/GiftConfig.h"

#include "giftfx/engine/Numbers.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <cstring>

namespace {

constexpr size_t kByteOrderMark = 3;

int wholeAttribute(const QXmlStreamAttributes& attributes, const char* name) {
    int value = 0;
    parseWholeNumber(attributes.value(QLatin1String(name)), &value);
    return value;
}

QString textAttribute(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(name)).toString();
}

bool openForReading(QFile& file) {
    if (file.open(QIODevice::ReadOnly))
        return true;
    qDebug() << "open file error:" << file.fileName();
    return false;
}

}  // namespace

QString absolutePath(const char* path) { return QDir::current().absoluteFilePath(QString::fromUtf8(path)); }

bool readGiftConfig(const QString& path, int* version, GiftTable* table) {
    QFile file(path);
    return openForReading(file) && readGiftConfig(file, version, table);
}

bool readGiftConfig(QIODevice& device, int* version, GiftTable* table) {
    QXmlStreamReader reader(&device);
    QString baseUrl;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("config")) {
            *version = wholeAttribute(attributes, "version");
            baseUrl = textAttribute(attributes, "baseurl");
        } else if (reader.name() == QLatin1String("gift")) {
            GiftConfigEntry entry;
            entry.id = wholeAttribute(attributes, "id");
            entry.url = baseUrl + textAttribute(attributes, "url");
            entry.md5 = textAttribute(attributes, "md5");
            entry.name = textAttribute(attributes, "name");
            entry.source = textAttribute(attributes, "source");
            entry.start = textAttribute(attributes, "start");
            entry.loop = textAttribute(attributes, "loop");
            entry.sleepms = wholeAttribute(attributes, "sleepms");
            if (attributes.hasAttribute(QLatin1String("cxy")))
                entry.cxy = attributes.value(QLatin1String("cxy")).toDouble();
            (*table)[entry.id] = entry;
        }
    }
    return true;
}

bool readNetConfig(const QString& path, NetConfig* config) {
    QFile file(path);
    return openForReading(file) && readNetConfig(file, config);
}

bool readNetConfig(QIODevice& device, NetConfig* config) {
    QXmlStreamReader reader(&device);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString address = textAttribute(reader.attributes(), "Addr");
        if (reader.name() == QLatin1String("GiftfxVersion"))
            config->versionUrl = address.toStdString();
        else if (reader.name() == QLatin1String("Giftfx"))
            config->configUrl = address.toStdString();
        if (!config->versionUrl.empty() && !config->configUrl.empty())
            return true;
    }
    return false;
}

int parseVersion(const char* body, size_t length) {
    if (!body)
        return 0;
    const void* nul = std::memchr(body, '\0', length);
    if (nul)
        length = static_cast<size_t>(static_cast<const char*>(nul) - body);
    if (length <= kByteOrderMark)
        return 0;
    return atoiSaturating(std::string_view(body + kByteOrderMark, length - kByteOrderMark));
}
