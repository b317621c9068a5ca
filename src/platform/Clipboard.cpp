/*
 * Keeps one process-wide pointer to the clipboard backend.
 */
#include "platform/Clipboard.h"

namespace plat {

namespace {

IClipboard*& installed() {
    // Never deleted here, so the caller keeps ownership.
    static IClipboard* backend = nullptr;
    return backend;
}

}  // namespace

IClipboard* clipboard() { return installed(); }
void setClipboard(IClipboard* backend) { installed() = backend; }

}  // namespace plat
