/*
 * Keeps one atomic function pointer per handler id; ids out of range read as null and are ignored
 * when set.
 */
#include "HandlerTable.h"

#include <atomic>

namespace ac {

namespace {

std::atomic<StepHandler>* table() {
    // Set up no later than the first call, so a registrar at file scope in another source file can
    // store into it during start-up.
    static std::atomic<StepHandler> handlers[static_cast<int>(HandlerId::Count)] = {};
    return handlers;
}

std::atomic<OnMicCheck> g_onMicCheck{nullptr};

}  // namespace

StepHandler GetHandler(HandlerId id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(HandlerId::Count))
        return nullptr;
    return table()[i].load();
}

void SetHandler(HandlerId id, StepHandler handler) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(HandlerId::Count))
        return;
    table()[i].store(handler);
}

void SetOnMicCheck(OnMicCheck check) { g_onMicCheck.store(check); }

bool IsMeOnMic() {
    OnMicCheck check = g_onMicCheck.load();
    return check && check();
}

}  // namespace ac
