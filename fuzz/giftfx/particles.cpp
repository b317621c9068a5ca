// Particle lists through the particle system's set-up (every key, textures
// from a file beside the list or embedded and inflated), then a few steps of
// emission and motion for the lists that set up.
#include "giftfx/engine/PListReader.h"
#include "giftfx/play/ParticleSystem.h"

#include "QuietQt.h"

#include <QApplication>

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// Steps are run only for systems this small, to keep each input fast.
constexpr int kSteppedCapacity = 500;
constexpr int kSteps = 6;
constexpr float kStep = 0.033f;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startQuietQt<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PListReader reader;
    reader.read(&buffer);
    const QVariantMap map = reader.data().value(0).toMap();
    if (map.isEmpty())
        return 0;
    ParticleSystem system(QRect(0, 0, 800, 600));
    if (!system.loadDictionary(map, "/nonexistent-giftfx-fuzz/") || system.allocatedCount() > kSteppedCapacity)
        return 0;
    for (int step = 0; step < kSteps; ++step)
        system.update(kStep);
    return 0;
}
