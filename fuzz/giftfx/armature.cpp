// Armature documents through the whole reader: records, store and the atlas
// names they list (atlases in a folder that does not exist).
#include "giftfx/engine/ArmatureDataReader.h"
#include "giftfx/engine/ArmatureDataStore.h"
#include "giftfx/engine/SpriteFrameCache.h"

#include "QuietQt.h"

#include "QtJsonLeak.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startQuietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArmatureLoadContext context;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    ArmatureDataReader::instance()->loadDocument(bytes, "/nonexistent-giftfx-fuzz/doc.json", context);
    ArmatureDataReader::instance()->loadDocument(bytes, "/nonexistent-giftfx-fuzz/again.json", context);
    ArmatureDataStore::instance()->clear();
    SpriteFrameCache::instance()->clear();
    return 0;
}
