/*
 * Drives a renderer that lives in a separately loaded library. load() opens the library and
 * creates the renderer through an exported function; setRect, enable and sendInit then turn each
 * call into a PostCommand, and do nothing while there is no renderer. shutdown() undoes this in
 * reverse, ending with the holder itself.
 */
#include "common/RendererModule.h"

#include "common/FrameMedia.h"
#include "common/GameLog.h"

#include <cstring>

namespace {
CRendererModule* g_module = nullptr;

void copyFolder(char (&field)[512], const std::string& folder) {
    // The test leaves room for the terminator: 511 bytes fit, and 512 leave the field as it was.
    if (folder.size() < sizeof field)
        std::memcpy(field, folder.c_str(), folder.size() + 1);
}
}  // namespace

CRendererModule* CRendererModule::instance() {
    if (!g_module)
        g_module = new CRendererModule;
    return g_module;
}

CRendererModule::~CRendererModule() { delete module; }

void CRendererModule::load(const std::string& programFolder, void* parent) {
    if (module)
        return;
    auto* lib = new plat::Library;
    std::string path = JoinPath(programFolder, plat::Library::fileName(kRendererLibrary));
    if (!lib->open(path)) {
        GAME_LOG(ERROR_GAME_TAG, "CRendererModule-load LoadLibrary ", path, " failed: ", lib->error());
        delete lib;
        return;
    }
    // Set before the export is looked up, so after a missing CreateRenderer a second load()
    // returns at once, while a library that failed to open is tried again.
    module = lib;
    if (auto create = module->function<CreateRendererFn>("CreateRenderer"))
        renderer = create(parent);
    else
        GAME_LOG(ERROR_GAME_TAG, "CRendererModule-load GetProcAddress [CreateRenderer] failed!!");
}

void CRendererModule::setRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!renderer)
        return;
    const int32_t rect[4] = {x, y, width, height};
    renderer->PostCommand(RENDERER_CMD_SET_RECT, rect, sizeof rect, nullptr, 0);
}

void CRendererModule::enable(bool on) {
    if (!renderer)
        return;
    // The flag travels as the pointer value itself, 0 or 1, with size -1 in place of a byte count.
    renderer->PostCommand(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(static_cast<intptr_t>(on ? 1 : 0)),
                          -1, nullptr, 0);
}

void CRendererModule::sendInit(const RendererInitInfo& info) {
    if (renderer)
        renderer->PostCommand(RENDERER_CMD_INIT, &info, sizeof info, nullptr, 0);
}

void CRendererModule::shutdown() {
    CRendererModule* holder = instance();
    if (holder->renderer)
        holder->renderer->PostCommand(RENDERER_CMD_DESTROY, nullptr, 0, nullptr, 0);
    if (holder->module) {
        holder->renderer = nullptr;
        // Must run before close(), because the function's code lies in the library.
        if (auto destroy = holder->module->function<DestroyRendererFn>("DestroyRenderer"))
            destroy();
        holder->module->close();
        delete holder->module;
        holder->module = nullptr;
    }
    delete holder;
    g_module = nullptr;
}

RendererInitInfo makeRendererInitInfo(const std::string& programFolder, void* mainWindow, bool ktvLayout) {
    RendererInitInfo info;
    std::memset(&info, 0, sizeof info);
    // With "/a/b/c/" as the program folder this names /a/Media/ui/, and `parent` below becomes
    // /a/Media/.
    std::string base = normalizePath(programFolder + "../../Media/ui/") + "/";
    std::string parent = normalizePath(base + "/../") + "/";
    copyFolder(info.baseFolder, base);
    copyFolder(info.effectFolder, parent + "effect/");
    copyFolder(info.configFolder, parent + "config/");
    info.mainWindow = mainWindow;
    info.mode = ktvLayout ? 0 : 1;
    info.desktop = false;
    return info;
}
