// Work that the web helpers finish on the main thread once a frame: their
// results become game events (net/UploadHttp.h, net/DownloadUtil.h). Each
// helper is one object of the process; it takes its slot while it exists,
// and the game machine's top state polls the slots in their order at the end
// of every tick.
//
// To add a helper: a slot below, its object deriving from IFramePoll, and
// its constructor and destructor taking and leaving the slot. Main thread
// only.
#pragma once

enum class FramePollSlot { kUpload, kDownload, kCount };

class IFramePoll {
public:
    // Once per frame.
    virtual void pollFrame() = 0;

protected:
    ~IFramePoll() = default;
};

// `poll` takes the slot (a newer helper replaces an older one); leaving it
// empties the slot only while `poll` holds it.
void takeFramePoll(FramePollSlot slot, IFramePoll* poll);
void leaveFramePoll(FramePollSlot slot, IFramePoll* poll);
// Polls every taken slot, in slot order.
void pollFrameHelpers();
