/*
 * Produces complete song files in memory and can write them to disk. makeAsf gets PCM for each
 * stream, encodes the streams in turn, muxes them through FFmpeg into a byte buffer and then
 * replaces the language tags in the finished header. wrap surrounds that payload with the
 * fixed-size fields of the chosen form, and writeFile stores the result. Failure shows as an empty
 * vector or false, so a caller checks makeAsf's result before wrapping it, as wrap frames an empty
 * payload too.
 */
#include "VskWriter.h"

#include "AsfHeader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mkvsk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A growable file in memory for the muxer's output. It must support seeking, because a muxer may
// return to its header once the final sizes are known.
struct MemoryOut {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    static int write(void* opaque, uint8_t* buf, int size) {
        auto* m = static_cast<MemoryOut*>(opaque);
        // Grows only when the write passes the end, so rewriting header bytes leaves the size
        // unchanged. A gap left by seeking past the end is filled with zeros.
        if (m->pos + static_cast<size_t>(size) > m->bytes.size())
            m->bytes.resize(m->pos + static_cast<size_t>(size));
        std::memcpy(m->bytes.data() + m->pos, buf, static_cast<size_t>(size));
        m->pos += static_cast<size_t>(size);
        return size;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* m = static_cast<MemoryOut*>(opaque);
        // A size query, not a move: the position must stay where it is.
        if (whence & AVSEEK_SIZE)
            return static_cast<int64_t>(m->bytes.size());
        // The mask drops FFmpeg's extra flag bits and leaves the plain SEEK_ value.
        int64_t base = (whence & 3) == SEEK_CUR   ? static_cast<int64_t>(m->pos)
                       : (whence & 3) == SEEK_END ? static_cast<int64_t>(m->bytes.size())
                                                  : 0;
        if (base + offset < 0)
            return -1;
        m->pos = static_cast<size_t>(base + offset);
        return static_cast<int64_t>(m->pos);
    }
};

// Interleaved 16-bit PCM of one stream at the song's rate and channels.
bool loadSamples(const StreamSource& src, const SongSpec& spec, std::vector<int16_t>* out, std::string* error) {
    if (!src.samples.empty()) {
        *out = src.samples;
        return true;
    }
    if (src.wavPath.empty()) {
        // The tone's length is cut to whole frames: 2 seconds at 44100 Hz give 88200 frames, or
        // 176400 samples in stereo.
        const size_t frames = static_cast<size_t>(spec.seconds * spec.sampleRate);
        out->resize(frames * static_cast<size_t>(spec.channels));
        for (size_t i = 0; i < frames; ++i) {
            // Amplitude 0.5 peaks at about 16384. It must not exceed 1, or the value no longer
            // fits 16 bits.
            double v = src.amplitude * std::sin(2 * kPi * src.toneHz * static_cast<double>(i) / spec.sampleRate);
            for (int c = 0; c < spec.channels; ++c)
                (*out)[i * static_cast<size_t>(spec.channels) + static_cast<size_t>(c)] =
                    static_cast<int16_t>(std::lround(v * 32767));
        }
        return true;
    }
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, src.wavPath.c_str(), nullptr, nullptr) < 0) {
        *error = src.wavPath + ": cannot be opened";
        return false;
    }
    // Becomes true only after the demuxer, decoder and resampler are all ready, so the loops below
    // can rely on all three. Every path from here runs through the common release at the end.
    bool ok = false;
    AVCodecContext* dec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int index = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0 &&
        (index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)) >= 0) {
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (dec && avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar) >= 0 &&
            avcodec_open2(dec, codec, nullptr) >= 0) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, spec.channels);
            // One converter handles sample format, rate and channel count together, so a WAV need
            // not match the song.
            if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, spec.sampleRate, &dec->ch_layout,
                                    dec->sample_fmt, dec->sample_rate, 0, nullptr) >= 0 &&
                swr_init(swr) >= 0)
                ok = true;
        }
    }
    // Appends to the output, which therefore has to arrive empty. The buffer is first enlarged to
    // the resampler's upper bound, then cut to what was really delivered; a null frame asks for
    // the samples it still holds back.
    auto drain = [&](AVFrame* f) {
        int room = swr_get_out_samples(swr, f ? f->nb_samples : 0);
        size_t at = out->size();
        out->resize(at + static_cast<size_t>(room) * static_cast<size_t>(spec.channels));
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out->data() + at)};
        int got = swr_convert(swr, dst, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                              f ? f->nb_samples : 0);
        out->resize(at + static_cast<size_t>(got > 0 ? got : 0) * static_cast<size_t>(spec.channels));
    };
    while (ok && av_read_frame(fmt, pkt) >= 0) {
        // Packets of other streams are dropped, but they still have to be released below.
        if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) >= 0)
            while (avcodec_receive_frame(dec, frame) >= 0)
                drain(frame);
        av_packet_unref(pkt);
    }
    if (ok) {
        // A null packet tells the decoder that the input has ended. Its last frames go through the
        // resampler before that is emptied in turn; the other order would lose the end of the
        // sound.
        avcodec_send_packet(dec, nullptr);
        while (avcodec_receive_frame(dec, frame) >= 0)
            drain(frame);
        drain(nullptr);
    }
    if (!ok)
        *error = src.wavPath + ": no audio the decoders know";
    // These calls accept null pointers, so they also suit a setup that stopped halfway.
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return ok;
}

// One stream's encoder, its PCM and how far it has been read. The stream belongs to the format
// context, so the destructor frees the codec context alone.
struct Encoder {
    AVCodecContext* ctx = nullptr;
    AVStream* st = nullptr;
    std::vector<int16_t> pcm;
    size_t next = 0;  // frame
    int64_t pts = 0;
    ~Encoder() { avcodec_free_context(&ctx); }
};

bool writePackets(AVFormatContext* out, Encoder& e, AVPacket* pkt) {
    // A negative result is the normal end here: the encoder wants more input or has been emptied.
    // Only a failed write is reported as false.
    while (avcodec_receive_packet(e.ctx, pkt) >= 0) {
        pkt->stream_index = e.st->index;
        // The encoder counts in samples, while the muxer may have chosen another unit when the
        // header was written: in milliseconds, 44100 at 44100 Hz becomes 1000.
        av_packet_rescale_ts(pkt, e.ctx->time_base, e.st->time_base);
        if (av_interleaved_write_frame(out, pkt) < 0)
            return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> makeAsf(const SongSpec& spec, std::string* error) {
    // Stands in for a null error pointer, so the code below can write messages without testing it.
    std::string ignored;
    if (!error)
        error = &ignored;
    if (spec.streams.empty() || spec.streams.size() > 3) {
        *error = "one to three streams";
        return {};
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    const AVOutputFormat* asf = av_guess_format("asf", nullptr, nullptr);
    if (!codec || !asf) {
        *error = "no WMA encoder or ASF muxer";
        return {};
    }
    MemoryOut mem;
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, asf, nullptr, nullptr);
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(32768));
    // From here the buffer belongs to the I/O context, which may replace it. That is why the
    // release below frees io->buffer and not ioBuffer.
    AVIOContext* io = avio_alloc_context(ioBuffer, 32768, 1, &mem, nullptr, &MemoryOut::write, &MemoryOut::seek);
    out->pb = io;
    std::vector<std::unique_ptr<Encoder>> encoders;
    bool ok = true;
    for (const StreamSource& src : spec.streams) {
        auto e = std::make_unique<Encoder>();
        if (!loadSamples(src, spec, &e->pcm, error)) {
            ok = false;
            break;
        }
        e->ctx = avcodec_alloc_context3(codec);
        e->ctx->sample_rate = spec.sampleRate;
        av_channel_layout_default(&e->ctx->ch_layout, spec.channels);
        e->ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
        e->ctx->bit_rate = spec.bitRate;
        e->ctx->time_base = AVRational{1, spec.sampleRate};
        // The encoder must be open before its parameters are copied to the stream, since opening
        // fills in the extra data and the frame size.
        if (avcodec_open2(e->ctx, codec, nullptr) < 0) {
            *error = "the WMA encoder refused the format";
            ok = false;
            break;
        }
        e->st = avformat_new_stream(out, nullptr);
        avcodec_parameters_from_context(e->st->codecpar, e->ctx);
        e->st->time_base = e->ctx->time_base;
        // The muxer keeps two-letter codes only; the whole tag is put into the
        // header afterwards.
        if (src.language.size() >= 2)
            av_dict_set(&e->st->metadata, "language", src.language.substr(0, 2).c_str(), 0);
        encoders.push_back(std::move(e));
    }
    // Comes after all streams have been added, because the header describes each of them.
    if (ok && avformat_write_header(out, nullptr) < 0) {
        *error = "the ASF muxer refused the streams";
        ok = false;
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Frame by frame, the streams in turn, so that the payload interleaves.
    for (bool more = ok; more && ok;) {
        more = false;
        for (auto& e : encoders) {
            const size_t frames = e->pcm.size() / static_cast<size_t>(spec.channels);
            if (e->next >= frames)
                continue;
            more = true;
            // The encoder expects frames of this fixed size, so the last one is padded with
            // silence: with 2048 per frame, 88200 frames leave 136 real samples and 1912 zeros.
            const int n = e->ctx->frame_size;
            frame->nb_samples = n;
            frame->format = e->ctx->sample_fmt;
            av_channel_layout_copy(&frame->ch_layout, &e->ctx->ch_layout);
            frame->sample_rate = spec.sampleRate;
            // A new buffer for each frame, because the encoder may still hold a reference to the
            // previous one.
            if (av_frame_get_buffer(frame, 0) < 0) {
                ok = false;
                break;
            }
            for (int c = 0; c < spec.channels; ++c) {
                auto* dst = reinterpret_cast<float*>(frame->extended_data[c]);
                for (int i = 0; i < n; ++i) {
                    size_t f = e->next + static_cast<size_t>(i);
                    dst[i] = f < frames ? e->pcm[f * static_cast<size_t>(spec.channels) + static_cast<size_t>(c)] /
                                              32768.0f
                                        : 0.0f;
                }
            }
            // Counted in samples per channel, matching the encoder's time base of one over the
            // sample rate.
            frame->pts = e->pts;
            e->pts += n;
            e->next += static_cast<size_t>(n);
            if (avcodec_send_frame(e->ctx, frame) < 0 || !writePackets(out, *e, pkt))
                ok = false;
            av_frame_unref(frame);
        }
    }
    // A null frame makes each encoder release the packets it still holds; this must happen before
    // the trailer is written.
    for (auto& e : encoders)
        if (ok && (avcodec_send_frame(e->ctx, nullptr) < 0 || !writePackets(out, *e, pkt)))
            ok = false;
    if (ok && av_write_trailer(out) < 0)
        ok = false;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    encoders.clear();
    // Pushes the last buffered bytes into mem while the I/O context still exists. The encoders go
    // first, and the context is detached from the muxer before that is freed.
    avio_flush(io);
    av_freep(&io->buffer);
    avio_context_free(&io);
    out->pb = nullptr;
    avformat_free_context(out);
    if (!ok) {
        // A more specific message from an earlier step is kept, so the string should be empty when
        // passed in.
        if (error->empty())
            *error = "encoding failed";
        return {};
    }
    // The whole language tags into the header.
    bool anyLanguage = false;
    std::vector<std::u16string> languages;
    for (const StreamSource& s : spec.streams) {
        // Streams without a tag get an empty entry, so that positions match the stream order.
        // Widening byte by byte suits ASCII tags.
        languages.emplace_back(s.language.begin(), s.language.end());
        anyLanguage |= !s.language.empty();
    }
    const uint64_t headerSize = feedsrc::asfHeaderSize(mem.bytes.data(), mem.bytes.size());
    if (anyLanguage && headerSize > 0 && headerSize <= mem.bytes.size()) {
        // Works on a copy, as the new tags may change the header's length; the rest of the file is
        // appended behind it. If the tags cannot be set, the muxer's output is returned as it was.
        std::vector<uint8_t> header(mem.bytes.begin(),
                                    mem.bytes.begin() + static_cast<std::ptrdiff_t>(headerSize));
        if (feedsrc::asfSetStreamLanguages(header, languages)) {
            header.insert(header.end(), mem.bytes.begin() + static_cast<std::ptrdiff_t>(headerSize),
                          mem.bytes.end());
            mem.bytes.swap(header);
        }
    }
    return mem.bytes;
}

namespace {

// Writes UTF-16 units low byte first, so Q becomes 51 00 in hex. Longer text is cut, and shorter
// text leaves the remaining bytes untouched; the caller provides room for 2 * units bytes and
// zeros them.
void putText(std::vector<uint8_t>& out, size_t at, const std::u16string& text, size_t units) {
    for (size_t i = 0; i < units && i < text.size(); ++i) {
        out[at + 2 * i] = static_cast<uint8_t>(text[i]);
        out[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

}  // namespace

// The fields follow one another without gaps: 4, 8, 8 and 32 units of two bytes make the 104
// bytes. Text that fills its field has no terminating zero.
std::vector<uint8_t> formBHeader(const SongSpec& spec, const std::string& lengthText) {
    std::vector<uint8_t> h(104, 0);
    putText(h, 0, u"Qorv", 4);
    putText(h, 8, spec.version, 8);
    putText(h, 24, spec.label, 8);
    putText(h, 40, std::u16string(lengthText.begin(), lengthText.end()), 32);
    return h;
}

std::vector<uint8_t> wrap(const std::vector<uint8_t>& asf, const SongSpec& spec) {
    std::vector<uint8_t> out;
    if (spec.form == Form::Asf)
        return asf;
    if (spec.form == Form::A) {
        // The mark fills the first 8 of these 16 bytes and the rest stay zero. This form puts the
        // label behind the payload and adds 32 bytes in all.
        out.assign(16, 0);
        putText(out, 0, u"Qorv", 4);
        out.insert(out.end(), asf.begin(), asf.end());
        std::vector<uint8_t> trailer(16, 0);
        putText(trailer, 0, spec.label.empty() ? std::u16string(u"Lumeno") : spec.label, 8);
        out.insert(out.end(), trailer.begin(), trailer.end());
        return out;
    }
    // The payload length is stored as decimal text, so 50000 bytes become the five characters
    // 50000. With the 16 closing zeros, this form adds 120 bytes.
    out = formBHeader(spec, std::to_string(asf.size()));
    out.insert(out.end(), asf.begin(), asf.end());
    out.insert(out.end(), 16, 0);
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only here. The file is
    // closed after a failed write as well.
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok && error)
        *error = path + ": cannot be written";
    return ok;
}

}  // namespace mkvsk
