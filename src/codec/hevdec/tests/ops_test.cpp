// The operation table of libHevdec.so: arguments, the input buffer, controls
// and queries, the frame log and the conformance window.
#include "StreamWriter.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace hevtest {
namespace {

// Drives the decoder library through its operation table, as a client would, and checks return
// codes, output structs and the log file. The fixture loads the library and creates one handle
// before each of its tests. Bytes go in through the append control, Decode works on what is
// buffered, and Destroy ends the handle. The frame log tests load the library themselves, because
// the working directory has to change before Create runs.
class OpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test calls through a table
        // that was not loaded. TearDown still runs, which is why it checks h for null.
        ASSERT_TRUE(lib.loaded());
        ASSERT_EQ(lib.ops().Create(&h), 0);
    }
    void TearDown() override {
        if (h)
            lib.ops().Destroy(h);
    }
    int32_t control(uint32_t code, void* arg) { return lib.ops().Control(h, static_cast<int32_t>(code), arg); }
    int32_t append(const std::vector<uint8_t>& bytes) {
        // The chunk only borrows the vector's storage, so the bytes must stay alive until the
        // control returns.
        InputChunk c{bytes.data(), static_cast<int32_t>(bytes.size())};
        return control(DEC_CMD_APPEND_INPUT, &c);
    }
    HevdecLibrary lib;
    HevdecHandlePtr h = nullptr;
};

// The table's functions return int32_t, so the codes are cast once here and compared as signed
// values.
const int32_t kBadArgument = static_cast<int32_t>(DEC_ERR_BAD_ARGUMENT);
const int32_t kUnknown = static_cast<int32_t>(DEC_ERR_UNKNOWN_CODE);

TEST_F(OpsTest, NullTableAndNullHandles) {
    EXPECT_EQ(lib.entry()(nullptr), kBadArgument);
    DecodedPicture pic{};
    DecodeInfo info{};
    int32_t value = 0;
    EXPECT_EQ(lib.ops().Create(nullptr), kBadArgument);
    EXPECT_EQ(lib.ops().Decode(nullptr, &pic, &info), kBadArgument);
    EXPECT_EQ(lib.ops().Decode(h, nullptr, &info), kBadArgument);
    EXPECT_EQ(lib.ops().Decode(h, &pic, nullptr), kBadArgument);
    // Flush accepts a null argument on a live handle, as FlushDropsWaitingPictures shows, so the
    // refusal here is due to the null handle.
    EXPECT_EQ(lib.ops().Control(nullptr, static_cast<int32_t>(DEC_CMD_FLUSH), nullptr), kBadArgument);
    EXPECT_EQ(lib.ops().Query(nullptr, static_cast<int32_t>(DEC_PARAM_FILTER_SKIP), &value), kBadArgument);
    EXPECT_EQ(lib.ops().Destroy(nullptr), kBadArgument);
}

TEST_F(OpsTest, InputBufferHoldsExactlyOneMebibyte) {
    StreamConfig c;
    const Stream s = writeStream(c);
    const std::vector<uint8_t>& au = s.accessUnits[0];
    ASSERT_EQ(append(au), 0);
    // The unit plus filler up to the buffer's size fits; one more byte does not.
    std::vector<uint8_t> filler(HEVDEC_INPUT_BUFFER_BYTES - au.size(), 0xAA);
    std::vector<uint8_t> one(1, 0xAA);
    // A run of 0xAA holds no zero byte, so the filler cannot form a start code and begin another
    // NAL unit.
    ASSERT_EQ(append(filler), 0);
    EXPECT_EQ(append(one), kBadArgument);
    InputChunk negative{one.data(), -1};
    EXPECT_EQ(control(DEC_CMD_APPEND_INPUT, &negative), kBadArgument);
    EXPECT_EQ(control(DEC_CMD_DECODE_CHUNK, &negative), kBadArgument);
    InputChunk empty{one.data(), 0};
    // An empty chunk asks for more data even though the input buffer is full at this point: this
    // command does not fall back on the buffered bytes.
    EXPECT_EQ(control(DEC_CMD_DECODE_CHUNK, &empty), static_cast<int32_t>(DEC_ERR_NEED_DATA));
    // The buffered bytes were kept: the picture decodes.
    int32_t now = 1;
    control(DEC_PARAM_OUTPUT_NOW, &now);
    DecodedPicture pic{};
    DecodeInfo info{};
    EXPECT_EQ(lib.ops().Decode(h, &pic, &info), 0);
    EXPECT_EQ(info.status, HEVDEC_STATUS_PICTURE);
    // The expected length is the buffer's size less the access unit, which is how the filler was
    // sized.
    EXPECT_EQ(info.inputLength, static_cast<int32_t>(filler.size()));
}

TEST_F(OpsTest, ControlsAndQueries) {
    uint32_t sixty = 60, one = 1;
    EXPECT_EQ(control(DEC_CMD_ADD_PICTURE_BUFFERS, &sixty), 0);
    // With 60 already added, one more is refused, and with the unknown-code error, not the
    // bad-argument one.
    EXPECT_EQ(control(DEC_CMD_ADD_PICTURE_BUFFERS, &one), kUnknown);
    int32_t mask = 18, got = 0;
    EXPECT_EQ(control(DEC_PARAM_FILTER_SKIP, &mask), 0);
    EXPECT_EQ(lib.ops().Query(h, static_cast<int32_t>(DEC_PARAM_FILTER_SKIP), &got), 0);
    EXPECT_EQ(got, 18);
    // The rate can be set but not read back: Control accepts the same code below.
    EXPECT_EQ(lib.ops().Query(h, static_cast<int32_t>(DEC_PARAM_RATE), &got), kUnknown);
    EXPECT_EQ(control(0x12345678, nullptr), kUnknown);
    int32_t rate = 25;
    EXPECT_EQ(control(DEC_PARAM_RATE, &rate), 0);
    // The tag travels in the pointer itself: 7 is the value, not an address to read from.
    EXPECT_EQ(control(DEC_PARAM_TAG, reinterpret_cast<void*>(7)), 0);
    EXPECT_EQ(control(DEC_CMD_CLEAR_HOLD, nullptr), 0);
    EXPECT_EQ(control(DEC_CMD_SINGLE_THREAD, nullptr), 0);
}

TEST_F(OpsTest, FlushDropsWaitingPictures) {
    StreamConfig c;
    // A picture leaves only once more than numReorder are waiting, so with 2 it would take a third
    // to push one out.
    c.numReorder = 2;
    PictureSpec p;
    p.nalType = 1, p.sliceType = 2;
    c.pictures = {PictureSpec{}, p};
    c.pictures[1].poc = 2;
    const Stream s = writeStream(c);
    DecodedPicture pic{};
    DecodeInfo info{};
    for (const auto& au : s.accessUnits) {
        append(au);
        EXPECT_EQ(lib.ops().Decode(h, &pic, &info), 0);
        EXPECT_EQ(info.status, HEVDEC_STATUS_NO_PICTURE);  // both wait for reordering
    }
    EXPECT_EQ(control(DEC_CMD_FLUSH, nullptr), 0);
    EXPECT_EQ(lib.ops().Decode(h, &pic, &info), static_cast<int32_t>(DEC_ERR_NEED_DATA));
    EXPECT_EQ(pic.luma, nullptr);
}

TEST_F(OpsTest, CropsTheBottomOf1088Lines) {
    StreamConfig c;
    // The coded height is 17 rows of 64 lines, 1088; cutting 8 at the bottom leaves the 1080
    // checked below.
    c.width = 1920, c.height = 1088, c.log2Ctb = 6, c.log2MaxPcm = 5, c.cropBottom = 8;
    // If every 4:2:0 sample were PCM, 1920 x 1088 x 1.5 samples would take 3133440 bytes at 8 bits
    // but 391680 at 1 bit.
    c.pcmBitsY = c.pcmBitsC = 1;  // keeps the unit below the input buffer's size
    c.splitPercent = 0;
    const Stream s = writeStream(c);
    int32_t now = 1;
    control(DEC_PARAM_OUTPUT_NOW, &now);
    ASSERT_EQ(append(s.accessUnits[0]), 0);
    DecodedPicture pic{};
    DecodeInfo info{};
    ASSERT_EQ(lib.ops().Decode(h, &pic, &info), 0);
    EXPECT_EQ(info.width, 1920);
    EXPECT_EQ(info.height, 1080);
    EXPECT_EQ(pic.lumaStride, 1920);
    EXPECT_EQ(pic.cbStride, 960);
    EXPECT_EQ(pic.planeCount, 3);

    // The sizes alone would not show which lines were cut; comparing the samples does.
    EXPECT_EQ(pictureMd5(copyPicture(pic, info).picture), pictureMd5(s.pictures[0]));
}

// The frame log's folder: the process works in a fresh folder with a Log
// folder in it while this lives.
class LogFolder {
public:
    // The old directory is saved before the change so the destructor can return to it. Failures
    // use ADD_FAILURE because gtest's fatal assertions cannot be used in a constructor.
    LogFolder() {
        if (!getcwd(old_, sizeof old_) || chdir(dir_.path().c_str()) != 0)
            ADD_FAILURE() << "cannot work in " << dir_.path();
        runCommand("mkdir -p Log");
    }
    // This body runs before dir_ is destroyed, so the process has left the folder by then.
    ~LogFolder() {
        if (chdir(old_) != 0)
            ADD_FAILURE() << "cannot go back to " << old_;
    }
    // The path is relative, so this works only while the object lives; a missing file reads as an
    // empty string.
    std::string text() const {
        std::ifstream f("Log/H265DecLog.txt");
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

private:
    TempDir dir_;
    char old_[4096] = "";
};

TEST(FrameLogTest, CreateDecodeDestroyAreLogged) {
    HevdecLibrary lib;
    ASSERT_TRUE(lib.loaded());
    // Must come before Create, which already writes the version line to a path relative to the
    // working directory.
    LogFolder folder;
    HevdecHandlePtr h = nullptr;
    ASSERT_EQ(lib.ops().Create(&h), 0);
    DecodedPicture pic{};
    DecodeInfo info{};
    EXPECT_EQ(lib.ops().Decode(h, &pic, &info), static_cast<int32_t>(DEC_ERR_NEED_DATA));
    // The log is read only after the last handle is gone, when the file is no longer held open.
    lib.ops().Destroy(h);
    const std::string text = folder.text();
    EXPECT_NE(text.find("Dec Version No.1\n"), std::string::npos) << text;
    // Nothing was appended, hence the two zeros; ret is the need-data code as a signed decimal,
    // 0x82100005 when read as unsigned.
    EXPECT_NE(text.find("p_h265dec_front->left_buf_len = 0, used_len = 0, ret = -2112880635\n"), std::string::npos)
        << text;
}

// Two handles of one process: each keeps its own error state (a damaged
// segment in one sets its error-pending flag only), and both write the one
// frame log, which stays open while either lives.
TEST(FrameLogTest, TwoHandlesShareTheLogButNotTheirErrors) {
    StreamConfig damaged;
    damaged.height = 96, damaged.wavefront = true, damaged.entryOverrides = {{0, 100000}};
    // Copied, not bound by reference: the temporary stream dies at the end of the statement.
    const std::vector<uint8_t> bad = writeStream(damaged).accessUnits[0];
    const std::vector<uint8_t> good = writeStream(StreamConfig{}).accessUnits[0];
    {
        // The inner scope ends both decoders before the log half starts.
        CoreDecoder a, b;
        EXPECT_EQ(a.decodeOnce(bad), static_cast<int32_t>(DEC_ERR_BAD_ENTRY_POINTS));
        EXPECT_TRUE(a.context().errorPending);
        EXPECT_FALSE(b.context().errorPending) << "the other handle's error is not this one's";
        EXPECT_EQ(b.decodeOnce(good), 0);
        EXPECT_FALSE(b.context().errorPending);
        // A good picture in b must not clear the flag in a either.
        EXPECT_TRUE(a.context().errorPending);
    }

    HevdecLibrary lib;
    ASSERT_TRUE(lib.loaded());
    LogFolder folder;
    HevdecHandlePtr first = nullptr, second = nullptr;
    ASSERT_EQ(lib.ops().Create(&first), 0);
    ASSERT_EQ(lib.ops().Create(&second), 0);
    DecodedPicture pic{};
    DecodeInfo info{};
    lib.ops().Decode(first, &pic, &info);
    lib.ops().Decode(second, &pic, &info);
    // Ending one handle must leave the log open for the other, whose next call is the third
    // counted line.
    lib.ops().Destroy(first);
    lib.ops().Decode(second, &pic, &info);  // after the other handle's end
    lib.ops().Destroy(second);
    const std::string text = folder.text();
    size_t decodes = 0, versions = 0;
    // The search resumes one character past each hit, so it moves forward and ends at npos.
    for (size_t at = text.find("left_buf_len"); at != std::string::npos; at = text.find("left_buf_len", at + 1))
        ++decodes;
    for (size_t at = text.find("Dec Version No.1"); at != std::string::npos;
         at = text.find("Dec Version No.1", at + 1))
        ++versions;
    EXPECT_EQ(versions, 2u) << "each Create writes its line to the one log";
    EXPECT_EQ(decodes, 3u) << "every call of both handles, the last after the first handle's end";
}

}  // namespace
}  // namespace hevtest
