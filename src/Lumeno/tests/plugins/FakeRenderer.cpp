// A renderer library for the tests: keeps every command it is posted, with
// copies of copied data, and counts its creation and destruction.
#include "renderer/IRenderer.h"

#include <cstdint>
#include <cstring>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

struct FakeCommand {
    int32_t type;
    intptr_t datum;  // the data pointer's value
    int32_t length;
    std::vector<uint8_t> bytes;
    int32_t length2;
};

namespace {
std::vector<FakeCommand> g_commands;
void* g_parent = nullptr;
int g_destroyed = 0;

class FakeRenderer final : public IRenderer {
public:
    void PostCommand(int32_t type, const void* data, int32_t length, const void*, int32_t length2) override {
        FakeCommand c{type, reinterpret_cast<intptr_t>(data), length, {}, length2};
        if (length > 0)
            c.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        g_commands.push_back(c);
    }
    bool SendCommand(int32_t type, const void* data, int32_t length, const void* data2, int32_t length2) override {
        PostCommand(type, data, length, data2, length2);
        return true;
    }
    void PushRealtimeGrade(const RealtimeGradeInfo*) override {}
    void PushSentenceGrade(const SentenceGradeInfo*) override {}
    void PushValue(const int32_t*) override {}
};
FakeRenderer* g_renderer = nullptr;
}  // namespace

EXPORT IRenderer* CreateRenderer(void* parent) {
    g_parent = parent;
    g_renderer = new FakeRenderer;
    return g_renderer;
}

EXPORT void DestroyRenderer() {
    delete g_renderer;
    g_renderer = nullptr;
    ++g_destroyed;
}

EXPORT const std::vector<FakeCommand>* fakeCommands() { return &g_commands; }
EXPORT void* fakeParent() { return g_parent; }
EXPORT int fakeDestroyed() { return g_destroyed; }
