/*
 * Demuxes and decodes on one thread that takes requests from a queue and reports through the
 * callback. The control calls only set fields and post; opening reads the raw ASF header, opens
 * libavformat on a path or over the in-memory stream, and makes one decoder per audio stream. A
 * start seeks, then reads, decodes and converts packet by packet until the data ends, another
 * request is posted or the interrupt flag is set. The facts about the file may be read only after
 * Opened has been reported, since the thread fills them without a lock.
 */
#include "MediaReader.h"

#include "AsfHeader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <atomic>
#include <cstdio>

namespace feedsrc {

namespace {

constexpr int kAvioBufferBytes = 32768;
// A header that claims more than this (1 MiB) is not read whole; the parsers then get only its
// first 24 bytes.
constexpr size_t kMaxHeaderBytes = 1 << 20;

enum class Command { Open, Start, Stop, Close, Quit };

// One audio output. A null codec means no decoder could be opened; channels and rate are filled in
// all the same, so the output's media type can still be told.
struct Decoder {
    int streamIndex = -1;  // in the demuxer
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    int channels = 0;
    int rate = 0;
    bool selected = true;
    ~Decoder() {
        avcodec_free_context(&codec);
        swr_free(&swr);
    }
};

}  // namespace

struct MediaReader::Impl {
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    struct Request {
        Command command;
        RefTime time;
    };
    std::deque<Request> requests;
    // Set by the control calls and cleared at the start of a delivery; atomic because the reader's
    // thread polls it without taking the mutex.
    std::atomic<bool> interrupted{false};

    // Set by open (on the thread), read by the control calls once Opened came.
    ReaderCallback* callback = nullptr;
    std::string path;
    mg::ComPtr<CStream> stream;
    AVFormatContext* fmt = nullptr;
    AVIOContext* avio = nullptr;
    std::vector<std::unique_ptr<Decoder>> outputs;
    std::vector<ReaderStream> streams;
    ReaderHeader head;
    bool opened = false;
    bool manual = false;
    std::vector<uint8_t> pcm;

    Impl() {
        // Started in the constructor's body, not in an initialiser: run() uses the mutex, the
        // queue and other members declared after the thread, and by now they are all built.
        thread = std::thread([this] { run(); });
    }
    ~Impl() {
        // Quit waits its turn behind earlier requests, but being queued it also ends a running
        // delivery. The file is closed after the join, when no other thread can be using the
        // demuxer.
        post(Command::Quit);
        thread.join();
        closeFile();
    }

    void post(Command c, RefTime t = 0) {
        {
            std::lock_guard<std::mutex> g(m);
            requests.push_back({c, t});
        }
        cv.notify_all();
    }

    // Polled between packets, so that any posted request, even another Start, ends the delivery
    // under way.
    bool pending() {
        std::lock_guard<std::mutex> g(m);
        return !requests.empty();
    }

    void run() {
        for (;;) {
            Request r;
            {
                // The lock covers only taking the request. It is free while the command runs, so
                // post() never waits for an open or a whole delivery.
                std::unique_lock<std::mutex> lk(m);
                cv.wait(lk, [this] { return !requests.empty(); });
                r = requests.front();
                requests.pop_front();
            }
            switch (r.command) {
                case Command::Open: report(ReaderStatus::Opened, openFile()); break;
                case Command::Start: deliver(r.time); break;
                case Command::Stop: report(ReaderStatus::Stopped, mg::S_OK); break;
                case Command::Close:
                    closeFile();
                    report(ReaderStatus::Closed, mg::S_OK);
                    break;
                case Command::Quit: return;
            }
        }
    }

    void report(ReaderStatus s, HRESULT hr) {
        if (callback)
            callback->onStatus(s, hr);
    }

    static int readPacket(void* opaque, uint8_t* buf, int size) {
        auto* s = static_cast<CStream*>(opaque);
        uint64_t got = 0;
        s->Read(buf, static_cast<uint64_t>(size), &got);
        // libavformat wants AVERROR_EOF, not 0, when there is no more data. It then remembers the
        // end, which is why deliver() clears eof_reached before it reads again.
        return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
    }

    static int64_t seekPacket(void* opaque, int64_t offset, int whence) {
        auto* s = static_cast<CStream*>(opaque);
        // The size is told only once the stream is finished; until then -1 tells the demuxer that
        // it is unknown, so it does not take the present length for the final one.
        if (whence & AVSEEK_SIZE)
            return s->finished() ? static_cast<int64_t>(s->dataLength()) : -1;
        SeekOrigin origin = SeekOrigin::Set;
        // AVSEEK_FORCE may be combined with the origin and has to be masked off before the
        // comparison.
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET: origin = SeekOrigin::Set; break;
            case SEEK_CUR: origin = SeekOrigin::Current; break;
            case SEEK_END: origin = SeekOrigin::End; break;
            default: return -1;
        }
        uint64_t pos = 0;
        return s->Seek(offset, origin, &pos) == mg::S_OK ? static_cast<int64_t>(pos) : -1;
    }

    // The raw header, read before the demuxer opens: the stream languages and
    // the file's duration (known even while the file is still arriving).
    std::vector<uint8_t> rawHeader() {
        // These first 24 bytes are enough for asfHeaderSize() to tell how long the whole header
        // is.
        std::vector<uint8_t> h(24);
        size_t got = 0;
        if (stream) {
            uint64_t n = 0;
            stream->Read(h.data(), h.size(), &n);
            got = static_cast<size_t>(n);
        } else if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            got = std::fread(h.data(), 1, h.size(), f);
            uint64_t size = asfHeaderSize(h.data(), got);
            // The second read goes behind the bytes already there: for a header of 5000 bytes the
            // vector grows to 5000 and 4976 more are read at offset 24.
            if (size > h.size() && size <= kMaxHeaderBytes) {
                h.resize(static_cast<size_t>(size));
                got += std::fread(h.data() + got, 1, h.size() - got, f);
            }
            std::fclose(f);
            h.resize(got);
            return h;
        }
        uint64_t size = asfHeaderSize(h.data(), got);
        if (stream && size > h.size() && size <= kMaxHeaderBytes) {
            h.resize(static_cast<size_t>(size));
            uint64_t n = 0;
            stream->Read(h.data() + got, h.size() - got, &n);
            got += static_cast<size_t>(n);
        }
        // The demuxer opens on this same stream and has to find the header again from byte 0.
        if (stream)
            stream->rewind();
        // Cut to what was really read, so that the parsers do not take the zero fill behind a
        // short read for header data.
        h.resize(got);
        return h;
    }

    // Runs on the reader's thread. A failure leaves opened false and may leave the demuxer or its
    // I/O context behind; closeFile() frees both.
    HRESULT openFile() {
        const std::vector<uint8_t> raw = rawHeader();
        const auto languages = asfStreamLanguages(raw.data(), raw.size());
        AsfFileProperties props;
        const bool haveProps = asfFileProperties(raw.data(), raw.size(), &props);
        fmt = avformat_alloc_context();
        if (!fmt)
            return mg::E_OUTOFMEMORY;
        const AVInputFormat* format = nullptr;
        if (stream) {
            // The buffer must come from av_malloc, because libavformat may free it and put another
            // in its place. If no context could be made, the buffer still belongs to this
            // function.
            auto* buffer = static_cast<uint8_t*>(av_malloc(kAvioBufferBytes));
            avio =
                avio_alloc_context(buffer, kAvioBufferBytes, 0, stream.get(), &readPacket, nullptr, &seekPacket);
            if (!avio) {
                av_free(buffer);
                return mg::E_OUTOFMEMORY;
            }
            fmt->pb = avio;
            // Container payloads are taken as ASF without probing; a file opened by name has a
            // null format and is probed.
            format = av_find_input_format("asf");
        }
        if (avformat_open_input(&fmt, stream ? "" : path.c_str(), format, nullptr) < 0) {
            fmt = nullptr;  // freed by the failed open
            return mg::E_FAIL;
        }
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            return mg::E_FAIL;
        head = ReaderHeader();
        head.duration = fmt->duration > 0 ? av_rescale(fmt->duration, mg::kUnitsPerSecond, AV_TIME_BASE) : 0;
        head.seekable = head.duration > 0 && fmt->pb && (fmt->pb->seekable & AVIO_SEEKABLE_NORMAL);
        head.broadcast = head.duration <= 0;
        // The header's own properties replace the demuxer's estimate, which depends on how much of
        // the file is there.
        if (haveProps) {
            head.duration = props.playDuration;
            head.broadcast = props.broadcast;
            head.seekable = props.seekable;
        }
        streams.clear();
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            AVStream* st = fmt->streams[i];
            const AVCodecParameters* par = st->codecpar;
            ReaderStream rs;
            rs.audio = par->codec_type == AVMEDIA_TYPE_AUDIO;
            head.hasAudio |= rs.audio;
            head.hasVideo |=
                par->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
            head.hasImage |= (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
            // ASF numbers its streams; other demuxers are taken in order.
            uint16_t number = static_cast<uint16_t>(st->id > 0 && st->id < 128 ? st->id : i + 1);
            // A stream without an entry keeps an empty language but is still listed, so the list
            // stays in step with the demuxer's streams.
            auto it = languages.find(number);
            if (it != languages.end())
                rs.language = it->second;
            streams.push_back(rs);
            if (rs.audio)
                addDecoder(static_cast<int>(i));
        }
        opened = true;
        return mg::S_OK;
    }

    // Adds an output even when its decoder cannot be opened. Leaving it out would shift the
    // numbers of the audio streams behind it, and stream k + 1 would no longer be output k.
    void addDecoder(int index) {
        auto d = std::make_unique<Decoder>();
        d->streamIndex = index;
        const AVCodecParameters* par = fmt->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (codec && (d->codec = avcodec_alloc_context3(codec)) != nullptr &&
            avcodec_parameters_to_context(d->codec, par) >= 0 && avcodec_open2(d->codec, codec, nullptr) >= 0) {
            d->channels = d->codec->ch_layout.nb_channels;
            d->rate = d->codec->sample_rate;
        } else {
            // Also frees a context that was allocated but failed to open; the null pointer is what
            // deliver() later reports as a missing codec.
            avcodec_free_context(&d->codec);
            d->channels = par->ch_layout.nb_channels;
            d->rate = par->sample_rate;
        }
        outputs.push_back(std::move(d));
    }

    // Frees in order of use: the decoders, the demuxer, the I/O context it reads through, and last
    // the stream, to which that context holds only a plain pointer. Closing the demuxer does not
    // free an I/O context supplied by the caller, and the buffer is taken from the context because
    // it may have been replaced. Does no harm when nothing is open.
    void closeFile() {
        outputs.clear();
        if (fmt)
            avformat_close_input(&fmt);
        if (avio) {
            av_freep(&avio->buffer);
            avio_context_free(&avio);
        }
        opened = false;
        stream.reset();
    }

    bool convert(Decoder& d, AVFrame* frame) {
        // Built from the first frame's format and layout and kept until the next start. It changes
        // the sample format to interleaved 16-bit at the output's own rate and channel count.
        if (!d.swr) {
            AVChannelLayout out;
            av_channel_layout_default(&out, d.channels);
            if (swr_alloc_set_opts2(&d.swr, &out, AV_SAMPLE_FMT_S16, d.rate, &frame->ch_layout,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(d.swr) < 0)
                return false;
        }
        // An upper bound that includes samples held back in the resampler; the buffer is cut to
        // the true count afterwards. For example, 1024 stereo samples make 1024 * 2 * 2 = 4096
        // bytes.
        int room = swr_get_out_samples(d.swr, frame->nb_samples);
        pcm.resize(static_cast<size_t>(room) * d.channels * 2);
        uint8_t* out[1] = {pcm.data()};
        int got =
            swr_convert(d.swr, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0)
            return false;
        pcm.resize(static_cast<size_t>(got) * d.channels * 2);
        return true;
    }

    void decodeAndHand(uint32_t output, Decoder& d, AVPacket* packet, AVFrame* frame) {
        // A null packet puts the decoder into draining, so that the loop below gets the frames it
        // still holds. One packet may give no frame or several.
        if (!d.codec || avcodec_send_packet(d.codec, packet) < 0)
            return;
        while (avcodec_receive_frame(d.codec, frame) >= 0) {
            RefTime time = 0;
            // Stream ticks become units of 100 ns: with a time base of 1/1000, a pts of 2500 gives
            // 25000000, which is 2.5 seconds. A frame without a pts is handed on with time 0.
            if (frame->pts != AV_NOPTS_VALUE)
                time = av_rescale_q(frame->pts, fmt->streams[d.streamIndex]->time_base, AVRational{1, 10000000});
            if (convert(d, frame) && !pcm.empty() && callback)
                callback->onSample(output, pcm.data(), pcm.size(), time);
            av_frame_unref(frame);
        }
    }

    void deliver(RefTime start) {
        // Clears an interrupt meant for an earlier delivery. A stop() or close() made just before
        // this line is not lost, because its queued request makes pending() true.
        interrupted = false;
        if (!opened) {
            report(ReaderStatus::Started, mg::E_UNEXPECTED);
            return;
        }
        bool missing = false;
        for (auto& d : outputs) {
            if (d->selected && !d->codec)
                missing = true;
            // Flushing lets a decoder that was drained at the last end accept packets again.
            // Dropping the resampler discards samples left over from the old position.
            if (d->codec)
                avcodec_flush_buffers(d->codec);
            swr_free(&d->swr);
        }
        if (fmt->pb)
            avio_seek(fmt->pb, 0, SEEK_CUR);  // clears an end the stream's close gave
        if (fmt->pb)
            fmt->pb->eof_reached = 0;
        // Stream -1 means the target is in AV_TIME_BASE units: 10 seconds is 10000000. The open
        // range on both sides lets the demuxer choose the nearest point it can seek to.
        avformat_seek_file(fmt, -1, INT64_MIN, av_rescale(start, AV_TIME_BASE, mg::kUnitsPerSecond), INT64_MAX, 0);
        // Reported before any sample, as the receiver resets its end flag on it.
        report(ReaderStatus::Started, mg::S_OK);
        if (missing)
            report(ReaderStatus::MissingCodec, mg::S_OK);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool ended = false;
        while (!pending() && !interrupted) {
            int r = av_read_frame(fmt, packet);
            // Any negative answer counts as the end, a read error as well as the true end of the
            // data.
            if (r < 0) {
                ended = true;
                break;
            }
            for (uint32_t k = 0; k < outputs.size(); ++k)
                if (outputs[k]->streamIndex == packet->stream_index && outputs[k]->selected)
                    decodeAndHand(k, *outputs[k], packet, frame);
            av_packet_unref(packet);
        }
        // Only a delivery that ran to its end is drained. Eof follows the drained frames, so the
        // receiver has been given every sample by the time it hears of it.
        if (ended && !pending() && !interrupted) {
            for (uint32_t k = 0; k < outputs.size(); ++k)
                if (outputs[k]->selected)
                    decodeAndHand(k, *outputs[k], nullptr, frame);
            report(ReaderStatus::Eof, mg::S_OK);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

MediaReader::MediaReader() : impl_(std::make_unique<Impl>()) {
    // The libraries' own messages would go to stderr for every file.
    av_log_set_level(AV_LOG_QUIET);
}
MediaReader::~MediaReader() = default;

// The fields are set before the request is posted, and the queue's mutex makes them visible to the
// reader's thread. S_OK says only that the request is queued; the outcome comes with Opened.
HRESULT MediaReader::open(const std::string& path, ReaderCallback* callback) {
    impl_->callback = callback;
    impl_->path = path;
    impl_->stream.reset();
    impl_->post(Command::Open);
    return mg::S_OK;
}

HRESULT MediaReader::openStream(CStream* stream, ReaderCallback* callback) {
    if (!stream)
        return mg::E_POINTER;
    impl_->callback = callback;
    impl_->path.clear();
    impl_->stream = stream;
    impl_->post(Command::Open);
    return mg::S_OK;
}

HRESULT MediaReader::close() {
    // Set before posting, so that a running delivery stops at the next packet and the thread gets
    // to the request.
    impl_->interrupted = true;
    impl_->post(Command::Close);
    return mg::S_OK;
}

HRESULT MediaReader::start(RefTime start) {
    impl_->post(Command::Start, start);
    return mg::S_OK;
}

HRESULT MediaReader::stop() {
    impl_->interrupted = true;
    impl_->post(Command::Stop);
    return mg::S_OK;
}

void MediaReader::interrupt() { impl_->interrupted = true; }

HRESULT MediaReader::header(ReaderHeader* out) {
    if (!out)
        return mg::E_POINTER;
    if (!impl_->opened)
        return mg::E_UNEXPECTED;
    *out = impl_->head;
    return mg::S_OK;
}

uint32_t MediaReader::outputCount() { return impl_->opened ? static_cast<uint32_t>(impl_->outputs.size()) : 0; }

HRESULT MediaReader::outputMediaType(uint32_t output, mg::MediaType* type) {
    if (!type)
        return mg::E_POINTER;
    if (!impl_->opened || output >= impl_->outputs.size())
        return mg::E_INVALIDARG;
    const Decoder& d = *impl_->outputs[output];
    // Without a channel count and a rate no PCM format can be built. The type is 16-bit whatever
    // the codec decodes to, matching what convert() produces.
    if (d.channels <= 0 || d.rate <= 0)
        return mg::E_FAIL;
    *type = mg::pcmMediaType(mg::pcmFormat(static_cast<uint32_t>(d.rate), static_cast<uint16_t>(d.channels), 16));
    return mg::S_OK;
}

std::vector<ReaderStream> MediaReader::profile() {
    return impl_->opened ? impl_->streams : std::vector<ReaderStream>();
}

HRESULT MediaReader::setManualStreamSelection(bool manual) {
    if (!impl_->opened)
        return mg::E_UNEXPECTED;
    impl_->manual = manual;
    return mg::S_OK;
}

HRESULT MediaReader::setStreamSelected(uint16_t streamNumber, bool selected) {
    if (!impl_->opened)
        return mg::E_UNEXPECTED;
    // Stream numbers start at 1, so stream 2 is outputs[1] and 0 is refused. Packets of an
    // unselected stream are still read, then dropped undecoded.
    if (streamNumber == 0 || streamNumber > impl_->outputs.size())
        return mg::E_INVALIDARG;
    impl_->outputs[streamNumber - 1]->selected = selected;
    return mg::S_OK;
}

}  // namespace feedsrc
