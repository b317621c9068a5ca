// Property lists.
#include "giftfx/engine/PListReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// Reads the input as a property list through an in-memory buffer and, when the read fails, builds
// the error text too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Wraps the input without copying it, so it is valid only during this call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PListReader reader;
    if (!reader.read(&buffer))
        reader.errorText();
    return 0;
}
