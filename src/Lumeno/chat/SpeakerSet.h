// The loudspeakers' voice switch: read once from user_partial.xml's
// "speaker" part at start-up, shown in the loudspeaker settings window and
// written back when the user saves it (the file's other parts are kept).
// The start-up state creates it. Main thread only.
#pragma once

#include <string>

class IGuiApplication;

class CSpeakerSet {
public:
    explicit CSpeakerSet(IGuiApplication* gui = nullptr) : gui_(gui) {}
    virtual ~CSpeakerSet() = default;

    virtual void loadUserPartial(const std::string& path);
    // 0, or -1 (logged) when the file could not be written.
    virtual int saveUserPartial(bool voice);
    // Loudspeaker messages play their sound.
    virtual bool voiceOn() const { return voice_; }
    const std::string& path() const { return path_; }

private:
    IGuiApplication* gui_;
    bool voice_ = true;
    std::string path_;
};
