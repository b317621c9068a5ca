// JSON text to value tree and back.
#include "giftfx/engine/ArmatureDataReader.h"

#include "QtJsonLeak.h"

#include <cstddef>
#include <cstdint>

// Parses the input as JSON, then writes a tree that is not empty back to text and parses that
// again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes that are not valid UTF-8 reach the parser as replacement characters.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QVariantMap tree = ArmatureDataReader::parseJson(text);
    if (!tree.isEmpty())
        ArmatureDataReader::parseJson(ArmatureDataReader::toJson(tree));
    return 0;
}
