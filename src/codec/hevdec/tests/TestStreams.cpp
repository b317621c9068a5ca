// The decoder tests' shared harness.
#include "TestStreams.h"

#include "base/MD5.h"
#include "codec/hevdec/DecoderApi.h"

#ifdef HEVTEST_HAVE_LIBDE265
#include <libde265/de265.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace hevtest {

namespace {

// An HM-style scaling-list file of our own: every intra matrix rises from 8
// to 40 away from DC, luma a little steeper than chroma; the inter matrices
// rise more gently from 12.
const char* kScalingListFile =
    "INTRA4X4_LUMA =\n8,10,12,14\n10,12,14,16\n12,14,16,18\n14,16,18,20\n"
    "INTRA4X4_CHROMAU =\n9,11,13,15\n11,13,15,17\n13,15,17,19\n15,17,19,21\n"
    "INTRA4X4_CHROMAV =\n9,12,13,15\n12,13,15,17\n13,15,17,19\n15,17,19,22\n"
    "INTER4X4_LUMA =\n12,13,14,15\n13,14,15,16\n14,15,16,17\n15,16,17,18\n"
    "INTER4X4_CHROMAU =\n13,14,15,16\n14,15,16,17\n15,16,17,18\n16,17,18,19\n"
    "INTER4X4_CHROMAV =\n13,14,15,17\n14,15,17,18\n15,17,18,19\n17,18,19,20\n";

// Entry (x, y) is base + step * (x + y), so a base of 8 and a step of 2 run from 8 at the top left
// to 8 + 2 * 14 = 36 at the bottom right. Commas separate the values of a row and a newline ends
// it, as in the 4x4 matrices above.
std::string matrix8(int base, int step) {
    std::string s;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            s += std::to_string(base + step * (x + y)) + (x < 7 ? "," : "\n");
    }
    return s;
}

}  // namespace

// The 4x4 matrices come first, as fixed text; the larger sizes are computed and appended in the
// same layout, a name line followed by rows of values.
std::string scalingListText() {
    std::string s = kScalingListFile;
    const char* sizes[] = {"8X8", "16X16", "32X32"};
    const char* comps[] = {"LUMA", "CHROMAU", "CHROMAV"};
    for (int sz = 0; sz < 3; ++sz) {
        // 32X32 gets a luma matrix alone for intra and inter; the two smaller sizes get all three
        // components.
        for (int kind = 0; kind < 2; ++kind)
            for (int c = 0; c < (sz == 2 ? 1 : 3); ++c) {
                s += std::string(kind == 0 ? "INTRA" : "INTER") + sizes[sz] + "_" + comps[c] + " =\n";
                // The component raises the base and, for intra, the size raises the step:
                // INTRA16X16_CHROMAV starts at 8 + 2 = 10 and rises by 3 to 10 + 3 * 14 = 52.
                s += kind == 0 ? matrix8(8 + c, 2 + sz) : matrix8(12 + c, 1);
                // The 16X16 and 32X32 matrices are also written as 8x8 grids, with their DC value
                // apart, so these sizes need a second entry. It lies one below the matrix's first
                // value: INTER16X16_CHROMAU has 11 + 1 = 12 against 13.
                if (sz > 0)
                    s += std::string(kind == 0 ? "INTRA" : "INTER") + sizes[sz] + "_" + comps[c] + "_DC =\n" +
                         std::to_string(kind == 0 ? 7 + c : 11 + c) + "\n";
            }
    }
    return s;
}

std::vector<uint8_t> x265TestStream(const TempDir& dir, const char* size, const char* sourceFormat,
                                    const std::string& options, int frames, std::string* log) {
    std::string o = options;
    // Without the marker the options pass through unchanged and no scaling-list file is written.
    // One marker is handled, the first.
    const size_t at = o.find("@FILE@");
    if (at != std::string::npos) {
        const std::string text = scalingListText();
        writeFile(dir.file("scaling.txt"), std::vector<uint8_t>(text.begin(), text.end()));
        // 6 is the length of "@FILE@". The path goes into the options unquoted, so it must hold no
        // spaces.
        o.replace(at, 6, dir.file("scaling.txt"));
    }
    // `sourceFormat` is a printf format with one %s, so a literal percent sign in a filter graph
    // must be doubled. The result is cut at 255 characters.
    char source[256];
    std::snprintf(source, sizeof source, sourceFormat, size);
    return x265Stream(dir, size, source, o, frames, log);
}

namespace {

// The library is looked for beside the executable and not in the working directory, so the tests
// can be started from elsewhere.
std::string programFolder() {
    char buf[4096];
    // readlink does not terminate the string, so one byte is kept free for the zero written below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    std::string p(buf);
    // Drops the last slash and the program's name: /a/b/tests gives /a/b.
    return p.substr(0, p.rfind('/'));
}

}  // namespace

// Failure is not reported here. If the library or its entry point is not found, `ops_` stays
// zeroed and loaded() gives false, so callers must ask it before they use ops().
HevdecLibrary::HevdecLibrary() {
    // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later;
    // RTLD_NOW makes an unresolved function fail here and not at its first call.
    handle_ = dlopen((programFolder() + "/libHevdec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return;
    entry_ = reinterpret_cast<HevdecGetDecHandleFn>(dlsym(handle_, "hvGetDecHandle"));
    if (entry_)
        entry_(&ops_);
}

// After dlclose the function pointers handed out by ops() and entry() may point at unmapped code,
// so handles made through them must be destroyed while this object still lives.
HevdecLibrary::~HevdecLibrary() {
    if (handle_)
        dlclose(handle_);
}

// The operation table must be filled before Create can be called through it. The extra buffers are
// requested ahead of any input; with 0 the command is not sent.
CoreDecoder::CoreDecoder(uint32_t extraBuffers) {
    hevdec::fillDecoderOps(ops_);
    ops_.Create(&h_);
    if (extraBuffers)
        ops_.Control(h_, static_cast<int32_t>(DEC_CMD_ADD_PICTURE_BUFFERS), &extraBuffers);
}

CoreDecoder::~CoreDecoder() {
    if (h_)
        ops_.Destroy(h_);
}

// For tests that care about the result code: a picture that this call returns is dropped, and
// `more` is not followed up.
int32_t CoreDecoder::decodeOnce(const std::vector<uint8_t>& bytes) {
    InputChunk c{bytes.data(), static_cast<int32_t>(bytes.size())};
    ops_.Control(h_, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &c);
    DecodedPicture pic{};
    DecodeInfo info{};
    return ops_.Decode(h_, &pic, &info);
}

hevdec::DecoderContext& CoreDecoder::context() { return *hevdec::decoderContext(h_); }

// The copy owns its samples, so it stays valid when the decoder reuses its buffer. The POC is not
// filled in and stays 0.
Output copyPicture(const DecodedPicture& pic, const DecodeInfo& info) {
    Output out;
    out.width = info.width;
    out.height = info.height;
    const uint8_t* planes[3] = {pic.luma, pic.cb, pic.cr};
    const int strides[3] = {pic.lumaStride, pic.cbStride, pic.crStride};
    // 4:2:0 layout: a 64x48 picture has chroma planes of 32x24. Rows are read at the decoder's
    // stride and stored without padding, which pictureMd5 needs to give sums comparable with
    // FFmpeg's.
    for (int c = 0; c < 3; ++c) {
        Plane& p = out.picture.planes[c];
        p.width = c == 0 ? info.width : info.width / 2;
        p.height = c == 0 ? info.height : info.height / 2;
        p.samples.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            std::copy_n(planes[c] + static_cast<size_t>(y) * strides[c], p.width,
                        p.samples.begin() + static_cast<long>(y) * p.width);
    }
    return out;
}

DecodeRun decodeAll(const DecoderOps& ops, HevdecHandlePtr handle,
                    const std::vector<std::vector<uint8_t>>& units) {
    DecodeRun run;
    for (size_t i = 0; i < units.size(); ++i) {
        // The request has to precede the last unit's Decode, since no further unit follows that
        // could push out waiting pictures.
        if (i + 1 == units.size()) {
            int32_t now = 1;
            ops.Control(handle, static_cast<int32_t>(DEC_PARAM_OUTPUT_NOW), &now);
        }
        InputChunk chunk{units[i].data(), static_cast<int32_t>(units[i].size())};
        ops.Control(handle, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &chunk);
        // Zeroed for each unit, so a status left from the previous one cannot be taken for a new
        // picture.
        DecodedPicture pic{};
        DecodeInfo info{};
        int32_t rc = ops.Decode(handle, &pic, &info);
        // Just the first Decode after an append is recorded, which gives `results` and `perUnit`
        // one entry per unit. The calls in the loop below fetch further pictures of the same
        // input.
        run.results.push_back(rc);
        const size_t before = run.pictures.size();
        while (rc == 0 && info.status == HEVDEC_STATUS_PICTURE) {
            run.pictures.push_back(copyPicture(pic, info));
            if (!info.more)
                break;
            rc = ops.Decode(handle, &pic, &info);
        }
        // The count may be 0 when pictures are held back for reordering, or above 1 when several
        // come out together.
        run.perUnit.push_back(static_cast<int>(run.pictures.size() - before));
    }
    return run;
}

std::vector<std::vector<uint8_t>> splitAtDelimiters(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> units;
    size_t start = 0;
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        // The NAL unit type is in bits 1 to 6 of the byte after the start code, and 35 is the
        // access unit delimiter: 0x46 >> 1 = 35.
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && ((bytes[i + 3] >> 1) & 63) == 35) {
            // A four-byte start code is matched at its second zero, so the cut moves back by one
            // to keep the leading zero with its own unit. In 00 00 00 01 46 the match is at 1 and
            // the cut at 0, where `at > start` prevents an empty first unit.
            size_t at = (i > 0 && bytes[i - 1] == 0) ? i - 1 : i;
            if (at > start)
                units.emplace_back(bytes.begin() + static_cast<long>(start),
                                   bytes.begin() + static_cast<long>(at));
            start = at;
        }
    }
    // The last unit has no delimiter after it and runs to the end. Bytes without any delimiter
    // come back as one unit, and empty input gives none.
    if (start < bytes.size())
        units.emplace_back(bytes.begin() + static_cast<long>(start), bytes.end());
    return units;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/hevdec_test_XXXXXX";
    // mkdtemp replaces the X's in place, so the template must be a writable array. If it fails,
    // files go straight into /tmp.
    char* p = mkdtemp(tmpl);
    path_ = p ? p : "/tmp";
}

TempDir::~TempDir() {
    // The prefix check matters for the fallback above: with `path_` equal to /tmp, the removal
    // would otherwise hit the whole temporary folder.
    if (path_.rfind("/tmp/hevdec_test_", 0) == 0)
        std::system(("rm -rf '" + path_ + "'").c_str());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file. Stream buffer
// iterators are used because they do not skip whitespace bytes.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string runCommand(const std::string& command, bool* ok) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (ok)
            *ok = false;
        return out;
    }
    char buf[4096];
    size_t n;
    // Output is read to its end before pclose, so a command that writes more than the pipe holds
    // does not block.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // pclose waits for the shell and gives its wait status, which is 0 just for a normal exit with
    // code 0. A failing command still returns its output, which x265Stream passes on as its log.
    int rc = pclose(p);
    if (ok)
        *ok = rc == 0;
    return out;
}

// The shell's own `command -v` does the lookup, so its exit status is the answer; the name is put
// into the command unquoted.
bool haveProgram(const char* name) {
    bool ok = false;
    runCommand(std::string("command -v ") + name + " >/dev/null 2>&1", &ok);
    return ok;
}

std::vector<uint8_t> x265Stream(const TempDir& dir, const std::string& size, const std::string& source,
                                const std::string& options, int frames, std::string* log) {
    bool ok = false;
    const std::string n = std::to_string(frames);
    // FFmpeg first renders the source to raw 4:2:0 video, and && starts x265 if that worked. --aud
    // writes the delimiters that splitAtDelimiters cuts at, and --repeat-headers sends the
    // parameter sets with each keyframe. `options` is left unquoted so that the shell splits it
    // into arguments.
    std::string out =
        runCommand("ffmpeg -hide_banner -loglevel error -f lavfi -i '" + source + "' -frames:v " + n +
                       " -pix_fmt yuv420p -f rawvideo -y '" + dir.file("in.yuv") +
                       "' && timeout 60 x265 --log-level error --input '" + dir.file("in.yuv") + "' --input-res " +
                       size + " --fps 25 --frames " + n + " --aud --repeat-headers " + options + " -o '" +
                       dir.file("s.hevc") + "' < /dev/null 2>&1",
                   &ok);
    if (log)
        *log = out;
    return ok ? readFile(dir.file("s.hevc")) : std::vector<uint8_t>{};
}

std::vector<std::string> ffmpegFrameMd5(const std::string& path) {
    // passthrough keeps FFmpeg from repeating or dropping frames to hold a constant rate, which
    // would shift the sums against the decoder's pictures. The unaligned flag lets it crop exactly
    // to the conformance window.
    std::string text = runCommand("ffmpeg -hide_banner -loglevel error -flags unaligned -i '" + path +
                                  "' -fps_mode passthrough -f framemd5 - 2>/dev/null");
    std::vector<std::string> sums;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // framemd5 begins with header lines marked by #; the rest are comma-separated records
        // whose last field is the hash, padded with spaces.
        if (line.empty() || line[0] == '#')
            continue;
        size_t comma = line.rfind(',');
        if (comma == std::string::npos)
            continue;
        std::string md5 = line.substr(comma + 1);
        md5.erase(0, md5.find_first_not_of(' '));
        sums.push_back(md5);
    }
    return sums;
}

std::vector<std::string> libde265FrameMd5(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> sums;
#ifdef HEVTEST_HAVE_LIBDE265
    de265_decoder_context* dec = de265_new_decoder();
    de265_push_data(dec, bytes.data(), static_cast<int>(bytes.size()), 0, nullptr);
    // The whole stream is pushed at once; the flush marks its end, so that the last pictures are
    // decoded and released too.
    de265_flush_data(dec);
    int more = 1;
    while (more) {
        more = 0;
        const de265_error err = de265_decode(dec, &more);
        // Waiting for input is no failure here, as `more` decides whether to go on. Another error
        // ends decoding and leaves the sums gathered so far, so the list can be shorter than the
        // stream's pictures.
        if (err != DE265_OK && err != DE265_ERROR_WAITING_FOR_INPUT_DATA)
            break;
        // Finished pictures are taken out after each decoding step, before the next call.
        while (const de265_image* img = de265_get_next_picture(dec)) {
            CMD5 md5;
            for (int c = 0; c < 3; ++c) {
                int stride = 0;
                const uint8_t* p = de265_get_image_plane(img, c, &stride);
                const int w = de265_get_image_width(img, c), h = de265_get_image_height(img, c);
                // One hash runs over all three planes, fed row by row so that the stride's padding
                // stays out of it.
                for (int y = 0; y < h; ++y)
                    md5.feed(p + static_cast<ptrdiff_t>(y) * stride, w);
            }
            sums.push_back(md5.hex());
        }
    }
    de265_free_decoder(dec);
#else
    (void)bytes;
#endif
    return sums;
}

std::string checkAgainstReferences(const std::vector<uint8_t>& bytes, const std::vector<std::string>& ours,
                                   const std::vector<std::string>& ffmpeg, bool secondOpinion) {
    // Equal counts are required first, which also makes `ffmpeg[i]` valid for every index in the
    // loop.
    if (ours.size() != ffmpeg.size())
        return std::to_string(ours.size()) + " pictures, FFmpeg gives " + std::to_string(ffmpeg.size());
    std::vector<std::string> second;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == ffmpeg[i])
            continue;
        // libde265 is run at the first mismatch, so streams that agree with FFmpeg do not pay for
        // it. If it gives no sums, the mismatch stands and is reported.
        if (secondOpinion && second.empty())
            second = libde265FrameMd5(bytes);
        if (i < second.size() && ours[i] == second[i])
            continue;
        return "picture " + std::to_string(i) + ": " + ours[i] + ", FFmpeg gives " + ffmpeg[i] +
               (i < second.size() ? ", libde265 " + second[i] : "");
    }
    return "";
}

std::string decodeWithBothKernelSets(const std::vector<std::vector<uint8_t>>& units,
                                     const std::vector<std::string>& ffmpeg, uint32_t extraBuffers,
                                     bool secondOpinion) {
    // The units joined again into one stream, as the second opinion decodes from the start.
    std::vector<uint8_t> bytes;
    for (const auto& u : units)
        bytes.insert(bytes.end(), u.begin(), u.end());
    for (const char* kernels : {"", "c"}) {
        // The variable must be set before the decoder is created and stays set while it runs; it
        // is removed again so that decoders made later in the process are not affected. The empty
        // value is the "best kernels" round.
        setenv("HEVDEC_KERNELS", kernels, 1);
        CoreDecoder dec(extraBuffers);
        const DecodeRun run = dec.run(units);
        unsetenv("HEVDEC_KERNELS");
        const std::string which = *kernels ? "C kernels: " : "best kernels: ";
        // Result codes are checked before pictures, so a failing unit is named directly and does
        // not show up as a wrong picture count.
        for (size_t i = 0; i < run.results.size(); ++i)
            if (run.results[i] != 0)
                return which + "unit " + std::to_string(i) + " gives " + std::to_string(run.results[i]);
        std::vector<std::string> ours;
        for (const Output& o : run.pictures)
            ours.push_back(pictureMd5(o.picture));
        const std::string failed = checkAgainstReferences(bytes, ours, ffmpeg, secondOpinion);
        if (!failed.empty())
            return which + failed;
    }
    return "";
}

std::vector<TracedUnit> ffmpegTrace(const std::string& path) {
    // The filter writes its trace to FFmpeg's log on standard error, hence the info level and
    // 2>&1.
    std::string text = runCommand("ffmpeg -hide_banner -loglevel info -i '" + path +
                                  "' -c copy -bsf:v trace_headers -f null - 2>&1");
    std::vector<TracedUnit> units;
    std::istringstream lines(text);
    std::string line;
    // Parameter sets may be traced once from the stream's extradata before any packet. Lines ahead
    // of the first "Packet: " are skipped so that those do not count as units.
    bool inPackets = false;
    while (std::getline(lines, line)) {
        size_t tag = line.find("[trace_headers @ ");
        if (line.find("Packet: ") != std::string::npos)
            inPackets = true;
        if (tag == std::string::npos || !inPackets)
            continue;
        std::string body = line.substr(line.find("] ", tag) + 2);
        if (body.empty())
            continue;
        // Element lines begin with their bit position. Other text is a heading that opens a new
        // unit, except for the packet lines themselves.
        if (!std::isdigit(static_cast<unsigned char>(body[0]))) {
            if (body.rfind("Packet", 0) != 0)
                units.emplace_back();
            continue;
        }
        if (units.empty())
            continue;
        std::istringstream fields(body);
        std::string pos, name;
        fields >> pos >> name;
        // The value follows the last "= ", after the raw bits: "1 nal_unit_type 100001 = 33" gives
        // the name nal_unit_type and the value 33.
        size_t at = body.rfind("= ");
        if (at == std::string::npos)
            continue;
        int64_t v = std::stoll(body.substr(at + 2));
        if (name == "nal_unit_type")
            units.back().type = static_cast<int>(v);
        units.back().elements.push_back({name, v});
    }
    return units;
}

StreamLimits checkLimits(const std::string& path, bool slicesUnderWavefronts) {
    constexpr int kMaxSetPictures = 3, kMaxWavefrontRows = 36, kDefaultBuffers = 4, kSuffixSei = 40;
    StreamLimits limits;
    // Keeps the first reason; later failures leave `why` as it is.
    auto fail = [&](const std::string& why) {
        if (limits.within)
            limits.why = why;
        limits.within = false;
    };
    bool wavefronts = false;
    // These outlive a unit because the sets that carry them are separate NAL units: sizes come
    // from the SPS, the wavefront flag from the PPS. `dpb` is the largest size seen; 5 pictures
    // lead to 5 + 2 - 4 = 3 extra buffers, and 2 or fewer to none.
    int64_t ctbRows = 0, dpb = 0;
    for (const TracedUnit& u : ffmpegTrace(path)) {
        if (u.type == kSuffixSei)
            fail("a suffix SEI message");
        int64_t log2MinCb = 0, height = 0;
        // Counts for the reference set being read. An explicit set replaces the count with
        // negative plus positive pictures; a predicted one starts at 0 and adds its flags.
        int negative = 0, pictures = 0;
        bool interRps = false;
        // Relies on the order of elements in the SPS: height, then minimum block size, then the
        // difference. For 1080 lines with sizes 3 and 3 the CTU is 64, and (1080 + 63) >> 6 = 17
        // rows. Names that carry an index are matched by prefix. In a predicted set use_delta_flag
        // is sent when used_by_curr_pic_flag is 0, so no entry counts twice.
        for (const TracedElement& e : u.elements) {
            const std::string& n = e.name;
            if (n == "log2_min_luma_coding_block_size_minus3")
                log2MinCb = e.value + 3;
            else if (n == "log2_diff_max_min_luma_coding_block_size")
                ctbRows = (height + (int64_t{1} << (log2MinCb + e.value)) - 1) >> (log2MinCb + e.value);
            else if (n == "pic_height_in_luma_samples")
                height = e.value;
            else if (n.rfind("sps_max_dec_pic_buffering_minus1", 0) == 0)
                dpb = std::max(dpb, e.value + 1);
            else if (n == "entropy_coding_sync_enabled_flag")
                wavefronts = e.value != 0;
            else if (n == "inter_ref_pic_set_prediction_flag")
                interRps = e.value != 0, pictures = 0;
            else if (interRps && n.rfind("used_by_curr_pic_flag", 0) == 0)
                pictures += e.value ? 1 : 0;
            else if (interRps && n.rfind("use_delta_flag", 0) == 0)
                pictures += e.value ? 1 : 0;
            else if (n == "num_negative_pics")
                negative = static_cast<int>(e.value);
            else if (n == "num_positive_pics")
                pictures = negative + static_cast<int>(e.value);
            else if (n == "num_long_term_pics")
                pictures += static_cast<int>(e.value);
            else if (n == "first_slice_segment_in_pic_flag" && e.value == 0 && wavefronts &&
                     !slicesUnderWavefronts)
                fail("several slices in a picture under wavefronts");
            // Tested after each element because a unit can hold several sets, and the next one
            // overwrites the count.
            if (pictures > kMaxSetPictures)
                fail("a reference picture set of " + std::to_string(pictures) + " pictures");
        }
        // Tested once per unit, as the row count and the flag arrive in different ones.
        if (wavefronts && ctbRows > kMaxWavefrontRows)
            fail(std::to_string(ctbRows) + " CTU rows under wavefronts");
    }
    limits.wavefronts = wavefronts;
    // The DPB's pictures, the one being decoded and the one just returned.
    limits.extraBuffers = static_cast<uint32_t>(std::max<int64_t>(0, dpb + 2 - kDefaultBuffers));
    return limits;
}

}  // namespace hevtest
