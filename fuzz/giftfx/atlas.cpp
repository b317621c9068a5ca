// Atlas property lists: frames of every format.
#include "giftfx/engine/PListReader.h"
#include "giftfx/engine/SpriteFrameCache.h"

#include "QuietQt.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startQuietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PListReader reader;
    reader.read(&buffer);
    SpriteSheet sheet;
    sheet.addFramesFromDictionary(reader.data());
    for (const SpriteFrame& frame : sheet.frames()) {
        // Summed wide: a frame's numbers may be anything the file says.
        volatile int64_t sink =
            int64_t{frame.rect.right()} + frame.rect.width() + frame.sourceSize.width() + frame.offset.x();
        (void)sink;
    }
    return 0;
}
