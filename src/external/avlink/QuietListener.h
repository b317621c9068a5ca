// A status listener that does nothing, for the harnesses that drive a link
// (tests, benchmarks, fuzz targets) and care for one or two of its calls:
// they override those.
#pragma once

#include "avlink/IAvlink.h"

namespace avlink {

class QuietListener : public IAvStatusListener {
public:
    void OnUserStatus(int, int, int) override {}
    void OnVideoData(const void*, int) override {}
    void OnVideoFrame(int, const void*, int) override {}
    void OnGradeValue(int, int) override {}
    void OnOutOfBandData(int, int, int, int, const void*, int, int, int) override {}
    void OnReserved(int, int) override {}
    void setMode(int) override {}
};

}  // namespace avlink
