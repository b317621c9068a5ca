// The file source (a demuxer with one output pin per audio or video stream)
// and the audio and video decoders, on libavformat and libavcodec.
#include "engine/FfmpegFilters.h"
#include "engine/Resampler.h"

#include "platform/FileName.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace player {

using mg::ComPtr;
using mg::E_POINTER;
using mg::MediaType;
using mg::RefTime;
using mg::S_FALSE;
using mg::S_OK;

namespace {

// The 100-nanosecond tick of the graph's times as a libav time base: a timestamp of 90000 in a
// 1/90000 time base rescales to 10000000, one second.
constexpr AVRational kUnits{1, 10000000};

// The log level belongs to the whole process, so it is set once; the initialiser of a static local
// runs a single time even when several filters are made on different threads.
void quietLibraries() {
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

// Describes a stream so that a decoder can be opened from the media type alone, without the
// demuxer. The codec's extra data follows directly after the CodecRecord in the format block, and
// openDecoder finds its length by subtracting the record's size, so both sides must keep this
// layout.
MediaType packetType(const AVStream* st) {
    const AVCodecParameters* par = st->codecpar;
    CodecRecord r;
    r.codecId = par->codec_id;
    r.mediaType = par->codec_type == AVMEDIA_TYPE_AUDIO ? 1 : 0;
    r.sampleRate = par->sample_rate;
    r.channels = par->ch_layout.nb_channels;
    r.width = par->width;
    r.height = par->height;
    r.format = par->format;
    r.blockAlign = par->block_align;
    r.bitsPerCodedSample = par->bits_per_coded_sample;
    r.bitRate = par->bit_rate;
    r.timeBaseNum = st->time_base.num;
    r.timeBaseDen = st->time_base.den;
    r.frameSize = par->frame_size;
    MediaType mt;
    mt.majortype = r.mediaType ? mg::MEDIATYPE_Audio : mg::MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_CodecPackets;
    mt.fixedSizeSamples = false;
    mt.temporalCompression = true;
    mt.sampleSize = 0;
    mt.setFormat(FORMAT_CodecRecord, r, par->extradata, static_cast<size_t>(par->extradata_size));
    return mt;
}

// An output pin that hands out free-standing samples (no allocator).
class PushPin final : public mg::BasePin {
public:
    PushPin(mg::BaseFilter* f, std::string name, MediaType type, int streamIndex)
        : BasePin(f, std::move(name), mg::PinDirection::Output), type_(std::move(type)), index_(streamIndex) {}
    int streamIndex() const { return index_; }
    const MediaType& offered() const { return type_; }
    // An unconnected pin answers with an error, not S_FALSE; run() counts S_FALSE alone as a
    // refusal by the chain below.
    HRESULT deliver(mg::IMediaSample* s) { return connected_ ? connected_->Receive(s) : mg::VFW_E_NOT_CONNECTED; }
    void endOfStream() {
        if (connected_)
            connected_->EndOfStream();
    }
    void beginFlush() {
        if (connected_)
            connected_->BeginFlush();
    }
    void endFlush() {
        if (connected_)
            connected_->EndFlush();
    }
    void newSegment(RefTime start, RefTime stop) {
        if (connected_)
            connected_->NewSegment(start, stop, 1.0);
    }

protected:
    HRESULT checkMediaType(const MediaType& mt) override {
        // The codec is not compared here: whether it can be decoded is settled by the decoder in
        // checkInputType.
        return mt.majortype == type_.majortype && mt.subtype == type_.subtype ? S_OK : S_FALSE;
    }
    HRESULT getMediaType(int position, MediaType* mt) override {
        if (position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        *mt = type_;
        return S_OK;
    }

private:
    MediaType type_;
    int index_;
};

// A streaming thread that runs one job at a time. A file source takes one
// that an earlier source let go, so that a song's start makes no thread; a
// few wait for the next source, the rest end.
class StreamWorker {
public:
    static StreamWorker* take() {
        {
            std::lock_guard<std::mutex> g(idleLock());
            auto& list = idle();
            if (!list.empty()) {
                StreamWorker* w = list.back();
                list.pop_back();
                return w;
            }
        }
        return new StreamWorker;
    }
    // `w` runs no job any more.
    static void giveBack(StreamWorker* w) {
        {
            std::lock_guard<std::mutex> g(idleLock());
            // Two idle workers are kept; a third one is deleted, after the list's lock is
            // released, because its destructor joins the thread and would hold up other sources.
            if (idle().size() < kIdleWorkers) {
                idle().push_back(w);
                return;
            }
        }
        delete w;
    }

    // The job and go_ change under one lock, so a wait() called right after start() cannot return
    // before the job has run. A job still pending would be replaced, so wait for the previous one
    // first.
    void start(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> g(m_);
            job_ = std::move(job);
            go_ = true;
        }
        cv_.notify_all();
    }
    // Until the job last started has ended.
    void wait() {
        std::unique_lock<std::mutex> lk(m_);
        cv_.wait(lk, [this] { return !go_ && !busy_; });
    }

private:
    static constexpr size_t kIdleWorkers = 2;
    static std::mutex& idleLock() {
        // Allocated and never freed, as is the list below, so both outlive the destruction of
        // statics and a source released late in the program's exit can still use them.
        static auto* m = new std::mutex;
        return *m;
    }
    static std::vector<StreamWorker*>& idle() {
        static auto* list = new std::vector<StreamWorker*>;
        return *list;
    }

    StreamWorker() : thread_([this] { serve(); }) {}
    ~StreamWorker() {
        {
            std::lock_guard<std::mutex> g(m_);
            exit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void serve() {
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            // The predicate covers a job given before the thread got here, so an early
            // notification is not lost.
            cv_.wait(lk, [this] { return go_ || exit_; });
            if (exit_)
                return;
            // go_ falls and busy_ rises without letting go of the lock; in a gap between them
            // wait() would see neither and return while the job was about to begin.
            go_ = false;
            busy_ = true;
            std::function<void()> job = std::move(job_);
            // The job runs unlocked, since it can last a whole song and start(), wait() and the
            // destructor need the mutex.
            lk.unlock();
            job();
            lk.lock();
            busy_ = false;
            cv_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> job_;
    bool go_ = false;    // a job given, not yet begun
    bool busy_ = false;  // in a job
    bool exit_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

// Demuxes one file and pushes its packets down the connected pins from a worker thread. Load opens
// the file and makes the pins, Pause from the stopped state starts a run, and Stop or a seek ends
// it. The control methods hold lock_ while they wait for the run to end, so run() must never take
// lock_: the two would wait for each other for ever.
class FileSource final : public mg::BaseFilter, public mg::IFileSourceFilter, public mg::IMediaSeeking {
public:
    FileSource() : BaseFilter(classIdOf(SystemFilter::FileSource)) { quietLibraries(); }
    ~FileSource() override {
        // The order matters: the run reads both the pins and the demuxer, so it has to end before
        // the worker is handed on and before either is destroyed.
        stopThread(false);
        if (worker_)
            StreamWorker::giveBack(worker_);
        pins_.clear();
        if (fmt_)
            avformat_close_input(&fmt_);
    }

    // Each of the three bases declares these methods; forwarding them to BaseFilter gives the
    // object a single reference count whichever interface is used.
    HRESULT QueryInterface(const Guid& iid, void** out) override { return BaseFilter::QueryInterface(iid, out); }
    uint32_t AddRef() override { return BaseFilter::AddRef(); }
    uint32_t Release() override { return BaseFilter::Release(); }

    HRESULT Load(const char16_t* path, const MediaType*) override {
        if (!path)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> g(lock_);
        // A source object opens one file in its life; a further file needs a new source.
        if (fmt_)
            return mg::E_UNEXPECTED;
        path_ = path;
        const std::string narrow = plat::diskPath(path_);
        if (avformat_open_input(&fmt_, narrow.c_str(), nullptr, nullptr) < 0) {
            fmt_ = nullptr;
            return mg::VFW_E_INVALID_FILE_FORMAT;
        }
        if (avformat_find_stream_info(fmt_, nullptr) < 0)
            return mg::VFW_E_INVALID_FILE_FORMAT;
        int audio = 0, video = 0;
        for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
            AVStream* st = fmt_->streams[i];
            const auto type = st->codecpar->codec_type;
            // Cover art in a music file shows up as a video stream holding one still picture.
            // Skipping it keeps such a file from getting a video pin.
            if (st->disposition & AV_DISPOSITION_ATTACHED_PIC)
                continue;
            if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO)
                continue;
            // The numbers count each kind separately from 1: streams audio, video, audio become
            // "Audio 1", "Video 1", "Audio 2". The pin also keeps the demuxer's own index, because
            // skipped streams make the two numberings differ.
            std::string name = type == AVMEDIA_TYPE_AUDIO ? "Audio " + std::to_string(++audio)
                                                          : "Video " + std::to_string(++video);
            pins_.push_back(std::make_unique<PushPin>(this, name, packetType(st), static_cast<int>(i)));
        }
        // Rescaled from libavformat's microseconds: 3500000 for 3.5 seconds becomes 35000000. An
        // unknown duration is negative there and is stored as 0.
        duration_ = fmt_->duration > 0 ? av_rescale(fmt_->duration, mg::kUnitsPerSecond, AV_TIME_BASE) : 0;
        if (pins_.empty())
            return mg::VFW_E_INVALID_FILE_FORMAT;
        // The streaming thread is taken here (one an earlier source let go,
        // else a new one), so that playing does not wait for one to be made.
        worker_ = StreamWorker::take();
        return S_OK;
    }
    HRESULT GetCurFile(std::u16string* path, MediaType*) override {
        if (!path)
            return E_POINTER;
        *path = path_;
        return S_OK;
    }

    HRESULT Pause() override {
        std::lock_guard<std::recursive_mutex> g(lock_);
        // Read before the base class changes it. Only the step from stopped to paused starts a
        // run; pausing a running graph leaves the current run going, as a second start would
        // disturb it.
        mg::FilterState was = state_;
        HRESULT hr = BaseFilter::Pause();
        if (was == mg::FilterState::Stopped && mg::succeeded(hr))
            startThread();
        return hr;
    }
    HRESULT Stop() override {
        std::lock_guard<std::recursive_mutex> g(lock_);
        // The run ends before the filter counts as stopped, so no packet leaves a stopped source.
        stopThread(false);
        return BaseFilter::Stop();
    }

    HRESULT GetCapabilities(uint32_t* caps) override {
        if (!caps)
            return E_POINTER;
        *caps = mg::AM_SEEKING_CanSeekAbsolute | mg::AM_SEEKING_CanSeekForwards | mg::AM_SEEKING_CanSeekBackwards |
                mg::AM_SEEKING_CanGetDuration;
        return S_OK;
    }
    // Only an absolute start position has an effect; without that flag the call succeeds and
    // changes nothing, and the stop position is ignored.
    HRESULT SetPositions(RefTime* current, uint32_t flags, RefTime*, uint32_t) override {
        if (!(flags & mg::AM_SEEKING_AbsolutePositioning))
            return S_OK;
        if (!current)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> g(lock_);
        start_ = *current;
        // The demuxer itself is moved by run(), so a seek during streaming ends the run and starts
        // another. While stopped, the stored position simply waits for the next Pause.
        if (active_) {
            stopThread(true);
            startThread();
        }
        return S_OK;
    }
    // The current position given here is where the last seek put the start of the run, not how far
    // the playback has come.
    HRESULT GetPositions(RefTime* current, RefTime* stop) override {
        if (current)
            *current = start_;
        if (stop)
            *stop = duration_;
        return S_OK;
    }
    HRESULT GetDuration(RefTime* duration) override {
        if (!duration)
            return E_POINTER;
        *duration = duration_;
        return S_OK;
    }
    HRESULT SetTimeFormat(const Guid& format) override {
        return format == mg::TIME_FORMAT_MEDIA_TIME ? S_OK : mg::E_INVALIDARG;
    }

protected:
    int pinCount() override { return static_cast<int>(pins_.size()); }
    mg::BasePin* pin(int index) override { return pins_[static_cast<size_t>(index)].get(); }
    HRESULT queryOther(const Guid& iid, void** out) override {
        if (iid == mg::IID_IFileSourceFilter)
            *out = static_cast<mg::IFileSourceFilter*>(this);
        else if (iid == mg::IID_IMediaSeeking)
            *out = static_cast<mg::IMediaSeeking*>(this);
        else
            return mg::E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

private:
    // Starts a run of the streaming thread (taken when the file loaded).
    void startThread() {
        // Cleared before the job is given, since a flag left over from the last stop would end the
        // new run before its first packet.
        quit_ = false;
        worker_->start([this] { run(); });
        active_ = true;
    }
    // Ends the run of the streaming thread; `flush` first empties the chains
    // below, so that a thread waiting in a paused renderer returns.
    void stopThread(bool flush) {
        if (!active_)
            return;
        // Set before the flush: a delivery blocked below returns once the flush begins, and the
        // loop must then find the flag already up. The flush ends only after the wait, so that no
        // packet of the old run slips into the chain once it accepts samples again.
        quit_ = true;
        for (auto& p : pins_)
            p->beginFlush();
        worker_->wait();
        active_ = false;
        for (auto& p : pins_)
            p->endFlush();
        (void)flush;
    }

    // Runs on the worker thread: moves the demuxer to the start, announces the segment, then reads
    // packets and hands each to the pin of its stream until told to quit, the file ends or the
    // connected chains have all refused.
    void run() {
        // A file not read yet that starts at 0 is where it should be.
        if (start_ != 0 || read_)
            avformat_seek_file(fmt_, -1, INT64_MIN, av_rescale(start_, AV_TIME_BASE, mg::kUnitsPerSecond),
                               INT64_MAX, 0);
        read_ = true;
        for (auto& p : pins_)
            p->newSegment(start_, duration_);
        AVPacket* pkt = av_packet_alloc();
        // The connected pins whose chain turned a sample away (S_FALSE: a
        // filter below is stopped or flushing). Once every chain has, the run
        // ends: when a graph stops, its renderer stops first and the source
        // last, and the packets read in between would be decoded for nothing.
        size_t connected = 0;
        // Counted once, so pins must not be connected or disconnected during a run. With none
        // connected the count is 0 and the loop reads on to the end of the file, delivering
        // nothing.
        for (auto& p : pins_)
            connected += p->isConnected() ? 1 : 0;
        std::vector<bool> refused(pins_.size(), false);
        size_t refusedCount = 0;
        while (!quit_ && (connected == 0 || refusedCount < connected)) {
            // A read error and the end of the file are treated alike: the chains are told that the
            // stream has ended, which lets the decoders drain what they hold.
            if (av_read_frame(fmt_, pkt) < 0) {
                for (auto& p : pins_)
                    p->endOfStream();
                break;
            }
            for (size_t i = 0; i < pins_.size(); ++i) {
                auto& p = pins_[i];
                if (p->streamIndex() != pkt->stream_index || !p->isConnected())
                    continue;
                // The data is copied because the packet is unreferenced at the end of this pass,
                // while a filter below may keep the sample for longer.
                ComPtr<mg::MediaSample> s = mg::MediaSample::create(pkt->size);
                std::memcpy(s->data(), pkt->data, static_cast<size_t>(pkt->size));
                const AVRational tb = fmt_->streams[pkt->stream_index]->time_base;
                // Some containers give no presentation time for a packet; its decoding time is
                // then the nearest thing to it. With neither, the sample goes out without a time.
                int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                if (pts != AV_NOPTS_VALUE) {
                    // Times are relative to the start of the run: a packet at 5 s in a run that
                    // starts at 4 s gets 50000000 - 40000000 = 10000000. A seek may land on an
                    // earlier key frame, and packets before the start then get negative times.
                    RefTime begin = av_rescale_q(pts, tb, kUnits) - start_;
                    RefTime end = begin + (pkt->duration > 0 ? av_rescale_q(pkt->duration, tb, kUnits) : 0);
                    s->SetTime(&begin, &end);
                }
                s->SetSyncPoint((pkt->flags & AV_PKT_FLAG_KEY) != 0);
                // Each pin counts once however often it refuses: with audio and video connected, a
                // stopped video chain alone leaves refusedCount at 1 of 2, and the audio plays on.
                if (p->deliver(s.get()) == S_FALSE && !refused[i]) {
                    refused[i] = true;
                    ++refusedCount;
                }
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
    }

    std::u16string path_;
    AVFormatContext* fmt_ = nullptr;
    std::vector<std::unique_ptr<PushPin>> pins_;
    StreamWorker* worker_ = nullptr;
    bool active_ = false;  // started and not stopped since (under lock_)
    std::atomic<bool> quit_{false};
    RefTime start_ = 0;
    RefTime duration_ = 0;
    bool read_ = false;  // the demuxer has moved since the file opened
};

// ---- decoders

AVCodecContext* openDecoder(const MediaType& mt) {
    const auto* r = mt.formatAs<CodecRecord>();
    if (!r || mt.subtype != MEDIASUBTYPE_CodecPackets || mt.formattype != FORMAT_CodecRecord)
        return nullptr;
    const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(r->codecId));
    if (!codec)
        return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return nullptr;
    c->sample_rate = r->sampleRate;
    // The record carries just the number of channels, so the usual layout for that number is
    // assumed, such as 5.1 for six. With 0 the layout is left for the codec to find.
    if (r->channels > 0)
        av_channel_layout_default(&c->ch_layout, r->channels);
    c->width = r->width;
    c->height = r->height;
    c->block_align = r->blockAlign;
    c->bits_per_coded_sample = r->bitsPerCodedSample;
    c->bit_rate = r->bitRate;
    c->frame_size = r->frameSize;
    // The packets reach the decoder with times that run() has already rescaled, so it is given the
    // 100-nanosecond base, not the time base of the stream.
    c->pkt_timebase = kUnits;
    size_t extra = mt.format.size() - sizeof(CodecRecord);
    if (extra) {
        // libavcodec requires zeroed padding after the extra data, as its bit readers may read
        // past the end. The buffer must come from av_malloc's family, because the context frees
        // it.
        c->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(c->extradata, mt.format.data() + sizeof(CodecRecord), extra);
        c->extradata_size = static_cast<int>(extra);
    }
    // avcodec_free_context also sets the pointer to null, so a codec that fails to open makes the
    // function return null.
    if (avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

// What both decoders share: the codec, fed from the input samples' times.
class Decoder : public mg::TransformFilter {
public:
    Decoder(const Guid& clsid, bool audio) : TransformFilter(clsid), audio_(audio) { quietLibraries(); }
    ~Decoder() override {
        avcodec_free_context(&codec_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
    }

protected:
    HRESULT checkInputType(const MediaType& mt) override {
        const auto* r = mt.formatAs<CodecRecord>();
        if (!r || mt.subtype != MEDIASUBTYPE_CodecPackets || r->mediaType != (audio_ ? 1 : 0))
            return S_FALSE;
        // Only asks whether a decoder exists; the codec is opened in inputConnected, which can
        // still turn the connection down.
        return avcodec_find_decoder(static_cast<AVCodecID>(r->codecId)) ? S_OK : S_FALSE;
    }
    HRESULT inputConnected() override {
        // A renewed connection may bring another codec, so the old context goes first. The frame
        // and the packet carry nothing over and are kept.
        avcodec_free_context(&codec_);
        codec_ = openDecoder(inputType());
        if (!codec_)
            return mg::VFW_E_TYPE_NOT_ACCEPTED;
        if (!frame_)
            frame_ = av_frame_alloc();
        if (!packet_)
            packet_ = av_packet_alloc();
        return S_OK;
    }
    void inputDisconnected() override { avcodec_free_context(&codec_); }

    HRESULT transform(mg::IMediaSample* in) override {
        uint8_t* data = nullptr;
        in->GetPointer(&data);
        RefTime begin = 0, end = 0;
        const bool timed = in->GetTime(&begin, &end) == S_OK;
        av_packet_unref(packet_);
        if (av_new_packet(packet_, in->GetActualDataLength()) < 0)
            return mg::E_OUTOFMEMORY;
        std::memcpy(packet_->data, data, static_cast<size_t>(in->GetActualDataLength()));
        packet_->pts = timed ? begin : AV_NOPTS_VALUE;
        if (in->IsSyncPoint() == S_OK)
            packet_->flags |= AV_PKT_FLAG_KEY;
        // Skipping answers S_OK because S_FALSE would count as a refusal and could end the
        // source's run. The codec has room for the packet, since receiveFrames took out all
        // finished frames after the one before.
        if (avcodec_send_packet(codec_, packet_) < 0)
            return S_OK;  // a bad packet is skipped
        return receiveFrames();
    }
    void drain() override {
        // A null packet tells the codec that the input is over, and it then gives out the frames
        // it held back for reordering or delay. It takes no new packets after that until flush()
        // resets it.
        if (codec_ && avcodec_send_packet(codec_, nullptr) >= 0)
            receiveFrames();
    }
    void flush() override {
        if (codec_)
            avcodec_flush_buffers(codec_);
        // Without this, a frame with no timestamp after a seek would be placed where the old run
        // left off.
        next_ = AV_NOPTS_VALUE;
    }

    // S_FALSE when the chain below turned a frame away (it is stopped or
    // flushing), so that the source stops sending.
    HRESULT receiveFrames() {
        HRESULT result = S_OK;
        while (avcodec_receive_frame(codec_, frame_) >= 0) {
            // The loop goes on after a refusal, so that the codec is emptied and can accept the
            // next packet.
            if (deliverFrame(frame_) == S_FALSE)
                result = S_FALSE;
            av_frame_unref(frame_);
        }
        return result;
    }
    // What the chain below answered (S_OK when nothing went out).
    virtual HRESULT deliverFrame(AVFrame* frame) = 0;

    const bool audio_;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t next_ = AV_NOPTS_VALUE;  // 100-ns time the next frame follows on
    std::vector<uint8_t> buffer_;
};

class AudioDecoder final : public Decoder {
public:
    AudioDecoder() : Decoder(classIdOf(SystemFilter::AudioDecoder), true) {}

protected:
    mg::WaveFormatEx outputFormat() const {
        const auto* r = inputType().formatAs<CodecRecord>();
        // The opened codec's values come before those of the container, as the codec may have
        // corrected them from its extra data.
        int channels = codec_ ? codec_->ch_layout.nb_channels : r->channels;
        int rate = codec_ ? codec_->sample_rate : r->sampleRate;
        return mg::pcmFormat(static_cast<uint32_t>(rate), static_cast<uint16_t>(channels), 16);
    }
    HRESULT getOutputType(int position, MediaType* mt) override {
        if (position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        mg::WaveFormatEx wf = outputFormat();
        // With the rate or the channel count unknown no PCM type can be described, so none is
        // offered.
        if (wf.channels == 0 || wf.samplesPerSec == 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        *mt = mg::pcmMediaType(wf);
        return S_OK;
    }
    HRESULT checkOutputType(const MediaType&, const MediaType& out) override {
        const auto* wf = out.formatAs<mg::WaveFormatEx>();
        mg::WaveFormatEx want = outputFormat();
        // The decoder converts to one format only, 16-bit PCM at its own rate and channel count;
        // any other rate or layout has to be made further down the chain.
        return wf && out.subtype == mg::MEDIASUBTYPE_PCM && wf->channels == want.channels &&
                       wf->samplesPerSec == want.samplesPerSec && wf->bitsPerSample == 16
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT deliverFrame(AVFrame* frame) override {
        const mg::WaveFormatEx wf = outputFormat();
        // Opened with the first frame, because only a decoded frame shows the real sample format,
        // which is often planar float. The converter then stays for the frames that follow.
        if (!swr_) {
            AVChannelLayout out;
            av_channel_layout_default(&out, wf.channels);
            if (!swr_.open(out, AV_SAMPLE_FMT_S16, static_cast<int>(wf.samplesPerSec), frame->ch_layout,
                           static_cast<AVSampleFormat>(frame->format), frame->sample_rate))
                return S_OK;
        }
        // This is an upper bound that includes samples the converter still holds; the number
        // really written is `got`, and only that many are sent on. One output pointer suffices,
        // since packed 16-bit samples lie in a single plane.
        int room = swr_get_out_samples(swr_.get(), frame->nb_samples);
        buffer_.resize(static_cast<size_t>(room) * wf.blockAlign);
        uint8_t* out[1] = {buffer_.data()};
        int got = swr_convert(swr_.get(), out, room, const_cast<const uint8_t**>(frame->extended_data),
                              frame->nb_samples);
        if (got <= 0)
            return S_OK;
        int64_t begin = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : next_;
        if (begin == AV_NOPTS_VALUE)
            begin = 0;
        // The length follows from the samples made: 1024 of them at 44100 Hz last 1024 * 10000000
        // / 44100 = 232199 units. A next frame without a timestamp starts at this end.
        int64_t end = begin + static_cast<int64_t>(got) * mg::kUnitsPerSecond / wf.samplesPerSec;
        next_ = end;
        return deliverOutput(buffer_.data(), got * wf.blockAlign, begin, end, true);
    }

private:
    Resampler swr_;
};

class VideoDecoder final : public Decoder {
public:
    VideoDecoder() : Decoder(classIdOf(SystemFilter::VideoDecoder), false) {}

protected:
    bool pictureType(MediaType* mt) const {
        // False until size and pixel format are all known; getOutputType then offers nothing and
        // the output cannot be connected.
        if (!codec_ || codec_->width <= 0 || codec_->height <= 0 || codec_->pix_fmt == AV_PIX_FMT_NONE)
            return false;
        mg::VideoInfoHeader vih;
        vih.bmi.width = codec_->width;
        vih.bmi.height = codec_->height;
        // An alignment of 1 means rows without padding: 640 x 480 in YUV420P takes 460800 bytes.
        // deliverFrame packs its pictures the same way, so the sizes agree.
        vih.bmi.sizeImage =
            static_cast<uint32_t>(av_image_get_buffer_size(codec_->pix_fmt, codec_->width, codec_->height, 1));
        int32_t format = codec_->pix_fmt;
        mt->majortype = mg::MEDIATYPE_Video;
        mt->subtype = MEDIASUBTYPE_RawPictures;
        mt->fixedSizeSamples = true;
        mt->sampleSize = vih.bmi.sizeImage;
        // The subtype says only that these are raw pictures, so the pixel format number travels
        // behind the video header for the filter below to read.
        mt->setFormat(mg::FORMAT_VideoInfo, vih, &format, sizeof format);
        return true;
    }
    HRESULT getOutputType(int position, MediaType* mt) override {
        if (position > 0 || !pictureType(mt))
            return mg::VFW_S_NO_MORE_ITEMS;
        return S_OK;
    }
    HRESULT checkOutputType(const MediaType&, const MediaType& out) override {
        return out.majortype == mg::MEDIATYPE_Video && out.subtype == MEDIASUBTYPE_RawPictures ? S_OK : S_FALSE;
    }
    HRESULT inputConnected() override {
        HRESULT hr = Decoder::inputConnected();
        // The size and pixel format are known once the stream's first
        // picture decodes; until then what the demuxer said stands.
        if (hr == S_OK && codec_->pix_fmt == AV_PIX_FMT_NONE) {
            const auto* r = inputType().formatAs<CodecRecord>();
            codec_->pix_fmt = r->format >= 0 ? static_cast<AVPixelFormat>(r->format) : AV_PIX_FMT_YUV420P;
        }
        return hr;
    }
    HRESULT deliverFrame(AVFrame* frame) override {
        // The answer is S_OK and not S_FALSE, so that a picture dropped for its size does not look
        // like a stopped chain to the source.
        if (frame->width != codec_->width || frame->height != codec_->height || frame->format != codec_->pix_fmt)
            return S_OK;  // the connected size is what the chain below expects
        int bytes =
            av_image_get_buffer_size(static_cast<AVPixelFormat>(frame->format), frame->width, frame->height, 1);
        if (bytes <= 0)
            return S_OK;
        buffer_.resize(static_cast<size_t>(bytes));
        // The decoder's rows may be padded to a wider line size; the copy leaves the padding out
        // and lays the planes one after another.
        av_image_copy_to_buffer(buffer_.data(), bytes, frame->data, frame->linesize,
                                static_cast<AVPixelFormat>(frame->format), frame->width, frame->height, 1);
        int64_t begin = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : next_;
        if (begin == AV_NOPTS_VALUE)
            begin = 0;
        // A frame of unknown duration counts as 400000 units, 40 ms or 25 pictures a second. The
        // guess also sets next_, where a following frame without a timestamp is placed.
        int64_t end = begin + (frame->pkt_duration > 0 ? frame->pkt_duration : 400000);
        next_ = end;
        return deliverOutput(buffer_.data(), bytes, begin, end, true);
    }
};

}  // namespace

// Like the two functions below, hands the caller one reference, which the caller must give back
// with Release. The source is still empty and has no pins until Load succeeds.
HRESULT createFileSource(mg::IBaseFilter** out) {
    *out = new FileSource;
    (*out)->AddRef();
    return S_OK;
}

HRESULT createAudioDecoder(mg::IBaseFilter** out) {
    *out = new AudioDecoder;
    (*out)->AddRef();
    return S_OK;
}

HRESULT createVideoDecoder(mg::IBaseFilter** out) {
    *out = new VideoDecoder;
    (*out)->AddRef();
    return S_OK;
}

}  // namespace player
