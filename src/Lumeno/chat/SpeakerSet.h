// The loudspeakers' voice switch: read once from user_partial.xml's
// "speaker" part at start-up, shown in the loudspeaker settings window and
// written back when the user saves it (the file's other parts are kept).
// The start-up state creates it. Main thread only.
#pragma once

#include "machine/ChatServices.h"

#include <string>

class IGuiApplication;

class CSpeakerSet : public ISpeakerSet {
public:
    explicit CSpeakerSet(IGuiApplication* gui = nullptr) : gui_(gui) {}
    ~CSpeakerSet() override = default;

    void loadUserPartial(const std::string& path) override;
    int saveUserPartial(bool voice) override;
    bool voiceOn() const override { return voice_; }
    const std::string& path() const { return path_; }

private:
    IGuiApplication* gui_;
    bool voice_ = true;
    std::string path_;
};
