/*
 * Writes optional WAV recordings of the audio at several pipeline stages. Switches and folder are
 * set first, openAll then creates a file for each enabled dump, append adds audio to those that
 * are open, and closeAll finishes them. One mutex guards the switches, names and writers together.
 * Changed switches take effect at the next openAll, because append looks at whether the writer is
 * open and not at the switch.
 */
#include "Dumps.h"

#include "Config.h"
#include "ModuleLog.h"
#include "platform/Path.h"

namespace sonmod {

namespace {

constexpr DumpInfo kDumps[] = {
#define SONMOD_DUMP_INFO(name, key, file, format) {key, file, DumpFormat::format},
    SONMOD_DUMPS(SONMOD_DUMP_INFO)
#undef SONMOD_DUMP_INFO
};

constexpr int kSentRate48Mode = 16000;

// Fields a case leaves alone keep PcmFormat's defaults. The mode is read here, at opening, so a
// later mode change does not alter a header already begun.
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

// Returns a copy, since setFolder may replace the stored name once the lock is released.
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
        std::string error;
        if (!writers_[i].open(names_[i], formatOf(kDumps[i].format), &error)) {
            plat::removeFile(names_[i]);  // a header cut short
            SONLOG(LOG_ERROR, "Sonmod.dll dump not opened: %s.", error.c_str());
        }
    }
}

void DebugDumps::append(Dump d, const void* data, int bytes) {
    if (!data || bytes <= 0)
        return;
    // 16-bit dumps take whole samples.
    if (kDumps[static_cast<int>(d)].format != DumpFormat::Grade8k)
        bytes &= ~1;
    std::lock_guard<std::mutex> g(m_);
    const int i = static_cast<int>(d);
    plat::audio::WavWriter& w = writers_[i];
    // A dump that is off has a closed writer and is skipped here. A single byte for a 16-bit dump
    // was rounded down to 0 and is skipped too.
    if (w.isOpen() && bytes > 0 && !w.write(data, static_cast<size_t>(bytes)) && w.failed())
        drop(i, "cannot be written");
}

// Must not lock m_ itself: append and closeAll already hold it, and a std::mutex cannot be locked
// twice by one thread.
void DebugDumps::drop(int i, const char* why) {
    // A file cut off where the disk ran full is no recording: it goes, and
    // the dump is off until the next opening. Said once.
    writers_[i].close();
    plat::removeFile(names_[i]);
    SONLOG(LOG_ERROR, "Sonmod.dll dump %s %s: removed.", names_[i].c_str(), why);
}

void DebugDumps::closeAll() {
    std::lock_guard<std::mutex> g(m_);
    for (int i = 0; i < kDumpCount; ++i)
        if (writers_[i].isOpen() && !writers_[i].close())
            drop(i, "cannot be closed");
}

DebugDumps& debugDumps() {
    static DebugDumps dumps;
    return dumps;
}

}  // namespace sonmod
