// What the decoder tests share: the library loaded by name, a harness that
// feeds access units and collects pictures, and FFmpeg as the reference.
#pragma once

#include "StreamWriter.h"
#include "codec/hevdec/DecoderContext.h"
#include "codec/hevdec/Hevdec.h"

#include <string>
#include <vector>

namespace hevtest {

// libHevdec.so from the test program's folder, with its operation table.
class HevdecLibrary {
public:
    HevdecLibrary();
    ~HevdecLibrary();
    bool loaded() const { return ops_.Create != nullptr; }
    const DecoderOps& ops() const { return ops_; }
    HevdecGetDecHandleFn entry() const { return entry_; }

private:
    void* handle_ = nullptr;
    HevdecGetDecHandleFn entry_ = nullptr;
    DecoderOps ops_{};
};

// A decoded picture copied out of the decoder's buffer (the conformance window).
struct Output {
    Picture picture;
    int32_t width = 0, height = 0;
};

struct DecodeRun {
    std::vector<Output> pictures;
    std::vector<int32_t> results;  // of each Decode that ran the front end
    std::vector<int> perUnit;      // pictures returned after each unit
};

// Appends one access unit per Decode call, collects every picture while
// `more` is 1, and sets DEC_PARAM_OUTPUT_NOW before the last unit so that
// everything waiting comes out.
DecodeRun decodeAll(const DecoderOps& ops, HevdecHandlePtr handle, const std::vector<std::vector<uint8_t>>& units);

// A decoder of the core library (the same code as libHevdec.so) with
// `extraBuffers` more picture buffers, for tests that look inside.
class CoreDecoder {
public:
    explicit CoreDecoder(uint32_t extraBuffers = 8);
    ~CoreDecoder();
    DecodeRun run(const std::vector<std::vector<uint8_t>>& units) { return decodeAll(ops_, h_, units); }
    // Appends `bytes` and calls Decode once; its result.
    int32_t decodeOnce(const std::vector<uint8_t>& bytes);
    hevdec::DecoderContext& context();
    const DecoderOps& ops() const { return ops_; }
    HevdecHandlePtr handle() const { return h_; }

private:
    DecoderOps ops_{};
    HevdecHandlePtr h_ = nullptr;
};

// Copies a returned picture.
Output copyPicture(const DecodedPicture& pic, const DecodeInfo& info);

// Splits a byte stream into access units at its access unit delimiters.
std::vector<std::vector<uint8_t>> splitAtDelimiters(const std::vector<uint8_t>& bytes);

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
// Runs a shell command; its standard output, or "" with ok false.
std::string runCommand(const std::string& command, bool* ok = nullptr);
bool haveProgram(const char* name);

// Encodes `frames` pictures of the FFmpeg filter graph `source` (sized by
// `size`, "WxH") with libx265 and `options` into dir/s.hevc; its bytes, or
// nothing with `log` holding what went wrong.
std::vector<uint8_t> x265Stream(const TempDir& dir, const std::string& size, const std::string& source,
                                const std::string& options, int frames, std::string* log);

// An HM-style scaling-list file of our own (x265 --scaling-list): every
// matrix rises from 8 to 40 away from DC, luma a little steeper than chroma.
std::string scalingListText();
// x265Stream of a source whose FFmpeg graph `sourceFormat` names the size
// with %s, and of options whose @FILE@, where present, is replaced by a
// scaling-list file of scalingListText() written into `dir`.
std::vector<uint8_t> x265TestStream(const TempDir& dir, const char* size, const char* sourceFormat,
                                    const std::string& options, int frames, std::string* log);

// FFmpeg's per-picture MD5 sums of a raw H.265 file.
std::vector<std::string> ffmpegFrameMd5(const std::string& path);

// libde265's per-picture MD5 sums of a raw H.265 stream (as pictureMd5
// hashes a picture), decoded without worker threads; empty when the tests
// are built without libde265.
std::vector<std::string> libde265FrameMd5(const std::vector<uint8_t>& bytes);

// Checks decoded pictures (their MD5 sums, in output order) against FFmpeg's.
// FFmpeg's decoder applies SAO to some CTU corner samples before their
// diagonal neighbour is deblocked: beside PCM units, and under wavefronts.
// With `secondOpinion`, a picture that differs from FFmpeg's must equal
// libde265's instead. Gives "" when every picture passes, else what failed.
std::string checkAgainstReferences(const std::vector<uint8_t>& bytes, const std::vector<std::string>& ours,
                                   const std::vector<std::string>& ffmpeg, bool secondOpinion);

// Decodes access units with the best kernels and with the C ones (a core
// decoder with `extraBuffers` more picture buffers each time): every Decode
// must succeed and every picture pass checkAgainstReferences. Gives "" or
// what failed first.
std::string decodeWithBothKernelSets(const std::vector<std::vector<uint8_t>>& units,
                                     const std::vector<std::string>& ffmpeg, uint32_t extraBuffers,
                                     bool secondOpinion);

// Every syntax element of every NAL unit of a raw H.265 file, as FFmpeg's
// trace_headers filter reads them.
struct TracedElement {
    std::string name;
    int64_t value;
};
struct TracedUnit {
    int type = -1;
    std::vector<TracedElement> elements;
};
std::vector<TracedUnit> ffmpegTrace(const std::string& path);

// A stream's fit to the decoder's limits: at most 3 pictures in a reference
// picture set, under wavefronts at most 36 CTU rows and (unless
// `slicesUnderWavefronts`) one slice per picture, no suffix SEI; and the
// picture buffers to add for its DPB.
struct StreamLimits {
    bool within = true;
    std::string why;
    uint32_t extraBuffers = 0;
    bool wavefronts = false;  // entropy_coding_sync_enabled_flag
};
StreamLimits checkLimits(const std::string& path, bool slicesUnderWavefronts = false);

}  // namespace hevtest
