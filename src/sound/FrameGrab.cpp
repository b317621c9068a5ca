/*
 * Turns picture bytes into a scaled JPEG, and a raw BGR video frame into a bitmap file, using
 * FFmpeg and TurboJPEG loaded at run time. For a thumbnail the steps are read, decode and scale to
 * packed RGB, encode, write; for a video frame they are scale, build the bitmap, write. Decoding,
 * encoding and scaling share one table of library functions and return false when it could not be
 * loaded. Output vectors belong to the caller, and their contents count only after a true result.
 */
#include "FrameGrab.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}
#include <sys/stat.h>
#include <turbojpeg.h>

#include "platform/SystemLibrary.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sonmod {

namespace {

// The functions of FFmpeg and libjpeg-turbo the converter calls, with the
// library of each. They are opened at the first picture converted, not when
// the program starts: FFmpeg's libraries and what they load in turn would
// otherwise stand between every start of the program and its first window.
// clang-format off
#define SONMOD_PICTURE_CALLS(X) \
    X(util, av_log_set_level) \
    X(util, av_malloc) \
    X(util, av_free) \
    X(util, av_freep) \
    X(util, av_frame_alloc) \
    X(util, av_frame_free) \
    X(codec, avcodec_find_decoder) \
    X(codec, avcodec_alloc_context3) \
    X(codec, avcodec_parameters_to_context) \
    X(codec, avcodec_open2) \
    X(codec, avcodec_free_context) \
    X(codec, av_packet_alloc) \
    X(codec, av_packet_free) \
    X(codec, av_packet_unref) \
    X(codec, avcodec_send_packet) \
    X(codec, avcodec_receive_frame) \
    X(format, av_probe_input_format) \
    X(format, avio_alloc_context) \
    X(format, avio_context_free) \
    X(format, avformat_alloc_context) \
    X(format, avformat_open_input) \
    X(format, avformat_find_stream_info) \
    X(format, av_find_best_stream) \
    X(format, av_read_frame) \
    X(format, avformat_close_input) \
    X(scale, sws_getContext) \
    X(scale, sws_scale) \
    X(scale, sws_freeContext) \
    X(jpeg, tjInitCompress) \
    X(jpeg, tjCompress2) \
    X(jpeg, tjFree) \
    X(jpeg, tjDestroy)
// clang-format on

struct PictureCalls {
    // The same list declares the members here and binds them in pictureCalls, so a new function is
    // added in one place.
    SONMOD_PICTURE_CALLS(PLAT_SYSTEM_CALL_MEMBER)
};

// Null when one of the libraries or functions is missing.
const PictureCalls* pictureCalls() {
    // Initialized once, even with several threads arriving together. A failed load is remembered
    // as null and not tried again while the process runs.
    static const std::unique_ptr<const PictureCalls> calls = [] {
        auto c = std::make_unique<PictureCalls>();
        // The major version comes from the headers compiled against. The code reads fields of
        // FFmpeg structures directly, so a library with another major version could lay them out
        // differently.
        plat::SystemLibrary util("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
        plat::SystemLibrary codec("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
        plat::SystemLibrary format("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
        plat::SystemLibrary scale("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));
        plat::SystemLibrary jpeg("libturbojpeg.so.0");  // its interface version since 1.2
        SONMOD_PICTURE_CALLS(PLAT_SYSTEM_CALL_BIND)
        const bool all =
            util.complete() && codec.complete() && format.complete() && scale.complete() && jpeg.complete();
        // All or nothing: one missing function discards the table, so callers test one pointer
        // instead of every member.
        return all ? std::move(c) : nullptr;
    }();
    return calls.get();
}

constexpr size_t kMaxExtensionChars = 4;
constexpr const char* kCheckedExtensions[] = {"bmp", "gif", "ico", "jpg", "png"};
constexpr const char kCheckedInitials[] = "bgijp";
constexpr int kJpegQuality = 85;
constexpr int kIoBufferBytes = 4096;
constexpr int kMaxPacketsToFirstPicture = 64;
// Widened to 64 bits before multiplying, so the product is not computed in int.
constexpr int64_t kMaxPixels = int64_t(kMaxThumbSide) * kMaxThumbSide;
constexpr int kBitmapFileHeaderBytes = 14, kBitmapInfoHeaderBytes = 40;

// The image demuxers: FFmpeg's picture readers (the "_pipe" ones) and the
// two formats of their own.
bool isImageFormat(const AVInputFormat* f) {
    if (!f || !f->name)
        return false;
    // "png_pipe" passes; the bare name "_pipe" does not, as something must stand before the
    // suffix.
    const std::string n = f->name;
    return n == "gif" || n == "ico" || (n.size() > 5 && n.compare(n.size() - 5, 5, "_pipe") == 0);
}

// Reads from the bytes in memory.
struct MemoryInput {
    const uint8_t* data;
    size_t size, at = 0;
    // FFmpeg's read callback. With 5000 bytes and requests of 4096 it returns 4096, then 904, then
    // AVERROR_EOF, which FFmpeg expects at the end instead of 0.
    static int read(void* opaque, uint8_t* buf, int n) {
        auto* m = static_cast<MemoryInput*>(opaque);
        const size_t left = m->size - m->at;
        if (left == 0)
            return AVERROR_EOF;
        const size_t k = std::min(left, static_cast<size_t>(n));
        std::memcpy(buf, m->data + m->at, k);
        m->at += k;
        return static_cast<int>(k);
    }
    // Seeking and the size: a picture reader without a parser takes the
    // whole input as its one picture.
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* m = static_cast<MemoryInput*>(opaque);
        // A size query, not a move: the read position stays where it is.
        if (whence & AVSEEK_SIZE)
            return static_cast<int64_t>(m->size);
        // AVSEEK_FORCE is a flag added to whence and must be masked off before comparing. With
        // 5000 bytes, SEEK_END and offset -100 lead to 4900.
        const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? static_cast<int64_t>(m->at)
                             : (whence & ~AVSEEK_FORCE) == SEEK_END ? static_cast<int64_t>(m->size)
                                                                    : 0;
        const int64_t to = base + offset;
        // The position just past the last byte is allowed and makes the next read report the end.
        // Keeping at within size also stops the subtraction in read from wrapping around.
        if (to < 0 || to > static_cast<int64_t>(m->size))
            return AVERROR(EINVAL);
        m->at = static_cast<size_t>(to);
        return to;
    }
};

struct FormatCloser {
    // The call wants the address of a pointer it can set to null; the parameter is a copy, so that
    // is harmless to the unique_ptr. The input's AVIOContext is left to IoCloser because of
    // AVFMT_FLAG_CUSTOM_IO.
    void operator()(AVFormatContext* c) const { pictureCalls()->avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { pictureCalls()->avcodec_free_context(&c); }
};
struct IoCloser {
    void operator()(AVIOContext* c) const {
        const PictureCalls* calls = pictureCalls();
        // Frees the buffer the context holds now, as FFmpeg may have replaced the one passed in.
        // avio_context_free does not free it, so this has to come first.
        calls->av_freep(&c->buffer);
        calls->avio_context_free(&c);
    }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { pictureCalls()->av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { pictureCalls()->av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { pictureCalls()->sws_freeContext(s); }
};

bool validSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxThumbSide && h <= kMaxThumbSide; }

// The first decoded picture of the input, or null.
std::unique_ptr<AVFrame, FrameCloser> firstPicture(const PictureCalls* calls, AVFormatContext* fmt) {
    if (calls->avformat_find_stream_info(fmt, nullptr) < 0)
        return nullptr;
    const int index = calls->av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return nullptr;
    const AVCodecParameters* par = fmt->streams[index]->codecpar;
    const AVCodec* codec = calls->avcodec_find_decoder(par->codec_id);
    if (!codec)
        return nullptr;
    std::unique_ptr<AVCodecContext, CodecCloser> ctx(calls->avcodec_alloc_context3(codec));
    if (!ctx || calls->avcodec_parameters_to_context(ctx.get(), par) < 0)
        return nullptr;
    // Must be set before the codec is opened. A small file can declare huge dimensions; the
    // decoder then refuses the picture instead of allocating it. The limit is on area, so a long
    // narrow picture may exceed kMaxThumbSide on one side.
    ctx->max_pixels = kMaxPixels;
    // Frame threading would hold pictures back until more packets arrive, and only one picture is
    // wanted.
    ctx->thread_count = 1;
    if (calls->avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    std::unique_ptr<AVPacket, PacketCloser> pkt(calls->av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(calls->av_frame_alloc());
    if (!pkt || !frame)
        return nullptr;
    // Packets of other streams count towards the limit too, so an input without a usable picture
    // ends the search after a bounded number of reads.
    for (int n = 0; n < kMaxPacketsToFirstPicture; ++n) {
        const int r = calls->av_read_frame(fmt, pkt.get());
        if (r < 0) {
            calls->avcodec_send_packet(ctx.get(), nullptr);  // drain what the decoder holds
        } else if (pkt->stream_index != index) {
            calls->av_packet_unref(pkt.get());
            continue;
        } else {
            calls->avcodec_send_packet(ctx.get(), pkt.get());
            calls->av_packet_unref(pkt.get());
        }
        // A failure here usually means the decoder needs more input, so the loop feeds it the next
        // packet. After the end of input there is this one attempt on the drained decoder, then
        // the loop stops.
        if (calls->avcodec_receive_frame(ctx.get(), frame.get()) == 0)
            return frame;
        if (r < 0)
            break;
    }
    return nullptr;
}

}  // namespace

// The extension starts at the first dot with at most four characters after it: in "photo.old.jpg"
// the first dot has seven, so the second is taken and "jpg" is tested.
bool passesExtensionTest(const std::string& name) {
    size_t dot = name.find('.');
    while (dot != std::string::npos && name.size() - dot - 1 > kMaxExtensionChars)
        dot = name.find('.', dot + 1);
    if (dot == std::string::npos || dot + 1 == name.size())
        return true;  // no extension: the decoder decides
    std::string ext = name.substr(dot + 1);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The list is consulted only for extensions starting with one of these letters. "tif" passes
    // unchecked, "jpg" passes by the list, and "jpeg" is refused because it starts with j but is
    // not listed.
    if (!std::strchr(kCheckedInitials, ext[0]))
        return true;
    for (const char* e : kCheckedExtensions)
        if (ext == e)
            return true;
    return false;
}

bool createOutputFolders(const std::string& outputPath) {
    const size_t sep = outputPath.find_last_of("\\/");
    // A bare file name, or a file directly under the root, needs no folder.
    if (sep == std::string::npos || sep == 0)
        return true;
    std::string folder = outputPath.substr(0, sep);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    // Visits each prefix that ends at a separator or at the end of the path, parents first, since
    // mkdir makes one level only. "/a/b/out.jpg" tries "/a", then "/a/b". Starting at 1 skips the
    // leading slash.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        struct stat st;
        // An existing entry must be a directory. If another process makes the folder between stat
        // and mkdir, EEXIST is accepted as success.
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
        } else if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Fills rgb with exactly width × height pixels, three bytes each and without row padding. The
// picture is stretched to that size; its proportions are not kept.
bool decodeImageThumbnail(const uint8_t* data, size_t size, int width, int height, std::vector<uint8_t>* rgb) {
    const PictureCalls* calls = pictureCalls();
    if (!calls || !data || size == 0 || !rgb || !validSize(width, height))
        return false;
    calls->av_log_set_level(AV_LOG_QUIET);  // the converter reports through its results, not on stderr
    // FFmpeg's probing may read beyond buf_size, so the sample carries zeroed padding that
    // buf_size leaves out. A 100-byte file gives a 100-byte sample plus the padding.
    std::vector<uint8_t> probe(std::min<size_t>(size, kIoBufferBytes) + AVPROBE_PADDING_SIZE, 0);
    std::memcpy(probe.data(), data, probe.size() - AVPROBE_PADDING_SIZE);
    AVProbeData pd{};
    pd.filename = "";
    pd.buf = probe.data();
    pd.buf_size = static_cast<int>(probe.size() - AVPROBE_PADDING_SIZE);
    const AVInputFormat* format = calls->av_probe_input_format(&pd, 1);
    // Checked before opening, so no demuxer outside the picture formats gets to parse the data.
    if (!isImageFormat(format))
        return false;

    // Declared before io, fmt and frame. Locals are destroyed in reverse order, so the decoder and
    // demuxer are gone before the input they read from.
    MemoryInput in{data, size};
    // Has to come from av_malloc, because FFmpeg may reallocate it and IoCloser releases it with
    // av_freep.
    auto* ioBuffer = static_cast<uint8_t*>(calls->av_malloc(kIoBufferBytes));
    if (!ioBuffer)
        return false;
    std::unique_ptr<AVIOContext, IoCloser> io(calls->avio_alloc_context(
        ioBuffer, kIoBufferBytes, 0, &in, &MemoryInput::read, nullptr, &MemoryInput::seek));
    // Without a context nothing has taken over the buffer, so it is freed by hand.
    if (!io) {
        calls->av_free(ioBuffer);
        return false;
    }
    AVFormatContext* raw = calls->avformat_alloc_context();
    if (!raw)
        return false;
    raw->pb = io.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (calls->avformat_open_input(&raw, nullptr, format, nullptr) < 0)
        return false;  // the context is freed on failure
    // Ownership starts only after a successful open. A unique_ptr made earlier would free the
    // context a second time when opening fails.
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
    std::unique_ptr<AVFrame, FrameCloser> frame = firstPicture(calls, fmt.get());
    // A negative format is FFmpeg's "no pixel format", which the scaler cannot take as a source.
    if (!frame || frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return false;
    std::unique_ptr<SwsContext, ScaleCloser> sws(
        calls->sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                              height, AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
    if (!sws)
        return false;
    // For the converter's default 74 × 55 thumbnail this is 12210 bytes.
    rgb->assign(static_cast<size_t>(width) * height * 3, 0);
    uint8_t* dst[4] = {rgb->data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {width * 3, 0, 0, 0};
    // sws_scale returns the number of rows written; fewer than height means an incomplete picture.
    return calls->sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) == height;
}

bool encodeJpeg(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* jpeg) {
    const PictureCalls* calls = pictureCalls();
    if (!calls || !rgb || !jpeg || !validSize(width, height))
        return false;
    tjhandle tj = calls->tjInitCompress();
    if (!tj)
        return false;
    // A null pointer and zero size let TurboJPEG allocate the output. That memory belongs to the
    // library, so it is copied out and released with tjFree, on failure as well.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = calls->tjCompress2(tj, rgb, width, width * 3, height, TJPF_RGB, &out, &size, TJSAMP_420,
                                       kJpegQuality, 0) == 0;
    if (ok)
        jpeg->assign(out, out + size);
    calls->tjFree(out);
    calls->tjDestroy(tj);
    return ok;
}

// The stride is the distance between source rows and may exceed srcWidth × 3 when rows are padded.
// The output has no padding, which is the layout bitmapFile reads.
bool scaleBgr(const uint8_t* bgr, int srcWidth, int srcHeight, int stride, int width, int height,
              std::vector<uint8_t>* out) {
    const PictureCalls* calls = pictureCalls();
    if (!calls || !bgr || !out || srcWidth <= 0 || srcHeight <= 0 || stride < srcWidth * 3 ||
        !validSize(width, height))
        return false;
    std::unique_ptr<SwsContext, ScaleCloser> sws(calls->sws_getContext(srcWidth, srcHeight, AV_PIX_FMT_BGR24,
                                                                       width, height, AV_PIX_FMT_BGR24, SWS_AREA,
                                                                       nullptr, nullptr, nullptr));
    if (!sws)
        return false;
    out->assign(static_cast<size_t>(width) * height * 3, 0);
    const uint8_t* src[4] = {bgr, nullptr, nullptr, nullptr};
    const int srcStride[4] = {stride, 0, 0, 0};
    uint8_t* dst[4] = {out->data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {width * 3, 0, 0, 0};
    return calls->sws_scale(sws.get(), src, srcStride, 0, srcHeight, dst, dstStride) == height;
}

namespace {
// Stores the low byte first, as bitmap headers require: 0x1234 becomes 34 12. Bits above the
// lowest 16 are dropped.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
}  // namespace

std::vector<uint8_t> bitmapFile(const uint8_t* bgr, int width, int height) {
    // Bitmap rows are rounded up to a multiple of 4 bytes. At 32 bits a pixel they already are:
    // width 74 gives 296.
    const uint32_t rowBytes = ((kBitmapDepth * static_cast<uint32_t>(width) + 31) / 32) * 4;
    const uint32_t image = rowBytes * static_cast<uint32_t>(height);
    const uint32_t offset = kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes;  // no colour table at 32 bits
    // Zero filling supplies the header fields not set below, such as compression 0 for plain
    // pixels, and the fourth byte of each pixel. At 74 × 55 the size is 54 + 16280 = 16334 bytes.
    std::vector<uint8_t> b(offset + image, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, offset + image);
    put32(b, 10, offset);
    put32(b, 14, kBitmapInfoHeaderBytes);
    put32(b, 18, static_cast<uint32_t>(width));
    // A positive height tells readers that the first stored row is the bottom one. Rows are
    // therefore copied in order, without flipping.
    put32(b, 22, static_cast<uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, kBitmapDepth);
    for (int y = 0; y < height; ++y)  // rows bottom-up, as the picture's are
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = bgr + (static_cast<size_t>(y) * width + x) * 3;
            uint8_t* d = b.data() + offset + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    return b;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands on the left so that it runs even after a failed write. Its result counts,
    // because buffered bytes may reach the disk only then and a full disk can show up here. A
    // failure leaves the partial file in place.
    return std::fclose(f) == 0 && ok;
}

// A file of exactly limit bytes is accepted. On false, bytes may hold the part read so far.
bool readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes->clear();
    uint8_t buf[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before the block is added, so the vector does not grow past limit.
        if (bytes->size() + n > limit) {
            ok = false;
            break;
        }
        bytes->insert(bytes->end(), buf, buf + n);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace sonmod
