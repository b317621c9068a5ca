// Single-thread decoding of 720p and 1080p streams by this decoder, by
// libde265 without worker threads and by FFmpeg's decoder with one thread,
// in the same run on the same streams; then every SIMD kernel beside its C
// version on the same random block.
//
// The streams are made at start-up with ffmpeg and x265 from FFmpeg's
// synthetic testsrc2 pictures with some noise: intra streams (deblocking and
// SAO off, dense residuals), and inter streams of x265's medium preset with
// B-frames, deblocking and SAO, within the decoder's limits (three pictures
// per reference set, so no B-pyramid).
#include "codec/hevdec/DecoderApi.h"
#include "codec/hevdec/Hevdec.h"
#include "codec/hevdec/Kernels.h"

#include <benchmark/benchmark.h>
#include <libde265/de265.h>
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each stream is built once, cut into access units and decoded by two decoders whose output must
// match before the decode benchmarks will time it. After that BM_Decode runs one decoder per
// template instance and checks its picture count against `frames` on each pass. Kernel benchmarks
// go another way: registerKernels enters one run per kernel and supported instruction set, and
// each run fills its own kernel table and loops over fixed data. An empty `accessUnits` means the
// stream could not be made, and `sameAsFfmpeg` stays false unless both decoders agree, so main
// calls streams() before any benchmark runs.
struct Stream {
    const char* name;
    const char* size;
    int frames;
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> accessUnits;
    bool sameAsFfmpeg = false;  // every picture of ours equals FFmpeg's
};

// Appends the visible samples of one 8-bit 4:2:0 picture, plane by plane.
void keepPicture(std::vector<uint8_t>* keep, const uint8_t* const planes[3], const int strides[3], int w, int h) {
    // Timed runs pass null, so they pay for decoding and not for this copy.
    if (!keep)
        return;
    for (int c = 0; c < 3; ++c) {
        // Only the visible width of each row is copied, so two decoders with different strides
        // still give equal bytes. A 1280x720 picture adds 921600 luma bytes and twice 230400
        // chroma bytes, 1382400 in all.
        const int pw = c ? w / 2 : w, ph = c ? h / 2 : h;
        for (int y = 0; y < ph; ++y)
            keep->insert(keep->end(), planes[c] + static_cast<ptrdiff_t>(y) * strides[c],
                         planes[c] + static_cast<ptrdiff_t>(y) * strides[c] + pw);
    }
}

// Cuts an Annex B byte stream in front of each access unit delimiter, so that each piece can be
// handed to a decoder as one picture's input. Joined again, the pieces give back the input
// unchanged, and an empty input gives no pieces.
std::vector<std::vector<uint8_t>> splitAtDelimiters(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> units;
    size_t start = 0;
    // Type 35 is HEVC's access unit delimiter, and the type sits in the six bits above the lowest
    // bit of the byte after the start code: 0x46 is 70, and 70 >> 1 is 35. The bound keeps that
    // fourth byte inside the buffer.
    for (size_t i = 0; i + 3 < bytes.size(); ++i)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && ((bytes[i + 3] >> 1) & 63) == 35) {
            // A start code may have a further zero in front, which belongs to the unit it opens.
            // With 00 00 00 01 46 at the very beginning the match is at i = 1 and `at` becomes 0.
            const size_t at = (i > 0 && bytes[i - 1] == 0) ? i - 1 : i;
            // The delimiter that opens the stream is found at `start` itself, and this test keeps
            // it from producing an empty unit.
            if (at > start)
                units.emplace_back(bytes.begin() + static_cast<long>(start),
                                   bytes.begin() + static_cast<long>(at));
            start = at;
        }
    // No delimiter follows the last unit, so the remainder is added here.
    if (start < bytes.size())
        units.emplace_back(bytes.begin() + static_cast<long>(start), bytes.end());
    return units;
}

// Returns a stream without access units when the directory or either tool fails; callers test for
// that instead of an error code. The `--aud` option is essential, because splitAtDelimiters has
// nothing else to cut at.
Stream makeStream(const char* name, const char* size, int frames, const char* options) {
    Stream s{name, size, frames, {}, {}};
    char dir[] = "/tmp/bench_hevdec_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so `dir` has to be a writable array and not a
    // pointer to a literal.
    if (!mkdtemp(dir))
        return s;
    const std::string d = dir;
    // The `&&` keeps x265 from starting when ffmpeg has failed, and the exit status then covers
    // both steps.
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -f lavfi -i 'testsrc2=size=" + std::string(size) +
                            ":rate=25,noise=alls=12:allf=t' -frames:v " + std::to_string(frames) +
                            " -pix_fmt yuv420p -f rawvideo '" + d +
                            "/in.yuv' && x265 --log-level error --input '" + d + "/in.yuv' --input-res " + size +
                            " --fps 25 --frames " + std::to_string(frames) + " --aud --no-progress " + options +
                            " -o '" + d + "/s.hevc' < /dev/null";
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(d + "/s.hevc", std::ios::binary);
        s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        s.accessUnits = splitAtDelimiters(s.bytes);
    }
    // Runs after a failure too, so a partly written raw file does not stay behind. The encoded
    // bytes are already in memory by then.
    std::system(("rm -rf '" + d + "'").c_str());
    return s;
}

// Declared ahead because streams() compares these two decoders, which are defined after it.
int decodeOurs(const Stream& s, std::vector<uint8_t>* keep);
int decodeFfmpeg(const Stream& s, std::vector<uint8_t>* keep);

// The streams, each decoded once by this decoder and by FFmpeg and compared
// picture by picture before anything is timed.
std::vector<Stream>& streams() {
    // The static local makes the encoding and comparison happen on the first call only; later
    // calls return the same vector, and references into it stay valid because nothing adds to it
    // afterwards.
    static std::vector<Stream> all = [] {
        std::vector<Stream> v;
        const char* intra = "--keyint 1 --no-deblock --no-sao --preset fast --qp 27";
        const char* inter = "--preset medium --bframes 3 --no-b-pyramid --ref 2 --bitrate 3000";
        // The position in this list is the benchmark argument: 0 is 720p intra and 3 is 1080p
        // inter. Adding a stream means widening the DenseRange(0, 3) of the decode benchmarks as
        // well.
        v.push_back(makeStream("720p intra", "1280x720", 6, intra));
        v.push_back(makeStream("1080p intra", "1920x1080", 6, intra));
        v.push_back(makeStream("720p inter", "1280x720", 24, inter));
        v.push_back(makeStream("1080p inter", "1920x1080", 24, inter));
        for (Stream& s : v) {
            std::vector<uint8_t> ours, ffmpeg;
            // The tests run from cheap to dear and stop at the first failure. Both counts must be
            // right before the samples are compared, and a decoder that could not be set up
            // returns -1, which no frame count equals.
            s.sameAsFfmpeg = !s.accessUnits.empty() && decodeOurs(s, &ours) == s.frames &&
                             decodeFfmpeg(s, &ffmpeg) == s.frames && ours == ffmpeg;
        }
        return v;
    }();
    return all;
}

// This decoder through its operation table, as a caller uses it. Each
// decoder keeps its pictures' samples in `keep` when it is given one.
int decodeOurs(const Stream& s, std::vector<uint8_t>* keep) {
    // Creates and destroys a decoder on every call, so the timed figure includes set-up and
    // tear-down, as it does for the other two decoders.
    DecoderOps ops{};
    hevdec::fillDecoderOps(ops);
    HevdecHandlePtr h = nullptr;
    if (ops.Create(&h) != 0)
        return -1;
    uint32_t extra = 2;  // the inter streams keep 4 pictures and decode a fifth
    ops.Control(h, static_cast<int32_t>(DEC_CMD_ADD_PICTURE_BUFFERS), &extra);
    int pictures = 0;
    for (size_t i = 0; i < s.accessUnits.size(); ++i) {
        // Set before the last unit is appended and decoded, so that pictures still held back for
        // display order can come out in the loop below. Otherwise the count could fall short of
        // `s.frames`.
        if (i + 1 == s.accessUnits.size()) {
            int32_t now = 1;
            ops.Control(h, static_cast<int32_t>(DEC_PARAM_OUTPUT_NOW), &now);
        }
        InputChunk chunk{s.accessUnits[i].data(), static_cast<int32_t>(s.accessUnits[i].size())};
        ops.Control(h, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &chunk);
        DecodedPicture pic{};
        DecodeInfo info{};
        int32_t rc = ops.Decode(h, &pic, &info);
        // One access unit may release several pictures or none. Each is copied before the next
        // Decode call reuses `pic` and `info`, and `more` at zero ends the loop without another
        // call. An error leaves only this inner loop; it shows up later as a short count.
        while (rc == 0 && info.status == HEVDEC_STATUS_PICTURE) {
            benchmark::DoNotOptimize(pic.luma[0]);
            const uint8_t* planes[3] = {pic.luma, pic.cb, pic.cr};
            const int strides[3] = {pic.lumaStride, pic.cbStride, pic.crStride};
            keepPicture(keep, planes, strides, info.width, info.height);
            ++pictures;
            if (!info.more)
                break;
            rc = ops.Decode(h, &pic, &info);
        }
    }
    ops.Destroy(h);
    return pictures;
}

// The unnamed parameter is there only to fit BM_Decode's template argument. This decoder's samples
// are not compared with the others; only its picture count is checked.
int decodeLibde265(const Stream& s, std::vector<uint8_t>*) {
    de265_decoder_context* dec = de265_new_decoder();  // no worker threads
    // The whole stream goes in at once, since libde265 finds the unit boundaries itself. The flush
    // marks the end of input, which lets the last pictures out.
    de265_push_data(dec, s.bytes.data(), static_cast<int>(s.bytes.size()), 0, nullptr);
    de265_flush_data(dec);
    int pictures = 0, more = 1;
    while (more) {
        more = 0;
        const de265_error err = de265_decode(dec, &more);
        // Waiting for input is a normal answer here and not a failure. Any other error ends
        // decoding, and the short count makes BM_Decode report a missing picture.
        if (err != DE265_OK && err != DE265_ERROR_WAITING_FOR_INPUT_DATA)
            break;
        while (const de265_image* img = de265_get_next_picture(dec)) {
            int stride = 0;
            benchmark::DoNotOptimize(de265_get_image_plane(img, 0, &stride)[0]);
            ++pictures;
        }
    }
    de265_free_decoder(dec);
    return pictures;
}

int decodeFfmpeg(const Stream& s, std::vector<uint8_t>* keep) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    // The thread count is read when the codec is opened, so it has to be set before avcodec_open2.
    c->thread_count = 1;
    if (avcodec_open2(c, codec, nullptr) < 0)
        return -1;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    auto drain = [&] {
        // Takes pictures until FFmpeg reports that it needs more input or has reached the end;
        // both are non-zero. With B-frames a packet often yields nothing at first and its picture
        // comes out after a later one.
        while (avcodec_receive_frame(c, frame) == 0) {
            benchmark::DoNotOptimize(frame->data[0][0]);
            keepPicture(keep, frame->data, frame->linesize, frame->width, frame->height);
            ++pictures;
        }
    };
    for (const auto& au : s.accessUnits) {
        // The packet only borrows these bytes: no buffer reference is set, so freeing the packet
        // leaves the stream's memory alone. The cast is needed because AVPacket's pointer is not
        // const.
        pkt->data = const_cast<uint8_t*>(au.data());
        pkt->size = static_cast<int>(au.size());
        avcodec_send_packet(c, pkt);
        drain();
    }
    // A null packet puts the decoder into draining mode, and the last drain collects the pictures
    // it was still holding for reordering.
    avcodec_send_packet(c, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    return pictures;
}

// The decoder is a template argument, so one body with the same checks serves all three. A stream
// that is missing or decoded differently is skipped with an error instead of giving a figure that
// cannot be compared.
template <int (*Decode)(const Stream&, std::vector<uint8_t>*)>
void BM_Decode(benchmark::State& state) {
    const Stream& s = streams()[static_cast<size_t>(state.range(0))];
    if (s.accessUnits.empty()) {
        state.SkipWithError("x265 or ffmpeg could not make the stream");
        return;
    }
    if (!s.sameAsFfmpeg) {
        state.SkipWithError("this decoder's pictures differ from FFmpeg's: nothing to compare");
        return;
    }
    for (auto _ : state) {
        const int n = Decode(s, nullptr);
        if (n != s.frames) {
            state.SkipWithError("a picture is missing");
            return;
        }
    }
    state.SetLabel(s.name);
    // Items are pictures, so the reported items per second read as frames per second.
    state.SetItemsProcessed(state.iterations() * s.frames);
}
BENCHMARK(BM_Decode<decodeOurs>)->Name("Decode/ours")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<decodeLibde265>)->Name("Decode/libde265")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<decodeFfmpeg>)->Name("Decode/ffmpeg")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Kernels: each entry of each instruction set on one random block, in place
// over a prediction that is restored every 64 calls.
struct KernelBlock {
    alignas(64) int16_t coeffs[32 * 32];
    alignas(64) int16_t firstSubblock[32 * 32];
    alignas(64) uint8_t pixels[32 * 64];
    uint8_t refBuf[3 * 32 + 48];
    KernelBlock() {
        // The fixed seed gives every instruction set the same data in each run, so their times can
        // be compared.
        std::mt19937 rng(52);
        std::uniform_int_distribution<int> c(-300, 300), p(0, 255);
        for (int i = 0; i < 32 * 32; ++i) {
            coeffs[i] = static_cast<int16_t>(c(rng));
            // Keeps the top-left 4x4 of the 32-wide block, indices 0 to 3, 32 to 35, 64 to 67 and
            // 96 to 99, and zeroes the rest.
            firstSubblock[i] = (i % 32 < 4 && i / 32 < 4) ? coeffs[i] : 0;
        }
        for (uint8_t& v : pixels)
            v = static_cast<uint8_t>(p(rng));
        for (uint8_t& v : refBuf)
            v = static_cast<uint8_t>(p(rng));
    }
};

enum class Op { Idct, FirstSubblock, TopLeft8x8, AddValue, Dst, Bypass, Planar, Angular, AngularTransposed };

void BM_Kernel(benchmark::State& state, hevdec::KernelIsa isa, Op op, int log2) {
    hevdec::Kernels k{};
    hevdec::fillKernels(k, isa);
    // Built on first use and shared by all kernel runs; the kernels write into its pixels, and
    // each call starts from what the one before left there.
    static KernelBlock b;
    // The tables are indexed by size from 4x4 upwards: log2 2 gives entry 0 and log2 5, a 32x32
    // block, gives entry 3. idst4 has no index.
    const int s = log2 - 2;
    // Starting 32 bytes in leaves room below ref[0], which HEVC's angular prediction uses when the
    // angle is negative, as with -13 below.
    const uint8_t* ref = b.refBuf + 32;
    for (auto _ : state) {
        switch (op) {
            case Op::Idct: k.idct[s](b.pixels, 64, b.coeffs); break;
            case Op::FirstSubblock: k.idctFirstSubblock[s](b.pixels, 64, b.firstSubblock); break;
            case Op::TopLeft8x8: k.idctBounded[s](b.pixels, 64, b.coeffs, 8, 8); break;
            case Op::AddValue: k.addValue[s](b.pixels, 64, 3); break;
            case Op::Dst: k.idst4(b.pixels, 64, b.coeffs); break;
            case Op::Bypass: k.bypassAdd[s](b.pixels, 64, b.coeffs); break;
            case Op::Planar: k.planar[s](b.pixels, 64, ref + 1, ref + 40); break;
            case Op::Angular: k.angular[s](b.pixels, 64, ref, -13, false); break;
            case Op::AngularTransposed: k.angular[s](b.pixels, 64, ref, 9, true); break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Inter prediction and loop-filter kernels on a random reference area.
enum class InterOp { Pixels, Intermediate, ChromaPixels, BiAverage, WeightUni, WeightBi, SaoBand, SaoEdge };

void BM_InterKernel(benchmark::State& state, hevdec::KernelIsa isa, InterOp op, int w, int h, int fx, int fy) {
    hevdec::Kernels k{};
    hevdec::fillKernels(k, isa);
    constexpr ptrdiff_t kStride = 96;
    static std::vector<uint8_t> ref = [] {
        std::vector<uint8_t> r(kStride * 80);
        std::mt19937 rng(53);
        for (uint8_t& v : r)
            v = static_cast<uint8_t>(rng());
        return r;
    }();
    alignas(64) static int16_t a[hevdec::kInterStride * 64], b[hevdec::kInterStride * 64];
    alignas(64) static uint8_t out[64 * kStride];
    // HEVC's eight-tap luma filter reads three samples before and four after each position. For
    // the 64x64 block at row 4 and column 4 that means rows and columns 1 to 71, inside the 80
    // rows and 96 columns of `ref`.
    const uint8_t* src = ref.data() + 4 * kStride + 4;
    // A zero fraction needs no filter in that direction, so (2, 0) picks the horizontal entry, (0,
    // 1) the vertical one and (0, 0) the plain copy.
    const int kind = (fx ? hevdec::kInterpH : 0) | (fy ? hevdec::kInterpV : 0);
    // The averaging and weighting kernels take intermediate samples, so both inputs are made here,
    // outside the timed loop, with different fractions to make them differ. They are refilled on
    // every run because the Intermediate case writes over `a`, which is static.
    k.interpInter[0][hevdec::kInterpHV](a, src, kStride, 64, 64, 1, 3);
    k.interpInter[0][hevdec::kInterpHV](b, src, kStride, 64, 64, 2, 1);
    // HEVC's band offset divides 0 to 255 into 32 bands of 8 values, so a sample of 20 is in band
    // 2 and gets 3. The entries not listed are zero.
    const int8_t band[32] = {0, 0, 3, -2, 5, 1};
    const int8_t edge[5] = {4, 2, 0, -1, -3};
    for (auto _ : state) {
        switch (op) {
            case InterOp::Pixels: k.interp[0][kind](out, kStride, src, kStride, w, h, fx, fy); break;
            case InterOp::Intermediate: k.interpInter[0][kind](a, src, kStride, w, h, fx, fy); break;
            case InterOp::ChromaPixels: k.interp[1][kind](out, kStride, src, kStride, w, h, fx, fy); break;
            case InterOp::BiAverage: k.biAverage(out, kStride, a, b, w, h); break;
            case InterOp::WeightUni: k.weightUni(out, kStride, a, w, h, 3, -4, 7); break;
            case InterOp::WeightBi: k.weightBi(out, kStride, a, b, w, h, 3, 5, 2, 8); break;
            case InterOp::SaoBand: k.saoBand(out, kStride, src, kStride, w, h, band); break;
            case InterOp::SaoEdge: k.saoEdge[2](out, kStride, src, kStride, w, h, edge); break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// One 8-line luma span of deblocking across a 16x16 block, restored before
// each call (the copy is timed alike for every set): its first 4 lines are
// flat on both sides of a step of 10 (the strong filter), its other 4 ramp
// up (the normal filter).
void BM_Deblock(benchmark::State& state, hevdec::KernelIsa isa, bool horizontal) {
    hevdec::Kernels k{};
    hevdec::fillKernels(k, isa);
    constexpr int kSide = 16;
    uint8_t block[kSide * kSide], work[kSide * kSide];
    for (int line = 0; line < kSide; ++line)
        for (int across = 0; across < kSide; ++across) {
            const int v = (across >= 8 ? 110 : 100) + (line >= 8 ? 2 * across : 0);
            block[horizontal ? across * kSide + line : line * kSide + across] = static_cast<uint8_t>(v);
        }
    const int tc[2] = {6, 6};
    const uint8_t no[2] = {0, 0};
    uint8_t* q0 = horizontal ? work + 8 * kSide + 4 : work + 4 * kSide + 8;
    for (auto _ : state) {
        // Filtering smooths the step, so without this copy later calls would meet different
        // samples and might take another path.
        std::memcpy(work, block, sizeof block);
        k.deblockLuma[horizontal](q0, kSide, 40, tc, no, no);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Registers at run time because the list depends on the processor: a set it lacks is left out,
// since running its instructions would crash the program. The plain C version comes first in each
// group.
void registerKernels() {
    struct Entry {
        const char* name;
        Op op;
        int log2;
    } entries[] = {
        {"idct4", Op::Idct, 2},
        {"idct8", Op::Idct, 3},
        {"idct16", Op::Idct, 4},
        {"idct32", Op::Idct, 5},
        {"idct16_first_subblock", Op::FirstSubblock, 4},
        {"idct32_first_subblock", Op::FirstSubblock, 5},
        {"idct32_top_left_8x8", Op::TopLeft8x8, 5},
        {"dc_add8", Op::AddValue, 3},
        {"dc_add32", Op::AddValue, 5},
        {"dst4", Op::Dst, 2},
        {"bypass16", Op::Bypass, 4},
        {"planar8", Op::Planar, 3},
        {"planar32", Op::Planar, 5},
        {"angular16", Op::Angular, 4},
        {"angular32", Op::Angular, 5},
        {"angular32_transposed", Op::AngularTransposed, 5},
    };
    const struct {
        hevdec::KernelIsa isa;
        const char* name;
    } isas[] = {
        {hevdec::KernelIsa::Plain, "c"}, {hevdec::KernelIsa::Sse41, "sse4.1"}, {hevdec::KernelIsa::Avx2, "avx2"}};
    for (const Entry& e : entries)
        for (const auto& isa : isas) {
            if (!hevdec::cpuHas(isa.isa))
                continue;
            benchmark::RegisterBenchmark((std::string("Kernel/") + e.name + "/" + isa.name).c_str(), BM_Kernel,
                                         isa.isa, e.op, e.log2);
        }
    // The fractions are quarter samples for luma and eighths for chroma. Rows for averaging,
    // weighting and SAO leave them at zero, as those kernels do not take them.
    const struct {
        const char* name;
        InterOp op;
        int w, h, fx, fy;
    } inter[] = {
        {"luma_h_16x16", InterOp::Pixels, 16, 16, 2, 0},
        {"luma_v_16x16", InterOp::Pixels, 16, 16, 0, 1},
        {"luma_hv_16x16", InterOp::Pixels, 16, 16, 3, 2},
        {"luma_hv_64x64", InterOp::Pixels, 64, 64, 1, 2},
        {"luma_hv_to_intermediate_16x16", InterOp::Intermediate, 16, 16, 3, 2},
        {"luma_copy_to_intermediate_32x32", InterOp::Intermediate, 32, 32, 0, 0},
        {"chroma_hv_8x8", InterOp::ChromaPixels, 8, 8, 5, 3},
        {"chroma_hv_16x16", InterOp::ChromaPixels, 16, 16, 5, 3},
        {"bi_average_16x16", InterOp::BiAverage, 16, 16, 0, 0},
        {"weight_uni_16x16", InterOp::WeightUni, 16, 16, 0, 0},
        {"weight_bi_16x16", InterOp::WeightBi, 16, 16, 0, 0},
        {"sao_band_32x32", InterOp::SaoBand, 32, 32, 0, 0},
        {"sao_edge_135_32x32", InterOp::SaoEdge, 32, 32, 0, 0},
    };
    for (const auto& e : inter)
        for (const auto& isa : isas) {
            if (!hevdec::cpuHas(isa.isa))
                continue;
            benchmark::RegisterBenchmark((std::string("Kernel/") + e.name + "/" + isa.name).c_str(),
                                         BM_InterKernel, isa.isa, e.op, e.w, e.h, e.fx, e.fy);
        }
    for (bool horizontal : {false, true})
        for (const auto& isa : isas)
            if (hevdec::cpuHas(isa.isa))
                benchmark::RegisterBenchmark((std::string("Kernel/deblock_luma_") +
                                              (horizontal ? "horizontal" : "vertical") + "/" + isa.name)
                                                 .c_str(),
                                             BM_Deblock, isa.isa, horizontal);
}

}  // namespace

// The log level comes first because streams() already runs FFmpeg's decoder. The streams are made
// even when a filter selects only kernels, and the kernels must be registered before
// RunSpecifiedBenchmarks looks through the list.
int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_QUIET);
    streams();
    registerKernels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
