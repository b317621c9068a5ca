// The shared-memory block in which the audio hook hands the sound of the
// user's music player to the sound module. The hook writes it from the
// player's process at any time; the sound module reads it without a lock.
//
//   0        int H, the header's length (more than 851)
//   4        the header (H bytes):
//              8    int, the ring offset the writer writes next
//              12   WAVEFORMATEX (18 bytes) of the PCM; the sound module
//                   mixes only its own format (2 channels, 16 bits, its
//                   rate: 44100 Hz, or 48000 Hz in the 48 kHz mode) and
//                   takes no music in another
//              328  int, 1 when the writer's time stamps broke off (the
//                   reader sets it back to 0)
//   4 + H    the ring of packets, to the end of the block
//
// A packet (any field may continue at the ring's start):
//   0   "PIDMUSIC"
//   8   int L = 8 + PCM length
//   12  64-bit time of the first sample, in 100 ns units since 1601 (FILETIME)
//   20  the PCM
#pragma once

#include <cstddef>
#include <cstdint>

namespace audiotap {

constexpr int32_t kMinHeaderBytes = 852;  // a header length of 851 or less is no header
constexpr size_t kHeaderStart = 4;
// Offsets within the header.
constexpr size_t kWriterOffset = 8;
constexpr size_t kFormat = 12;
constexpr size_t kFormatChannels = kFormat + 2;  // within the WAVEFORMATEX
constexpr size_t kFormatRate = kFormat + 4;
constexpr size_t kFormatBytesPerSecond = kFormat + 8;
constexpr size_t kFormatBlockAlign = kFormat + 12;
constexpr size_t kFormatBits = kFormat + 14;
constexpr size_t kTimeBroken = 328;

constexpr char kPacketMarker[8] = {'P', 'I', 'D', 'M', 'U', 'S', 'I', 'C'};
constexpr size_t kPacketHeadBytes = 20;
constexpr uint32_t kPacketLengthExtra = 8;  // L counts the time stamp too

// The name and size the main program gives the hook.
constexpr const char* kMappingName = "PlayerSharedMemory";
constexpr int32_t kMappingBytes = 10485760;

}  // namespace audiotap
