// The lyrics and score renderer as its users see it: one object per process,
// driven by commands queued for its render thread.
#pragma once

#include <cstdint>

#define GLIMMER_API __attribute__((visibility("default")))

#pragma GCC visibility push(default)

enum RendererCommand : int32_t {
    RENDERER_CMD_INIT = 0,          // data: RendererInitInfo, copied
    RENDERER_CMD_DESTROY = 1,       // no data: the scene objects go
    RENDERER_CMD_SET_RECT = 4,      // data: x, y, width, height (four int32_t), copied
    RENDERER_CMD_ENABLE = 5,        // datum by value (length -1): 1 draws, 0 stops drawing
    RENDERER_CMD_HIDE = 7,          // no data: the lyric view is hidden
    RENDERER_CMD_DELETE_TIMER = 9,  // no data: the frame timer goes, queued grades are dropped
};

class IRenderer {
public:
    // Queues a command and returns at once. Data of a positive length are
    // copied before the call returns; with length -1 the pointer's value is
    // the datum itself; with length 0 no data are passed.
    virtual void PostCommand(int32_t type, const void* data, int32_t length, const void* data2,
                             int32_t length2) = 0;

protected:
    ~IRenderer() = default;
};

// The record of RENDERER_CMD_INIT. The main window's handle was 32 bits wide
// where the record was first laid out; here it takes a pointer's width.
struct RendererInitInfo {
    char baseFolder[512];    // ends with a separator
    char effectFolder[512];  // ends with a separator
    char configFolder[512];  // ends with a separator
    void* mainWindow;
    uint8_t reserved[16];
    int32_t mode;  // 1: the karaoke layout is off
    bool desktop;
};

// Exports of the renderer library, looked up by name.
typedef IRenderer* (*CreateRendererFn)(void* parent);  // "CreateRenderer"
typedef void (*DestroyRendererFn)();                   // "DestroyRenderer"

#pragma GCC visibility pop
