/*
 * Plays one audio stream of a song as a source pin of the graph. Load tells a container from a
 * plain file, copies a container's payload into an in-memory stream, which a follower thread
 * extends while the file grows, and has the reader open it. The reader's thread writes PCM through
 * the sink into a queue, and the pin's streaming thread takes timed buffers out of it. Open, stop
 * and close are answered by an event, so each caller resets that event before posting its request.
 * A seek ends the streaming thread, restarts the reader at the new place and runs the thread
 * again.
 */
#include "OutputPin.h"

#include "platform/FileName.h"
#include "platform/Process.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace feedsrc {

using mg::E_FAIL;
using mg::E_INVALIDARG;
using mg::E_OUTOFMEMORY;
using mg::E_POINTER;
using mg::E_UNEXPECTED;
using mg::S_FALSE;
using mg::S_OK;

// ---- ReaderSink

void ReaderSink::onStatus(ReaderStatus status, HRESULT result) {
    // Runs on the reader's thread. Opened, Stopped and Closed each answer a control call that is
    // waiting, so the result is stored before the event is set. The other statuses leave the event
    // alone, and a start is therefore never waited for.
    switch (status) {
        case ReaderStatus::Opened:
        case ReaderStatus::Stopped:
        case ReaderStatus::Closed:
            lastResult_ = result;
            event_.set();
            break;
        case ReaderStatus::Eof:
            eof_ = true;
            if (onEof_)
                onEof_();
            break;
        case ReaderStatus::MissingCodec:
            plat::debugOutput("WMReader Can't decode data! \n");
            eof_ = true;
            break;
        case ReaderStatus::Started: eof_ = false; break;
    }
}

HRESULT ReaderSink::onSample(uint32_t output, const uint8_t* data, size_t bytes, RefTime) {
    // Samples of another output are dropped and count as taken.
    if (output != wanted_)
        return S_OK;
    if (!data)
        return E_POINTER;
    return queue_->write(data, bytes) == bytes ? S_OK : S_FALSE;
}

// ---- VskOutputPin

VskOutputPin::VskOutputPin(mg::BaseFilter* filter, uint16_t streamNumber, HRESULT* result)
    : SourceStream(filter, "Output"), streamNumber_(streamNumber) {
    reader_ = std::make_unique<MediaReader>();
    // At the reader's end the queue holds all there is: a wait for it to
    // fill ends too (a song shorter than the queue never fills it).
    sink_ = std::make_unique<ReaderSink>(&queue_, [this] {
        endOfStream_ = true;
        queue_.writerDone();
    });
    if (!reader_ || !sink_)
        *result = E_INVALIDARG;
}

// The pacing wait is woken first, then the reader is closed, and the follower is joined before its
// file and stream go away.
VskOutputPin::~VskOutputPin() {
    intervalEvent_.set();
    wmClose();
    stopFollow();
    // The reader's thread ends before the objects it calls into.
    reader_.reset();
    sink_.reset();
    resetContainer();
}

// Must not run while the follower does, since that thread uses the file and the stream; both
// callers join it first. The reader keeps its own reference to the stream until it closes.
void VskOutputPin::resetContainer() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    stream_.reset();
    container_ = ContainerInfo();
    isContainer_ = false;
    complete_ = false;
    consumed_ = 0;
    version_.clear();
    label_.clear();
    seekPending_ = false;
}

HRESULT VskOutputPin::queryOther(const mg::Guid& iid, void** out) {
    if (iid == mg::IID_IMediaSeeking) {
        *out = static_cast<mg::IMediaSeeking*>(this);
        AddRef();
        return S_OK;
    }
    return mg::E_NOINTERFACE;
}

int32_t VskOutputPin::bufferBytes() const {
    if (!blockAlign_)
        return 0;
    // One interval of sound, cut to whole sample frames and computed in 64 bits so that the
    // product cannot overflow. At 176400 bytes per second, 23 ms give 4057 bytes, which a block of
    // 4 cuts to 4056.
    uint64_t bytes = static_cast<uint64_t>(avgBytesPerSec_) * static_cast<uint64_t>(intervalMs_.load()) / 1000;
    return static_cast<int32_t>(bytes / blockAlign_ * blockAlign_);
}

// Copies from the file's present position to the end of the stream and returns the number of bytes
// that arrived, which may be fewer than asked. Room for the whole amount is made first; without it
// nothing is copied and the answer is 0.
uint64_t VskOutputPin::copyIn(uint64_t amount, const std::atomic<bool>* stop) {
    uint8_t* at = nullptr;
    if (stream_->appendRoom(amount, &at) != S_OK) {
        plat::debugOutput("Load:Buffer create failed!\n");  // no room in the stream
        return 0;
    }
    uint64_t copied = 0;
    // The flag is looked at between blocks, so stopFollow() waits for one block at most.
    while (copied < amount && !(stop && *stop)) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(amount - copied, kTransferBytes));
        size_t got = std::fread(at + copied, 1, want, file_);
        if (got == 0) {
            plat::debugOutput("Load:Read file failed!\n");
            break;
        }
        // Published block by block and only after the bytes are in place, so the reader can never
        // see data that has not been read yet.
        stream_->publish(got);
        copied += got;
    }
    return copied;
}

HRESULT VskOutputPin::Load(const char16_t* path) {
    std::lock_guard<std::recursive_mutex> g(pinLock_);
    if (!path || !reader_ || !sink_)
        return E_INVALIDARG;
    // The follower has to be gone before resetContainer() closes the file it reads.
    stopFollow();
    resetContainer();
    fileName_ = path;
    narrowName_ = plat::diskPath(fileName_);
    file_ = std::fopen(narrowName_.c_str(), "rb");
    if (file_)
        container_ = recogniseFile(file_);
    // A file that could not be opened leaves the form at None and takes the plain path below,
    // where the reader's own open reports the failure.
    isContainer_ = container_.isContainer();
    version_ = container_.version;
    label_ = container_.label;
    wmClose();
    headerFilled_ = false;
    HRESULT hr = S_OK;
    // Checked on its own because isContainer() is false for a bad length too, and the file would
    // otherwise go to the demuxer as a plain one.
    if (container_.badLength) {
        plat::debugOutput("CVSKOutputpin::Load bad payload length.\n");
        return mg::VFW_E_INVALID_FILE_FORMAT;
    }
    // Reset before the request: done afterwards, it could wipe out an Opened that had already
    // come, and fillHeader() would wait in vain.
    sink_->resetEvent();
    if (!isContainer_) {
        plat::debugOutput("CVSKOutputpin::Load IWMReader.\n");
        hr = reader_->open(narrowName_, sink_.get());
        if (mg::failed(hr))
            plat::debugOutput("m_wmreader.Open error.\n");
    } else {
        plat::debugOutput("CVSKOutputpin::Load mine data stream.\n");
        stream_ = mg::ComPtr<CStream>(new CStream(container_.payloadLength, kStreamGrowStep, nullptr, 0, true));
        uint64_t amount = container_.payloadLength;
        // Takes what is there now, never more than the payload. With a payload of 1000000 bytes
        // and a file of 500104 so far, the 104 header bytes are taken off and 500000 are copied.
        if (!container_.complete)
            amount = std::min(payloadAvailable(container_, container_.fileSize), container_.payloadLength);
        // 1 is not a failure code; the filter's Load turns it into E_FAIL.
        if (fseeko(file_, static_cast<off_t>(container_.payloadOffset), SEEK_SET) != 0 || copyIn(amount) != amount)
            return 1;
        consumed_ = amount;
        complete_ = consumed_ >= container_.payloadLength;
        if (complete_)
            stream_->finish();
        else
            startFollow();  // after the first copy: the thread appends behind it
        stream_->rewind();
        hr = reader_->openStream(stream_.get(), sink_.get());
    }
    if (mg::succeeded(hr)) {
        hr = fillHeader();
        if (mg::failed(hr))
            plat::debugOutput("m_wmreader.FillHeader error.\n");
    }
    return hr;
}

void VskOutputPin::startFollow() {
    // Cleared before the thread starts, or a thread begun after an earlier stop would end at once.
    stopFollow_ = false;
    follower_ = std::thread([this] { follow(); });
}

void VskOutputPin::stopFollow() {
    // A follower that has ended by itself is still joinable and must be joined before another can
    // be assigned. The flag is set before the wake, so the woken thread sees it.
    if (!follower_.joinable())
        return;
    stopFollow_ = true;
    followWake_.set();
    follower_.join();
}

void VskOutputPin::follow() {
    // No file has this size, so the first turn always counts as growth and starts the stall time
    // afresh.
    uint64_t lastSize = UINT64_MAX;
    uint32_t lastGrowth = plat::tickCount(), lastLook = lastGrowth;
    while (!stopFollow_ && !complete_) {
        const uint64_t size = fileSizeOf(file_);
        if (size != lastSize) {
            lastSize = size;
            lastGrowth = plat::tickCount();
        }
        // Capped at the payload length, so bytes behind the payload never reach the reader.
        uint64_t available = std::min(payloadAvailable(container_, size), container_.payloadLength);
        uint64_t consumed = consumed_.load();
        if (available <= consumed) {
            // The open files are looked at once per stall wait, not per turn.
            const uint32_t now = plat::tickCount();
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
            // 0x00000100 gives 512.
            const bool look = now - lastLook >= kFollowStallMs;
            if (look)
                lastLook = now;
            if (look && willNotGrow(now - lastGrowth)) {
                plat::debugPrintf("CVSKOutputpin: the file stopped at %llu of %llu payload bytes.\n",
                                  static_cast<unsigned long long>(consumed),
                                  static_cast<unsigned long long>(container_.payloadLength));
                complete_ = true;
                stream_->finish();  // the reader ends where the data ends
                break;
            }
            followWake_.wait(kFollowSleepMs);
            continue;
        }
        uint64_t pass = 0;
        // Every pass seeks to the first byte the stream does not hold yet, so a short read is
        // simply taken up again from there.
        if (fseeko(file_, static_cast<off_t>(container_.payloadOffset + consumed), SEEK_SET) == 0)
            pass = copyIn(available - consumed, &stopFollow_);
        consumed_ = consumed + pass;  // what reached the stream counts
        if (consumed_ >= container_.payloadLength) {
            complete_ = true;
            stream_->finish();
        } else if (pass == 0) {
            followWake_.wait(kFollowSleepMs);  // a failed read or no room: try again a turn later
        }
    }
}

bool VskOutputPin::willNotGrow(uint32_t stalledMs) const {
    if (stalledMs < kFollowStallMs)
        return false;
    // No writer settles it after the short stall. If that cannot be told, only the longer stall
    // does, and any other answer keeps the follower waiting however long the file stands still.
    const plat::FileWriters writers = plat::fileWriters(file_ ? fileno(file_) : -1);
    if (writers == plat::FileWriters::Unknown)
        return stalledMs >= kFollowStallUnknownWriterMs;
    return writers == plat::FileWriters::None;
}

// Takes the first output whose type can be told and fits. The reader's outputs are all PCM, so a
// file with video finds no match and its load fails. The queue is sized here, before any delivery
// can write to it.
HRESULT VskOutputPin::findOutput() {
    const bool wantVideo = header_.hasVideo;
    const uint32_t count = reader_->outputCount();
    for (uint32_t k = 0; k < count; ++k) {
        mg::MediaType mt;
        if (mg::failed(reader_->outputMediaType(k, &mt)))
            continue;
        if (mt.majortype != (wantVideo ? mg::MEDIATYPE_Video : mg::MEDIATYPE_Audio))
            continue;
        outputType_ = mt;
        haveOutputType_ = true;
        sink_->setWantedOutput(k);
        if (mt.formattype == mg::FORMAT_WaveFormatEx) {
            const auto* wf = mt.formatAs<mg::WaveFormatEx>();
            queue_.resize(
                SampleQueue::sizeFor(wf->bitsPerSample, wf->channels, static_cast<int>(wf->samplesPerSec)));
        }
        return S_OK;
    }
    return E_UNEXPECTED;
}

HRESULT VskOutputPin::fillHeader() {
    if (!sink_->waitEvent(kReaderWaitMs)) {
        plat::debugOutput("CVSKOutputpin::FillHeader the reader did not open in time.\n");
        return E_FAIL;
    }
    HRESULT hr = sink_->lastResult();
    if (mg::succeeded(hr))
        hr = reader_->header(&header_);
    if (mg::succeeded(hr))
        hr = findOutput();
    std::vector<ReaderStream> profile;
    if (mg::succeeded(hr)) {
        profile = reader_->profile();
        languages_.clear();
        // Each audio stream adds its language and a semicolon, so two streams give a text like
        // "zh;en;". An empty language still adds its semicolon, which keeps the entries in stream
        // order.
        for (const ReaderStream& s : profile)
            if (s.audio)
                languages_ += s.language + u";";
        if (profile.size() > 1) {
            multiStream_ = 1;
            hr = SelectAudioStream(streamNumber_);
        } else {
            multiStream_ = 0;
            // A second pin on a file with a single stream falls back to stream 1, so that both
            // pins can load.
            if (streamNumber_ > 1) {
                plat::debugOutput("pin2:dwStreamCount <=1 \n");
                streamNumber_ = 1;
                hr = SelectAudioStream(1);
            }
        }
    }
    if (mg::failed(hr)) {
        plat::debugOutput("FillHeader infomation failed!\n");
        headerFilled_ = true;  // so that the close below reaches the reader
        wmClose();
        headerFilled_ = false;
        return hr;
    }
    duration_ = stop_ = header_.duration;
    if (!header_.seekable)
        caps_ &= ~mg::AM_SEEKING_CanSeekAbsolute;
    if (haveOutputType_) {
        const auto* wf = outputType_.formatAs<mg::WaveFormatEx>();
        if (wf) {
            // 16 bits, 2 channels and 44100 samples give 2 * 2 * 44100 = 176400. Buffer sizes and
            // sample times are both worked out from this rate.
            avgBytesPerSec_ = static_cast<uint32_t>(wf->bitsPerSample / 8) * wf->channels * wf->samplesPerSec;
            blockAlign_ = wf->blockAlign;
            headerFilled_ = true;
        }
    }
    return S_OK;
}

HRESULT VskOutputPin::SelectAudioStream(uint16_t streamNumber) {
    HRESULT hr = reader_->setManualStreamSelection(true);
    if (mg::failed(hr))
        return hr;
    // The pin plays its own stream and no other.
    uint16_t audioStreams = static_cast<uint16_t>(reader_->outputCount());
    if (streamNumber == 0 || streamNumber > audioStreams) {
        plat::debugOutput("nAudioStreamNum is null!\n");
        return E_INVALIDARG;
    }
    // Every other stream is switched off, so the reader spends no decoding on it, and the sink is
    // pointed at the same stream, counted from 0.
    for (uint16_t n = 1; n <= audioStreams; ++n)
        reader_->setStreamSelected(n, n == streamNumber);
    sink_->setWantedOutput(streamNumber - 1u);
    return S_OK;
}

// Answers 1 when there is no ready reader to close. The stream is closed and the queue stopped
// before the request, because the reader's thread may be inside either of them and takes the
// request only once its delivery has ended.
HRESULT VskOutputPin::wmClose() {
    if (!readerReady())
        return 1;
    if (stream_)
        stream_->close();
    queue_.stop();
    plat::debugOutput("CVSKOutputpin::WMClose begin!\n");
    sink_->resetEvent();
    reader_->close();
    plat::debugOutput("CVSKOutputpin::WMClose begin!\n");
    if (!sink_->waitEvent(kReaderWaitMs))
        return E_FAIL;
    return S_OK;
}

HRESULT VskOutputPin::wmStop() {
    if (!readerReady())
        return 1;
    // Has to come before the stream is closed. The demuxer takes a closed stream for the end of
    // the data, and without the flag the reader could report Eof for what is only a stop.
    reader_->interrupt();
    if (stream_)
        stream_->close();
    queue_.stop();
    sink_->resetEvent();
    reader_->stop();
    if (!sink_->waitEvent(kReaderWaitMs))
        return E_FAIL;
    return S_OK;
}

HRESULT VskOutputPin::wmStart() {
    if (!readerReady())
        return 1;
    // With nothing left between start and stop the reader is not started, and the pin counts as
    // ended from the outset.
    endOfStream_ = start_ >= stop_;
    brokenReported_ = false;
    if (endOfStream_)
        return S_OK;
    // Undoes the close and the stop made by wmStop(). Both come before the start, so that the
    // first read and the first samples find the stream and the queue open.
    if (stream_)
        stream_->reopen();
    queue_.reset();
    return reader_->start(start_);
}

HRESULT VskOutputPin::active() {
    queue_.stop();
    wmStop();
    streamTime_ = 0;
    tickRunning_ = false;
    queue_.reset();
    wmStart();
    // Lets playback begin on a filled queue. The wait ends early when the reader reaches its end,
    // and after the time limit the pin goes on with what it has.
    queue_.waitFull(kActiveFillWaitMs);
    tickRunning_ = false;  // the first buffer is not paced
    return SourceStream::active();
}

HRESULT VskOutputPin::onThreadCreate() {
    // Taken and let go at once: the streaming thread does not begin while a call such as Load
    // holds the pin.
    std::lock_guard<std::recursive_mutex> g(pinLock_);
    return S_OK;
}

HRESULT VskOutputPin::onThreadStartPlay() { return deliverNewSegment(start_, stop_, rate_); }

// Makes one buffer on the streaming thread. S_FALSE is the normal end, E_FAIL a stream that
// stopped well before its stated duration. The latter is asked first, since the empty queue would
// satisfy the normal test too.
HRESULT VskOutputPin::fillBuffer(mg::IMediaSample* sample) {
    // The reader's end comes when its last samples are in the queue: the
    // stream ends once they have been delivered too.
    if (readerReady() && endOfStream_ && queue_.fill() == 0 && brokenOff())
        return E_FAIL;  // the end of the stream, and the graph is told it broke off
    if (!readerReady() || (endOfStream_ && queue_.fill() == 0) || start_ + streamTime_ >= stop_)
        return S_FALSE;
    const uint32_t now = plat::tickCount();
    const int interval = intervalMs_.load();
    if (tickRunning_) {
        int elapsed = static_cast<int>(now - lastTick_);
        // Buffers leave about one interval apart, and the wait stops 10 ms short of it. With an
        // interval of 100 and 30 ms gone it waits 60; with 95 gone it does not wait.
        if (elapsed + 10 < interval)
            intervalEvent_.wait(static_cast<uint32_t>(interval - elapsed - 10));
    }
    // Read again after the wait, so the next interval counts from when this buffer was really
    // made.
    lastTick_ = plat::tickCount();
    tickRunning_ = true;

    // Locked only after the wait, so that a call needing the pin is not held up by the pacing.
    std::lock_guard<std::recursive_mutex> g(pinLock_);
    uint8_t* buffer = nullptr;
    sample->GetPointer(&buffer);
    const int32_t size = sample->GetSize();
    // Whatever the queue cannot fill stays silent. With an empty queue the whole buffer goes out
    // as silence, without times, and the stream time does not move.
    std::memset(buffer, 0, static_cast<size_t>(size));
    if (queue_.fill() > 0) {
        size_t got = queue_.read(buffer, static_cast<size_t>(size));
        // Time comes from the bytes really taken: 17640 bytes at 176400 per second are 0.1
        // seconds. It counts from start_ and goes back to 0 at each seek.
        double duration = static_cast<float>(got) / static_cast<double>(avgBytesPerSec_) * mg::kUnitsPerSecond;
        RefTime begin = streamTime_;
        RefTime end = begin + static_cast<RefTime>(duration);
        streamTime_ = end;
        sample->SetTime(&begin, &end);
        sample->SetSyncPoint(true);
    }
    return S_OK;
}

bool VskOutputPin::brokenOff() {
    // Only a whole file tells: one still growing ends where it has got to.
    if (brokenReported_ || (isContainer_ && !complete_) || start_ + streamTime_ + kBrokenOffSlack >= stop_)
        return false;
    // One report per start; wmStart() clears it. After it the same test is false, and the next
    // call ends the stream in the normal way.
    brokenReported_ = true;
    plat::debugPrintf("CVSKOutputpin: the stream broke off at %.1f s of %.1f s.\n",
                      static_cast<double>(start_ + streamTime_) / mg::kUnitsPerSecond,
                      static_cast<double>(stop_) / mg::kUnitsPerSecond);
    return true;
}

HRESULT VskOutputPin::decideBufferSize(mg::IMemAllocator* allocator, mg::AllocatorProperties* props) {
    if (!allocator || !props)
        return E_POINTER;
    if (!haveOutputType_)
        return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    mg::AllocatorProperties request;
    // A single buffer that holds one interval of sound. An allocator may give more, but less is
    // refused.
    request.buffers = 1;
    request.bufferBytes = bufferBytes();
    HRESULT hr = allocator->SetProperties(request, props);
    if (mg::failed(hr)) {
        plat::debugOutput("CVSKOutputpin:SetProperties failed! \n");
        return hr;
    }
    if (props->bufferBytes < request.bufferBytes) {
        plat::debugOutput("DecideBufferSize Failed2!");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT VskOutputPin::getMediaType(int position, mg::MediaType* type) {
    if (!haveOutputType_ || position < 0 || !readerReady())
        return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    *type = outputType_;
    return position <= 4 ? S_OK : mg::VFW_S_NO_MORE_ITEMS;
}

HRESULT VskOutputPin::checkMediaType(const mg::MediaType& type) {
    if (!haveOutputType_)
        return E_INVALIDARG;
    if (type.majortype == outputType_.majortype && type.fixedSizeSamples && type.subtype != mg::GUID_NULL &&
        type.subtype == outputType_.subtype)
        return S_OK;
    return S_FALSE;
}

HRESULT VskOutputPin::setMediaType(const mg::MediaType& type) {
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    return SourceStream::setMediaType(type);
}

// ---- seeking

HRESULT VskOutputPin::GetCapabilities(uint32_t* caps) {
    if (!caps)
        return E_POINTER;
    *caps = caps_;
    return S_OK;
}

HRESULT VskOutputPin::SetPositions(RefTime* current, uint32_t currentFlags, RefTime* stop, uint32_t stopFlags) {
    if ((currentFlags & mg::AM_SEEKING_AbsolutePositioning) && !current)
        return E_POINTER;
    RefTime newStart = (currentFlags & mg::AM_SEEKING_AbsolutePositioning) ? *current : start_;
    // Taken before the start is checked, so a call that moves both is judged by its new stop.
    if ((stopFlags & mg::AM_SEEKING_AbsolutePositioning) && stop)
        stop_ = *stop;  // a change of stop does nothing more
    if (newStart > stop_)
        return S_FALSE;
    if (!(currentFlags & mg::AM_SEEKING_AbsolutePositioning))
        return S_OK;
    start_ = newStart;
    return changeStart();
}

HRESULT VskOutputPin::changeStart() {
    if (start_ > stop_)
        return S_FALSE;
    // Asking for the start already sought does nothing, so a repeated call does not interrupt the
    // sound.
    if (start_ == lastSeekStart_)
        return S_OK;
    lastSeekStart_ = start_;
    seekPending_ = true;
    // Without a streaming thread nothing is restarted here; active() starts the reader at start_
    // later.
    if (threadExists()) {
        // The flush begins first because the thread may be held in a delivery downstream, which
        // the flush releases; stopping it without that could wait forever. The flush has to end
        // before the thread runs again, or its new samples would be refused.
        deliverBeginFlush();
        stopThread();
        deliverEndFlush();
        seekRun();
    }
    return S_OK;
}

// Called with the streaming thread stopped, so the queue and the stream time can be reset under no
// one. The flag is taken and cleared in one step, and the thread is run again whether or not a
// seek was pending.
void VskOutputPin::seekRun() {
    if (seekPending_.exchange(false)) {
        queue_.stop();
        wmStop();
        queue_.reset();
        streamTime_ = 0;
        if (wmStart() == S_OK && stop_ > start_)
            queue_.waitFull(kSeekFillWaitMs);
        tickRunning_ = false;
    }
    runThread();
}

HRESULT VskOutputPin::GetPositions(RefTime* current, RefTime* stop) {
    // The sought start plus what has been handed on since: after a seek to 60 s and 5 s of
    // samples, 65 s.
    if (current)
        *current = start_ + streamTime_;
    if (stop)
        *stop = stop_;
    return S_OK;
}

HRESULT VskOutputPin::GetDuration(RefTime* duration) {
    if (!duration)
        return E_POINTER;
    *duration = duration_;
    return S_OK;
}

HRESULT VskOutputPin::SetTimeFormat(const mg::Guid& format) {
    return format == mg::TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

// ---- IFeedsrc

HRESULT VskOutputPin::GetLanguageListLength(int* length) {
    if (!length)
        return E_POINTER;
    *length = static_cast<int>(languages_.size());
    return S_OK;
}

HRESULT VskOutputPin::GetLanguageList(char16_t* buffer) {
    if (!buffer)
        return E_FAIL;
    // Copies the closing zero as well, which GetLanguageListLength() does not count. For "zh;en;"
    // it reports 6, and the caller's buffer needs 7 units, 14 bytes.
    std::memcpy(buffer, languages_.c_str(), (languages_.size() + 1) * sizeof(char16_t));
    return S_OK;
}

HRESULT VskOutputPin::IsMultiStream(uint8_t* flag) {
    if (!flag)
        return E_POINTER;
    *flag = multiStream_;
    return S_OK;
}

HRESULT VskOutputPin::SetSampleInterval(int milliseconds) {
    if (milliseconds <= 0)
        return E_INVALIDARG;
    // The pacing follows at the next buffer; the buffer size follows only when the allocator is
    // next set up.
    intervalMs_ = milliseconds;
    return S_OK;
}

}  // namespace feedsrc
