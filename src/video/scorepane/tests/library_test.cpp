// The library as a host uses it: loaded by name, with the images the build
// drew in GradeViewRes beside the program, and no GUI application of the
// host's own, so that the library starts one.
#include "platform/Library.h"
#include "video/scorepane/IGradeView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Exports {
    InitGradeViewDllFn init;
    UnInitGradeViewDllFn uninit;
    CreateGradeViewObjectFn create;
};

TEST(ScorepaneLibrary, StartsItsOwnApplicationAndPaintsWithTheBuiltImages) {
    plat::Library lib;
    ASSERT_TRUE(lib.open("Scorepane")) << lib.error();
    const Exports e{lib.function<InitGradeViewDllFn>("InitGradeViewDll"),
                    lib.function<UnInitGradeViewDllFn>("UnInitGradeViewDll"),
                    lib.function<CreateGradeViewObjectFn>("CreateGradeViewObject")};
    ASSERT_TRUE(e.init && e.uninit && e.create);
    EXPECT_EQ(e.create(), nullptr);  // no application yet: text could not be painted

    for (int round = 0; round < 2; ++round) {  // a second start after the first ended
        e.init();
        e.init();  // once is enough
        IGradeView* view = e.create();
        ASSERT_NE(view, nullptr) << round;
        ASSERT_TRUE(view->Init()) << round;
        std::vector<uint8_t> bytes(640 * 480 * 3, 0);
        GradeFrame frame{640, 480, int32_t(bytes.size()), bytes.data()};
        const float score = 870;
        ASSERT_EQ(view->DrawResult(&score, &frame, &frame, 0, 64, 321, 0, 0), 0);
        size_t lit = 0;
        for (uint8_t b : bytes)
            lit += b > 40;
        EXPECT_GT(lit, 10000u) << "the band, the label and the digits";
        view->Release();
        e.uninit();
    }
}

}  // namespace
