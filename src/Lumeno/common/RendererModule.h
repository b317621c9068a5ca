// The holder of the lyrics renderer: its library and its one renderer object.
#pragma once

#include "platform/Library.h"
#include "renderer/IRenderer.h"

#include <cstdint>
#include <string>

class CRendererModule {
public:
    // The holder; the first call creates it empty.
    static CRendererModule* instance();

    // Loads the renderer library from `programFolder` and creates the
    // renderer with `parent` as its window's parent. A missing library or
    // export leaves the renderer null (logged).
    void load(const std::string& programFolder, void* parent);
    // Posts RENDERER_CMD_SET_RECT / RENDERER_CMD_ENABLE when a renderer exists.
    void setRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void enable(bool on);
    // Sends the init record when a renderer exists.
    void sendInit(const RendererInitInfo& info);

    // Destroys the renderer, frees the library and deletes the holder; the
    // next instance() is a new, empty holder.
    static void shutdown();

    IRenderer* renderer = nullptr;
    plat::Library* module = nullptr;

private:
    CRendererModule() = default;
    ~CRendererModule();
};

// The init record for a program in `programFolder` (ending with '/'); a folder
// too long for its field is left empty. `ktvLayout` selects mode 0.
RendererInitInfo makeRendererInitInfo(const std::string& programFolder, void* mainWindow, bool ktvLayout);

// The renderer library's file name.
constexpr char kRendererLibrary[] = "Glimmer";
