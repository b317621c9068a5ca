// One transport object: a UDP flow to the relay named by the room record,
// joined to one room (or, for a server test, only measuring the relay).
// It sends the sound module's frames with their out-of-band records while
// its input is inserted, plays the users it subscribed to through the
// process's playout, and reports the room's members and their records to
// its status listener.
//
// Thread contract: the room slots come from one thread at a time (the
// facade's, or a speed-test worker for its own probe); SendAudio and
// GetInputAudioSampleSize from the sound module's processing thread; the
// object's I/O thread reads the relay and calls the status listener (never
// while it holds a lock the other threads take, except the subscription lock
// while it feeds a voice).
#pragma once

#include "Playout.h"
#include "Wire.h"
#include "avlink/IAvlink.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace avlink {

// What the transport reads of the 160-byte room record.
struct RoomRecord {
    std::string address;  // bytes 0..99, zero-terminated
    uint16_t port = 0;    // int at 100, 1..65535
    int32_t ownIndex = 0;
    uint32_t room = 0;
    bool serverTest = false;  // a code at 112: the object only measures the relay

    // False for a record without a zero-terminated address, with an empty
    // one, or with a port outside 1..65535.
    static bool parse(const void* record, RoomRecord* out);
};

// The packing of GetNetRate: round trip in ms in bits 16..31 (at least 1 once
// measured), upstream loss in percent in bits 8..15, downstream loss in
// bits 0..7; 0 before the first probe came back.
int packNetRate(uint32_t roundTripMs, uint8_t upLoss, uint8_t downLoss);

class Link final : public IAvlink {
public:
    explicit Link(Playout& playout = Playout::shared());

    bool SetWaveIn(int value) override;
    bool Init(IAvStatusListener* listener, const void* roomRecord, const void* videoBlock,
              const void* audioBlock) override;
    void SwitchServer(const void* roomRecord) override;
    void SetParamA(int value) override;
    void SetParamB(int value) override;
    int GetNetRate() override;
    bool InstertInput() override;
    bool DeleteInput() override;
    bool InstertOutput(int userIndex) override;
    bool DeleteOutput(int userIndex) override;
    void EnableInputVideo(int on) override;
    void EnableInputAudio(int on) override;
    void EnableOutputVideo(int userIndex, int on) override;
    void EnableOutputAudio(int userIndex, int on) override;
    int GetInputAudioSampleSize() override;
    bool SendAudio(const void* pcm, int bytes, const void* record, int recordBytes) override;
    void Close() override;
    void Release() override;
    void SetOption(uint8_t option) override;

    // One datagram from the relay (the I/O thread; a test or fuzz harness
    // may feed it directly to an object that was never initialised).
    void onDatagram(const uint8_t* data, size_t length, int64_t nowUs);
    // Sets the listener and the room without a socket (for such harnesses).
    void attach(IAvStatusListener* listener, const RoomRecord& room);

    // The probe and keep-alive periods.
    static constexpr int kProbeMs = 200;
    static constexpr int kHelloMs = 1000;
    static constexpr int kJoinRetryMs = 200;

private:
    ~Link();

    struct Subscription {
        Voice* voice = nullptr;
        bool audioOn = true;
        bool videoOn = true;
    };

    bool connectTo(const RoomRecord& room);
    void run();
    void stopThread();
    void wake();
    void sendHello();
    void sendProbe(int64_t nowUs);
    void sendLeave();
    bool sendDatagram(const uint8_t* data, size_t length);
    avwire::Header header() const;
    void dropSubscriptions();

    Playout& playout_;
    IAvStatusListener* listener_ = nullptr;
    RoomRecord room_;  // the relay and the kind of object; the room and own index below
    std::atomic<uint32_t> roomNumber_{0};
    std::atomic<int32_t> ownIndex_{0};
    int fd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> helloNow_{false};
    std::atomic<bool> closed_{false};

    // Own state, read by the send path and the I/O thread without a lock.
    std::atomic<bool> joined_{false};
    std::atomic<bool> inputInserted_{false};
    std::atomic<bool> inputAudio_{true};
    std::atomic<bool> inputVideo_{true};
    std::atomic<uint32_t> seq_{0};
    std::atomic<int> rate_{0};
    std::atomic<int> frameBytes_{0};
    std::atomic<int> waveIn_{0}, paramA_{0}, paramB_{0};
    std::atomic<uint8_t> option_{0};

    // Subscriptions and the measurements, between the I/O thread and the room slots.
    std::mutex m_;
    std::map<int, Subscription> outputs_;
    avwire::LossCounter down_;
    uint8_t upLoss_ = 0;
    uint32_t roundTripMs_ = 0;  // smoothed; 0 until the first echo

    // The send path's datagram (the processing thread's).
    std::mutex sendLock_;
    uint8_t sendBuf_[avwire::kMaxDatagram];
};

}  // namespace avlink
