// The sound module's picture converter, "CreateConvertObject": thumbnails of
// image files saved as JPEG, and a frame of a video file saved as a Windows
// bitmap, both at the thumbnail size (74 × 55 unless set).
#pragma once

// Thread contract: called from one thread; a video frame is written on the
// player library's streaming thread after Convert has returned.
class IConvert {
public:
    enum Mode : int { kImageThumbnail = 0, kVideoFrame = 1 };
    // Makes the output's folders, then writes the picture (a video frame
    // once it arrives): 0; 1 for another mode, a source the converter does
    // not take or cannot read, or a picture it cannot write; the player's
    // result when it cannot open the video.
    virtual int Convert(const char* source, const char* output, int mode) = 0;
    virtual void Release() = 0;
    virtual void SetThumbSize(int width, int height) = 0;
    // Where in a video its frame is taken, as a fraction of its duration.
    virtual void SetPositionRatio(float ratio) = 0;
    // Stops the frame-grab player: false while a frame is awaited.
    virtual bool StopCut() = 0;

protected:
    ~IConvert() = default;
};

extern "C" IConvert* CreateConvertObject();
using CreateConvertObjectFn = IConvert* (*)();
