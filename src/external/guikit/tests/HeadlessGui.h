// A headless GUI root that prints into a temporary file, for the library's
// tests.
#pragma once

#include "GuiApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

class HeadlessGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        out = std::tmpfile();
        gui = std::make_unique<guikit::GuiApp>(out);
        gui->setPace(0);
    }
    void TearDown() override {
        gui.reset();
        std::fclose(out);
    }
    // Everything the GUI printed so far.
    std::string console() const {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, out))
            text.append(buf, n);
        return text;
    }
    // Each item shows its value (the item named in a failure).
    void expectShown(const std::map<std::string, std::string>& items) const {
        for (const auto& [key, value] : items) {
            EXPECT_TRUE(gui->screen().has(key)) << key;
            EXPECT_EQ(gui->screen().get(key), value) << key;
        }
    }
    // Loads the script text and runs the main loop; false when the script
    // did not load or failed.
    bool playText(const std::string& text) {
        std::string error;
        const bool loaded = gui->loadScriptText(text, error);
        EXPECT_TRUE(loaded) << error;
        if (!loaded)
            return false;
        gui->run();
        return !gui->scriptFailed();
    }

    std::FILE* out = nullptr;
    std::unique_ptr<guikit::GuiApp> gui;
};
