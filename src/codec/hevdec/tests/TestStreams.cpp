// The decoder tests' shared harness.
#include "TestStreams.h"

#include "codec/hevdec/DecoderApi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace hevtest {

namespace {

std::string programFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    std::string p(buf);
    return p.substr(0, p.rfind('/'));
}

}  // namespace

HevdecLibrary::HevdecLibrary() {
    handle_ = dlopen((programFolder() + "/libHevdec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return;
    entry_ = reinterpret_cast<HevdecGetDecHandleFn>(dlsym(handle_, "hvGetDecHandle"));
    if (entry_)
        entry_(&ops_);
}

HevdecLibrary::~HevdecLibrary() {
    if (handle_)
        dlclose(handle_);
}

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

int32_t CoreDecoder::decodeOnce(const std::vector<uint8_t>& bytes) {
    InputChunk c{bytes.data(), static_cast<int32_t>(bytes.size())};
    ops_.Control(h_, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &c);
    DecodedPicture pic{};
    DecodeInfo info{};
    return ops_.Decode(h_, &pic, &info);
}

hevdec::DecoderContext& CoreDecoder::context() { return *hevdec::decoderContext(h_); }

Output copyPicture(const DecodedPicture& pic, const DecodeInfo& info) {
    Output out;
    out.width = info.width;
    out.height = info.height;
    const uint8_t* planes[3] = {pic.luma, pic.cb, pic.cr};
    const int strides[3] = {pic.lumaStride, pic.cbStride, pic.crStride};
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
        if (i + 1 == units.size()) {
            int32_t now = 1;
            ops.Control(handle, static_cast<int32_t>(DEC_PARAM_OUTPUT_NOW), &now);
        }
        InputChunk chunk{units[i].data(), static_cast<int32_t>(units[i].size())};
        ops.Control(handle, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &chunk);
        DecodedPicture pic{};
        DecodeInfo info{};
        int32_t rc = ops.Decode(handle, &pic, &info);
        run.results.push_back(rc);
        const size_t before = run.pictures.size();
        while (rc == 0 && info.status == HEVDEC_STATUS_PICTURE) {
            run.pictures.push_back(copyPicture(pic, info));
            if (!info.more)
                break;
            rc = ops.Decode(handle, &pic, &info);
        }
        run.perUnit.push_back(static_cast<int>(run.pictures.size() - before));
    }
    return run;
}

std::vector<std::vector<uint8_t>> splitAtDelimiters(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> units;
    size_t start = 0;
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && ((bytes[i + 3] >> 1) & 63) == 35) {
            size_t at = (i > 0 && bytes[i - 1] == 0) ? i - 1 : i;
            if (at > start)
                units.emplace_back(bytes.begin() + static_cast<long>(start),
                                   bytes.begin() + static_cast<long>(at));
            start = at;
        }
    }
    if (start < bytes.size())
        units.emplace_back(bytes.begin() + static_cast<long>(start), bytes.end());
    return units;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/hevdec_test_XXXXXX";
    char* p = mkdtemp(tmpl);
    path_ = p ? p : "/tmp";
}

TempDir::~TempDir() {
    if (path_.rfind("/tmp/hevdec_test_", 0) == 0)
        std::system(("rm -rf '" + path_ + "'").c_str());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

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
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = pclose(p);
    if (ok)
        *ok = rc == 0;
    return out;
}

bool haveProgram(const char* name) {
    bool ok = false;
    runCommand(std::string("command -v ") + name + " >/dev/null 2>&1", &ok);
    return ok;
}

std::vector<uint8_t> x265Stream(const TempDir& dir, const std::string& size, const std::string& source,
                                const std::string& options, int frames, std::string* log) {
    bool ok = false;
    const std::string n = std::to_string(frames);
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
    std::string text = runCommand("ffmpeg -hide_banner -loglevel error -flags unaligned -i '" + path +
                                  "' -fps_mode passthrough -f framemd5 - 2>/dev/null");
    std::vector<std::string> sums;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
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

}  // namespace hevtest
