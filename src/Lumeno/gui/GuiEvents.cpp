#include "gui/GuiEvents.h"

namespace guibridge {

EventRecorder& eventRecorder() {
    static EventRecorder recorder;
    return recorder;
}

}  // namespace guibridge
