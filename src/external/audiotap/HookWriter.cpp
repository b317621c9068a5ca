// The stand-in hook's writer: plays a WAV file, looped, into the shared
// block as time-stamped packets, a little ahead of the time they stand for
// (as a player's output buffer is), until the hooked process ends.
//
// audiotap_hook <process id> <mapping name> <mapping bytes> <wav file>
#include "audiotap/SharedBlock.h"
#include "platform/SharedMemory.h"
#include "platform/audio/WavFile.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kHeaderBytes = 1020;  // the ring starts at byte 1024
constexpr int kPacketMs = 20;
constexpr int kLeadMs = 250;  // packets are written this far ahead of their time
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;
constexpr uint64_t kUnitsPerMs = 10000;

// Microseconds times 10 give FILETIME's 100 ns units; the constant moves the start from 1970 to
// 1601.
uint64_t fileTimeNow() {
    using namespace std::chrono;
    return kFileTimeUnixEpoch +
           static_cast<uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) * 10;
}

// `at` stays below size. A put that reaches the end goes on at byte 0: with size 100 and at 95, 8
// bytes are copied as 5 and 3, leaving at 3. Older packets are overwritten without asking the
// reader.
struct Ring {
    uint8_t* base;
    uint32_t size;
    uint32_t at = 0;
    void put(const void* data, uint32_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        while (n > 0) {
            const uint32_t chunk = std::min(n, size - at);
            std::memcpy(base + at, p, chunk);
            p += chunk;
            n -= chunk;
            at = (at + chunk) % size;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return 2;
    // Asks the kernel to send SIGTERM when the parent goes, so the writer need not wait for the
    // hooked process to end.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int hooked = std::atoi(argv[1]);
    const char* name = argv[2];
    const long bytes = std::atol(argv[3]);
    std::ifstream in(argv[4], std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    plat::audio::WavInfo info;
    // The ring needs room after the header, the format written below states 16 bits as a fixed
    // value, and the loop takes a remainder by dataBytes, which must not be 0.
    if (bytes <= kHeaderBytes + 4 + 64 ||
        !plat::audio::parseWavHeader(file.data(), file.size(), file.size(), &info, nullptr) ||
        info.format.bits != 16 || info.dataBytes == 0)
        return 3;
    plat::SharedMemory block;
    if (!block.open(name, static_cast<size_t>(bytes), true))
        return 4;
    auto* view = static_cast<uint8_t*>(block.data());
    // Clears anything already in the block, the writer offset and the broken-time flag included.
    std::memset(view, 0, static_cast<size_t>(bytes));
    uint8_t* header = view + audiotap::kHeaderStart;
    std::memcpy(view, &kHeaderBytes, sizeof kHeaderBytes);
    const uint16_t format[] = {1, static_cast<uint16_t>(info.format.channels)};
    const uint32_t rate = static_cast<uint32_t>(info.format.rate);
    const uint32_t bps = static_cast<uint32_t>(info.format.bytesPerSecond());
    const uint16_t tail[] = {static_cast<uint16_t>(info.format.blockAlign()), 16, 0};
    std::memcpy(header + audiotap::kFormat, format, sizeof format);
    std::memcpy(header + audiotap::kFormat + 4, &rate, 4);
    std::memcpy(header + audiotap::kFormat + 8, &bps, 4);
    std::memcpy(header + audiotap::kFormat + 12, tail, sizeof tail);
    Ring ring{header + kHeaderBytes, static_cast<uint32_t>(bytes - kHeaderBytes - 4)};
    auto* writerOffset = reinterpret_cast<int32_t*>(header + audiotap::kWriterOffset);

    const uint8_t* pcm = file.data() + info.dataOffset;
    const uint32_t block_ = static_cast<uint32_t>(info.format.blockAlign());
    // Rounded down to whole sample frames, so that no packet splits one: 44100 bytes per second
    // with 4-byte frames give 882, then 880 bytes. The time step comes from the rounded size, here
    // 199546 units instead of 200000, so the stamps keep pace with the audio.
    const uint32_t packet = bps * kPacketMs / 1000 / block_ * block_;
    const uint64_t packetUnits = static_cast<uint64_t>(packet) * 10000000ull / bps;
    uint64_t stamp = fileTimeNow();
    size_t at = 0;
    std::vector<uint8_t> chunk(packet);
    while (kill(hooked, 0) == 0) {
        for (uint32_t i = 0; i < packet; ++i) {
            chunk[i] = pcm[at];
            at = (at + 1) % info.dataBytes;
        }
        const int32_t length = static_cast<int32_t>(packet + audiotap::kPacketLengthExtra);
        ring.put(audiotap::kPacketMarker, sizeof audiotap::kPacketMarker);
        ring.put(&length, sizeof length);
        ring.put(&stamp, sizeof stamp);
        ring.put(chunk.data(), packet);
        // Published last and with release order, so a reader that loads the offset with acquire
        // order also sees the packet before it.
        __atomic_store_n(writerOffset, static_cast<int32_t>(ring.at), __ATOMIC_RELEASE);
        // Stamps advance by audio length, not by the clock, so uneven sleeps don't add up. With 20
        // ms packets about 13 go out at once at the start, as 13 x 20 = 260 ms is the first stamp
        // beyond the 250 ms lead.
        stamp += packetUnits;
        // Wait until the next packet is due kLeadMs ahead of its time.
        while (stamp > fileTimeNow() + kLeadMs * kUnitsPerMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
