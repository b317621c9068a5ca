// The picture converter: the extension test, thumbnails of pictures made by
// FFmpeg's command as JPEG files of the thumbnail size, and a video's frame
// at a fraction of its length as a bitmap file, its header worked out by
// hand.
#include "FrameGrab.h"
#include "platform/ThreadMessage.h"
#include "sonmod/Convert.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

// Each test gets a temporary folder and a converter of its own. The converter is given back with
// Release, not delete, and a test that releases it itself must leave convert_ null.
class Converter : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        char t[] = "/tmp/sonmod_convert_XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir_ = t;
        convert_ = CreateConvertObject();
        ASSERT_NE(convert_, nullptr);
    }
    void TearDown() override {
        // Null if creation failed in SetUp or if the test has already released the converter on
        // its own thread.
        if (convert_)
            convert_->Release();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // A picture of one colour made by FFmpeg's command.
    std::string picture(const std::string& name, const char* colour = "red") {
        const std::string path = dir_ + "/" + name;
        // The output name's extension makes FFmpeg choose the picture format, so cover.tif really
        // is a TIFF.
        const std::string cmd = std::string("ffmpeg -v error -y -f lavfi -i color=c=") + colour +
                                ":s=160x120:d=1 -frames:v 1 '" + path + "'";
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return path;
    }
    // A file that cannot be opened reads as empty, which jpegInfo turns into false.
    std::vector<uint8_t> read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // The JPEG's size and its middle pixel.
    bool jpegInfo(const std::string& path, int* w, int* h, uint8_t rgb[3]) {
        const std::vector<uint8_t> j = read(path);
        tjhandle tj = tjInitDecompress();
        int sub = 0, space = 0;
        bool ok = !j.empty() && tjDecompressHeader3(tj, j.data(), j.size(), w, h, &sub, &space) == 0;
        // Sized from *w and *h even when the header could not be read, so callers must pass them
        // in as 0; the buffer is then empty and `ok` keeps the decoder and the copy away from it.
        std::vector<uint8_t> px(static_cast<size_t>(*w) * *h * 3);
        ok = ok && tjDecompress2(tj, j.data(), j.size(), px.data(), *w, 0, *h, TJPF_RGB, 0) == 0;
        tjDestroy(tj);
        // The middle pixel at three bytes a pixel: for 74 x 55 it is number 27 x 74 + 37 = 2035,
        // at byte 6105.
        if (ok)
            std::memcpy(rgb, &px[(static_cast<size_t>(*h / 2) * *w + *w / 2) * 3], 3);
        return ok;
    }
    std::string dir_;
    IConvert* convert_ = nullptr;
};

TEST(ExtensionTest, TheCheckedInitials) {
    struct Case {
        const char* name;
        bool passes;
    };
    const Case cases[] = {
        {"cover.jpeg", false},   {"cover.tif", true},        {"cover.JPG", true}, {"cover.png", true},
        {"cover.bmp", true},     {"cover.gif", true},        {"cover.ico", true}, {"cover.pcx", false},
        {"cover.bin", false},    {"a.long.name.png", true},  {"cover", true},     {"cover.webp", true},
        {"a.b/cover.jp", false}, {"folder.d/pic.tga", true},
    };
    // The test looks at the name alone, so none of these files has to exist. A name without an
    // extension passes, and passing does not mean that the picture can be read.
    for (const Case& c : cases)
        EXPECT_EQ(sonmod::passesExtensionTest(c.name), c.passes) << c.name;
}

TEST_F(Converter, AThumbnailIsAJpegOfTheThumbnailSize) {
    const std::string png = picture("cover.png");
    // Neither thumbs nor thumbs/a exists yet; the conversion has to make the folders.
    const std::string out = dir_ + "/thumbs/a/cover.jpg";
    ASSERT_EQ(convert_->Convert(png.c_str(), out.c_str(), IConvert::kImageThumbnail), 0);
    int w = 0, h = 0;
    uint8_t px[3] = {};
    ASSERT_TRUE(jpegInfo(out, &w, &h, px));
    EXPECT_EQ(w, 74);
    EXPECT_EQ(h, 55);
    // Loose bounds, since JPEG is lossy and pure red does not come back as exactly 255, 0, 0.
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 50);
    EXPECT_LT(px[2], 50);
}

TEST_F(Converter, TheSourcesExtensionAndItsPicture) {
    const std::string tif = picture("cover.tif", "blue");
    const std::string jpeg = picture("cover.jpeg");
    const std::string out = dir_ + "/out.jpg";
    // Refused for the extension although the file is a sound JPEG, and no output file is left
    // behind.
    EXPECT_EQ(convert_->Convert(jpeg.c_str(), out.c_str(), IConvert::kImageThumbnail), 1);
    EXPECT_FALSE(std::ifstream(out).good());
    // A 2:1 size for a 4:3 source: the thumbnail takes the size asked for, not the picture's own
    // proportions.
    convert_->SetThumbSize(20, 10);
    ASSERT_EQ(convert_->Convert(tif.c_str(), out.c_str(), IConvert::kImageThumbnail), 0) << "cover.tif passes";
    int w = 0, h = 0;
    uint8_t px[3] = {};
    ASSERT_TRUE(jpegInfo(out, &w, &h, px));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_GT(px[2], 200);
    // What cannot be read is a failure, not a thumbnail.
    std::ofstream(dir_ + "/broken.png") << "not a picture";
    // The name passes the extension test, so this failure comes from reading the contents; the
    // next one comes from a file that is not there.
    EXPECT_EQ(convert_->Convert((dir_ + "/broken.png").c_str(), out.c_str(), IConvert::kImageThumbnail), 1);
    EXPECT_EQ(convert_->Convert((dir_ + "/none.png").c_str(), out.c_str(), IConvert::kImageThumbnail), 1);
    EXPECT_EQ(convert_->Convert(tif.c_str(), out.c_str(), 2), 1) << "no such mode";
}

TEST_F(Converter, AnOutputPathLongerThan260) {
    const std::string png = picture("cover.png");
    std::string folder = dir_;
    // Grows by 19 characters a turn, from 26 to 311, so the whole path passes 260 while each
    // folder name stays short enough for the file system.
    while (folder.size() < 300)
        folder += "/deeper_folder_name";
    const std::string out = folder + "\\cover.jpg";  // the other system's separator
    ASSERT_EQ(convert_->Convert(png.c_str(), out.c_str(), IConvert::kImageThumbnail), 0);
    EXPECT_TRUE(std::ifstream(folder + "/cover.jpg").good());
}

// Copied with memcpy because header fields need not lie on a 4-byte boundary. The bytes are taken
// in the host's order, which must be little-endian like the bitmap's.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}

TEST_F(Converter, AVideoFrameAtHalfItsLengthIsABitmap) {
    // One second each of red, green and blue: half of it is green.
    const std::string video = dir_ + "/clip.avi";
    const std::string cmd =
        "ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:d=1:r=10 -f lavfi -i "
        "color=c=green:s=64x48:d=1:r=10 -f lavfi -i color=c=blue:s=64x48:d=1:r=10 "
        "-filter_complex '[0][1][2]concat=n=3:v=1:a=0' -c:v mpeg4 '" +
        video + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ::setenv("LUMENO_AUDIO", "null", 1);
    const std::string out = dir_ + "/frames/clip.bmp";
    // The converter is started, pumped and released on this one thread; the test's own thread
    // waits in join and does not touch convert_ meanwhile.
    std::thread owner([&] {  // the frame-grab player's window thread
        convert_->SetPositionRatio(0.5f);
        // A result of 0 means that the grab has started; the file is written later, while messages
        // are dispatched. If this assertion fails it leaves the lambda alone, and convert_ stays
        // set for TearDown to release.
        ASSERT_EQ(convert_->Convert(video.c_str(), out.c_str(), IConvert::kVideoFrame), 0);
        // While the frame is awaited the cut refuses to stop (the player's
        // thread may deliver it at any moment, so the refusal is not asked
        // for once); once the frame is written it stops.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool stopped = false;
        // StopCut is asked first, then one message is awaited for up to 5 ms and dispatched.
        // Without the dispatching, messages for this thread would lie unhandled; the time limit
        // keeps a lost frame from hanging the test.
        while (!(stopped = convert_->StopCut()) && std::chrono::steady_clock::now() < end) {
            plat::ThreadMessage m;
            if (plat::getThreadMessage(&m, 5))
                plat::dispatchMessage(m);
        }
        EXPECT_TRUE(stopped);
        convert_->Release();
        // Nulled so that TearDown does not release it a second time.
        convert_ = nullptr;
    });
    owner.join();
    ::unsetenv("LUMENO_AUDIO");
    const std::vector<uint8_t> b = read(out);
    // Four bytes a pixel need no row padding: 74 x 4 x 55 = 16280 bytes, after a file header of 14
    // bytes and an info header of 40.
    const uint32_t image = 74 * 4 * 55;
    ASSERT_EQ(b.size(), 54u + image);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), 54u + image);
    EXPECT_EQ(u32(b, 6), 0u);
    EXPECT_EQ(u32(b, 10), 54u);
    EXPECT_EQ(u32(b, 14), 40u);
    EXPECT_EQ(u32(b, 18), 74u);
    EXPECT_EQ(u32(b, 22), 55u);
    EXPECT_EQ(u16(b, 26), 1);
    EXPECT_EQ(u16(b, 28), 32);
    for (size_t at = 30; at < 54; ++at)
        EXPECT_EQ(b[at], 0) << at;
    // With 55 rows, row 27 is the middle one whether they are stored from the top or from the
    // bottom. FFmpeg's green is 0, 128, 0, hence a lower bound of just 90.
    const uint8_t* px = &b[54 + (27 * 74 + 37) * 4];  // blue, green, red, 0
    EXPECT_LT(px[0], 60);
    EXPECT_GT(px[1], 90);
    EXPECT_LT(px[2], 60);
}

}  // namespace
