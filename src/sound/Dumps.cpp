#include "Dumps.h"

#include "Config.h"
#include "platform/Path.h"

namespace sonmod {

namespace {

constexpr DumpInfo kDumps[] = {
#define SONMOD_DUMP_INFO(name, key, file, format) {key, file, DumpFormat::format},
    SONMOD_DUMPS(SONMOD_DUMP_INFO)
#undef SONMOD_DUMP_INFO
};

constexpr int kSentRate48Mode = 16000;

plat::audio::PcmFormat formatOf(DumpFormat f) {
    plat::audio::PcmFormat p;
    switch (f) {
        case DumpFormat::Module: p.rate = soundConfig().sampleRate(); break;
        case DumpFormat::Sent:
            p.rate = soundConfig().is441() ? soundConfig().sampleRate() : kSentRate48Mode;
            break;
        case DumpFormat::Lyric:
            p.channels = 1;
            p.rate = kLyricRate;
            break;
        case DumpFormat::Grade8k:
            p.channels = 1;
            p.bits = 8;
            p.rate = kGradeRate;
            break;
    }
    return p;
}

}  // namespace

const DumpInfo& dumpInfo(Dump d) { return kDumps[static_cast<int>(d)]; }

void DebugDumps::setSwitches(const int (&on)[kDumpCount]) {
    std::lock_guard<std::mutex> g(m_);
    for (int i = 0; i < kDumpCount; ++i)
        enabled_[i] = on[i] != 0;
}

void DebugDumps::setFolder(const std::string& folder) {
    std::lock_guard<std::mutex> g(m_);
    for (int i = 0; i < kDumpCount; ++i)
        names_[i] = plat::toNativePath(folder) + kDumps[i].fileName;
}

std::string DebugDumps::fileName(Dump d) {
    std::lock_guard<std::mutex> g(m_);
    return names_[static_cast<int>(d)];
}

void DebugDumps::openAll() {
    std::lock_guard<std::mutex> g(m_);
    for (int i = 0; i < kDumpCount; ++i) {
        if (!enabled_[i] || names_[i].empty())
            continue;
        plat::removeFile(names_[i]);
        writers_[i].open(names_[i], formatOf(kDumps[i].format), nullptr);  // one that fails stays closed
    }
}

void DebugDumps::append(Dump d, const void* data, int bytes) {
    if (!data || bytes <= 0)
        return;
    // 16-bit dumps take whole samples.
    if (kDumps[static_cast<int>(d)].format != DumpFormat::Grade8k)
        bytes &= ~1;
    std::lock_guard<std::mutex> g(m_);
    plat::audio::WavWriter& w = writers_[static_cast<int>(d)];
    if (w.isOpen() && bytes > 0)
        w.write(data, static_cast<size_t>(bytes));
}

void DebugDumps::closeAll() {
    std::lock_guard<std::mutex> g(m_);
    for (plat::audio::WavWriter& w : writers_)
        if (w.isOpen())
            w.close();
}

DebugDumps& debugDumps() {
    static DebugDumps dumps;
    return dumps;
}

}  // namespace sonmod
