// The picture converter behind "CreateConvertObject": image thumbnails as
// JPEG files, and one frame of a video, grabbed by a player of libPlayer.so
// in cut mode, as a bitmap file.
//
// Thread contract: the slots on the caller's thread; the frame callback on
// the player's streaming thread; the output path and the busy flag are
// shared between them under the converter's lock.
#include "FrameGrab.h"
#include "ModuleLog.h"
#include "PlayerWrapper.h"
#include "platform/Path.h"
#include "sonmod/Convert.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <string>

namespace sonmod {

namespace {

constexpr int kThumbWidth = 74, kThumbHeight = 55;
constexpr int kConvertFailed = 1;
// Frame times count from the position the player jumped to; those before
// it (by more than this) come from the key frame the decoder started at.
constexpr double kFrameTimeSlackS = 0.001;

class CConvert final : public IConvert {
public:
    ~CConvert() {
        if (cutPlayer_) {
            cutPlayer_->Uninitialize();
            cutPlayer_->Release();
        }
    }

    int Convert(const char* source, const char* output, int mode) override {
        if (!source || !output)
            return kConvertFailed;
        const std::string src = plat::toNativePath(source), out = plat::toNativePath(output);
        if (!createOutputFolders(out))
            return kConvertFailed;
        switch (mode) {
            case kImageThumbnail: return thumbnail(src, out);
            case kVideoFrame: return videoFrame(src, out);
            default: return kConvertFailed;
        }
    }

    void Release() override {
        {
            std::lock_guard<std::mutex> g(lock_);
            busy_ = false;
        }
        delete this;
    }

    void SetThumbSize(int width, int height) override {
        std::lock_guard<std::mutex> g(lock_);
        thumbWidth_ = width;
        thumbHeight_ = height;
    }

    void SetPositionRatio(float ratio) override { positionRatio_ = ratio; }

    bool StopCut() override {
        {
            std::lock_guard<std::mutex> g(lock_);
            if (busy_)
                return false;
        }
        if (cutPlayer_)
            cutPlayer_->Stop();
        return true;
    }

    void CBPlayerCutVideoBuffer(double time, uint8_t* frame, int32_t length) {
        std::lock_guard<std::mutex> g(lock_);
        if (!frame || length <= 0 || !busy_ || time < -kFrameTimeSlackS)
            return;
        const int w = frameWidth_, h = frameHeight_;
        const int stride = h > 0 ? length / h : 0;
        std::vector<uint8_t> scaled;
        if (h <= 0 || stride < w * 3 || !scaleBgr(frame, w, h, stride, thumbWidth_, thumbHeight_, &scaled) ||
            !writeWholeFile(outputPath_, bitmapFile(scaled.data(), thumbWidth_, thumbHeight_)))
            SONLOG(LOG_ERROR, "Sonmod.dll m_pICutPlayer CBPlayerCutVideoBuffer SaveBitmapToFile error .");
        busy_ = false;
    }

    bool busy() {
        std::lock_guard<std::mutex> g(lock_);
        return busy_;
    }

private:
    int thumbnail(const std::string& src, const std::string& out) {
        if (!passesExtensionTest(src))
            return kConvertFailed;
        int w, h;
        {
            std::lock_guard<std::mutex> g(lock_);
            w = thumbWidth_;
            h = thumbHeight_;
        }
        std::vector<uint8_t> file, rgb, jpeg;
        // A picture that cannot be read or written is reported, not passed as done.
        if (!readWholeFile(src, kMaxImageFileBytes, &file) ||
            !decodeImageThumbnail(file.data(), file.size(), w, h, &rgb) || !encodeJpeg(rgb.data(), w, h, &jpeg) ||
            !writeWholeFile(out, jpeg))
            return kConvertFailed;
        return 0;
    }

    int videoFrame(const std::string& src, const std::string& out) {
        {
            std::lock_guard<std::mutex> g(lock_);
            outputPath_ = out;
            busy_ = true;
        }
        if (!cutPlayer_) {
            if (!playerLibrary().ready(nullptr) || !(cutPlayer_ = playerLibrary().create())) {
                SONLOG(LOG_ERROR, "Sonmod.dll m_pICutPlayer->CreatePlayer() error.");
                return fail();
            }
            if (!cutPlayer_->Initialize(player::PlayerSampleCallback(), player::PlayerStatusCallback(),
                                        player::playerSampleCallback<&CConvert::CBPlayerCutVideoBuffer>(this))) {
                SONLOG(LOG_ERROR, "Sonmod.dll m_pICutPlayer->Initialize error.");
                cutPlayer_->Release();
                cutPlayer_ = nullptr;
                return fail();
            }
        }
        cutPlayer_->SetCutMode(true);
        const int r = cutPlayer_->SetMediaFileName(src.c_str(), 0.0, 0.0);
        if (r != 0) {
            SONLOG(LOG_ERROR, "Sonmod.dll m_pICutPlayer->SetMediaFileName error.");
            return r;
        }
        int w = 0, h = 0;
        cutPlayer_->GetVideoSize(&w, &h);
        const double wanted = static_cast<float>(cutPlayer_->GetDuration() * positionRatio_.load());
        {
            std::lock_guard<std::mutex> g(lock_);
            frameWidth_ = w;
            frameHeight_ = h;
        }
        // The jump comes first, so that the frames start at the position.
        cutPlayer_->SetCurPos(wanted);
        cutPlayer_->Play();
        return 0;
    }

    int fail() {
        std::lock_guard<std::mutex> g(lock_);
        busy_ = false;
        return kConvertFailed;
    }

    std::mutex lock_;
    int thumbWidth_ = kThumbWidth, thumbHeight_ = kThumbHeight;
    player::IPlayer* cutPlayer_ = nullptr;  // owned: released through its Release
    std::atomic<float> positionRatio_{0.0f};
    std::string outputPath_;  // any length
    bool busy_ = false;
    int frameWidth_ = 0, frameHeight_ = 0;  // the bitmap header's width and height
};

}  // namespace

}  // namespace sonmod

extern "C" __attribute__((visibility("default"))) IConvert* CreateConvertObject() {
    return new (std::nothrow) sonmod::CConvert();
}
