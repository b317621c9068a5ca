// One output pin of the song-container source: it loads the file (a song
// container through its in-memory stream, any other file by name), decodes
// one audio stream through its own media reader, and pushes the PCM
// downstream one buffer per sample interval.
//
// Thread contract: Load, state changes, seeking and the IFeedsrc calls come
// from the graph's thread; fillBuffer runs on the pin's streaming thread; the
// reader calls back on its delivery thread; the follow thread appends what a
// growing file gains.
#pragma once

#include "Container.h"
#include "MediaReader.h"
#include "SampleQueue.h"
#include "Stream.h"
#include "mediagraph/Base.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace feedsrc {

using mg::HRESULT;

// How long the pin waits for the reader to open, stop or close.
constexpr uint32_t kReaderWaitMs = 10000;
constexpr int kDefaultSampleIntervalMs = 76;
// The payload is read from the file straight into the stream in blocks of
// this many bytes (the follow thread looks for a stop between blocks).
constexpr size_t kTransferBytes = size_t(1) << 20;
constexpr uint64_t kStreamGrowStep = 4096;
constexpr uint32_t kFollowSleepMs = 100;
constexpr uint32_t kActiveFillWaitMs = 500;
// A followed container whose size has not changed for this long while no
// process holds it open for writing will not grow: the song ends where its
// data ends, and it broke off.
constexpr uint32_t kFollowStallMs = 1000;
// The same when the open files cannot be looked at.
constexpr uint32_t kFollowStallUnknownWriterMs = 15000;
constexpr uint32_t kSeekFillWaitMs = 300;
// A whole file whose samples end this much (100 ns units) before its
// duration broke off: data the reader could not get past.
constexpr int64_t kBrokenOffSlack = 10000000;

// The reader's callback: it fills the queue from the wanted output and
// signals the reader event on opened, stopped and closed.
class ReaderSink final : public ReaderCallback {
public:
    ReaderSink(SampleQueue* queue, std::function<void()> onEndOfFile)
        : queue_(queue), onEof_(std::move(onEndOfFile)) {}
    void onStatus(ReaderStatus status, HRESULT result) override;
    HRESULT onSample(uint32_t output, const uint8_t* data, size_t bytes, RefTime time) override;

    bool waitEvent(uint32_t ms) { return event_.wait(ms); }
    void resetEvent() { event_.reset(); }
    HRESULT lastResult() const { return lastResult_.load(); }
    void setWantedOutput(uint32_t output) { wanted_ = output; }
    uint32_t wantedOutput() const { return wanted_.load(); }
    bool endOfFile() const { return eof_.load(); }

private:
    SampleQueue* queue_;
    std::function<void()> onEof_;
    plat::Event event_{false, false};
    std::atomic<HRESULT> lastResult_{mg::S_OK};
    std::atomic<uint32_t> wanted_{0};
    std::atomic<bool> eof_{false};
};

class VskOutputPin final : public mg::SourceStream, public mg::IMediaSeeking {
public:
    VskOutputPin(mg::BaseFilter* filter, uint16_t streamNumber, HRESULT* result);
    ~VskOutputPin() override;

    // IUnknown, shared by both bases.
    HRESULT QueryInterface(const mg::Guid& iid, void** out) override {
        return SourceStream::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return SourceStream::AddRef(); }
    uint32_t Release() override { return SourceStream::Release(); }

    HRESULT Load(const char16_t* path);
    const std::u16string& fileName() const { return fileName_; }

    // IMediaSeeking
    HRESULT GetCapabilities(uint32_t* caps) override;
    HRESULT SetPositions(RefTime* current, uint32_t currentFlags, RefTime* stop, uint32_t stopFlags) override;
    HRESULT GetPositions(RefTime* current, RefTime* stop) override;
    HRESULT GetDuration(RefTime* duration) override;
    HRESULT SetTimeFormat(const mg::Guid& format) override;

    HRESULT active() override;

    // The IFeedsrc operations.
    HRESULT GetLanguageListLength(int* length);
    HRESULT GetLanguageList(char16_t* buffer);
    HRESULT IsMultiStream(uint8_t* flag);
    HRESULT SelectAudioStream(uint16_t streamNumber);
    HRESULT SetSampleInterval(int milliseconds);

    uint16_t streamNumber() const { return streamNumber_; }
    const ContainerInfo& container() const { return container_; }
    int32_t bufferBytes() const;

protected:
    HRESULT fillBuffer(mg::IMediaSample* sample) override;
    HRESULT onThreadCreate() override;
    HRESULT onThreadStartPlay() override;
    HRESULT checkMediaType(const mg::MediaType& type) override;
    HRESULT getMediaType(int position, mg::MediaType* type) override;
    HRESULT setMediaType(const mg::MediaType& type) override;
    HRESULT decideBufferSize(mg::IMemAllocator* allocator, mg::AllocatorProperties* props) override;
    HRESULT queryOther(const mg::Guid& iid, void** out) override;

private:
    bool readerReady() const { return sink_ && headerFilled_; }
    // Whether the stream that ended broke off (true once per delivery).
    bool brokenOff();
    HRESULT fillHeader();
    HRESULT findOutput();
    HRESULT wmClose();
    HRESULT wmStop();
    HRESULT wmStart();
    HRESULT changeStart();
    void seekRun();
    void resetContainer();
    void startFollow();
    void stopFollow();
    void follow();
    // Whether a followed file whose size has stood still `stalledMs` will not grow.
    bool willNotGrow(uint32_t stalledMs) const;
    // Copies up to `amount` payload bytes from the file's read position
    // straight into the stream, their pages committed at once, ending early
    // once `stop` is set; returns the bytes that reached the stream (fewer
    // than `amount` without a stop: the file gave no more, or no room).
    uint64_t copyIn(uint64_t amount, const std::atomic<bool>* stop = nullptr);

    std::recursive_mutex pinLock_;
    bool haveOutputType_ = false;
    mg::MediaType outputType_;
    // The container state.
    std::u16string fileName_;
    std::string narrowName_;
    std::u16string version_, label_;
    std::atomic<bool> seekPending_{false};
    bool isContainer_ = false;
    std::FILE* file_ = nullptr;
    mg::ComPtr<CStream> stream_;
    ContainerInfo container_;
    std::atomic<uint64_t> consumed_{0};
    std::atomic<bool> complete_{false};
    // The header facts.
    bool headerFilled_ = false;
    std::u16string languages_;
    uint8_t multiStream_ = 0;
    ReaderHeader header_;
    std::atomic<bool> endOfStream_{false};
    bool brokenReported_ = false;  // once per delivery
    uint32_t avgBytesPerSec_ = 0;
    uint16_t blockAlign_ = 0;
    // The follow thread.
    std::thread follower_;
    std::atomic<bool> stopFollow_{false};
    plat::Event followWake_{false, false};
    // The reader.
    SampleQueue queue_;
    std::unique_ptr<MediaReader> reader_;
    std::unique_ptr<ReaderSink> sink_;
    // Pacing.
    std::atomic<int> intervalMs_{kDefaultSampleIntervalMs};
    plat::Event intervalEvent_{false, false};
    RefTime streamTime_ = 0;
    uint32_t lastTick_ = 0;
    bool tickRunning_ = false;
    // Seeking.
    RefTime duration_ = mg::kUnitsPerSecond;
    RefTime start_ = 0;
    RefTime stop_ = mg::kUnitsPerSecond;
    RefTime lastSeekStart_ = 0;
    double rate_ = 1.0;
    uint32_t caps_ = mg::AM_SEEKING_CanSeekAbsolute | mg::AM_SEEKING_CanSeekForwards |
                     mg::AM_SEEKING_CanSeekBackwards | mg::AM_SEEKING_CanGetStopPos |
                     mg::AM_SEEKING_CanGetDuration;
    uint16_t streamNumber_;
};

}  // namespace feedsrc
