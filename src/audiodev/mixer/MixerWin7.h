// The backend over the cards' paths and their decibel levels: every line of
// a card is a path with its own volume and mute, picked by its name; a
// capture input that the card's selector records has a selector input.
#pragma once

#include "MixerCommon.h"

#include <memory>
#include <string>
#include <vector>

namespace mixkit {

// Thread contract: all operations on the owner's thread; the listener's
// slot 0 is called on the watcher thread.
class CMixerWin7 {
public:
    explicit CMixerWin7(MixerDevice& device) : device_(device) {}
    ~CMixerWin7();

    int Init();
    bool SetVolumeChangeCB(IVolumeChangeCB* listener);

    bool GetPlayMicMute(bool* muted);
    bool SetPlayMicMute(bool mute);
    bool GetPlayMicVolume(float* volume);
    bool SetPlayMicVolume(float volume);
    bool GetRecordMicMute(bool* muted);
    bool SetRecordMicMute(bool mute);
    bool GetRecordMicVolume(float* volume);
    bool SetRecordMicVolume(float volume);
    bool GetRecordStereoMute(bool* muted);
    bool SetRecordStereoMute(bool mute);

    bool IsMixerMatchGrade(const char* captureDeviceName);
    bool IsStereoMixSelected(const char* captureDeviceName);
    bool SetMixerGradeFirst();
    bool SetMixerSingingFirst(bool* noStereoMix);
    bool RecoverUserSetting();

    // An endpoint: one playback side of a card, or one capture input.
    struct Line {
        LineRef ref;
        std::string name;
        int selectorInput = 0;  // the selector item feeding it, plus one; 0 none
    };
    struct Device {
        std::string endpointName;
        std::string adapterName;
        std::vector<Line> lines;
    };
    std::vector<Device> deviceList(MixerSide side);

private:
    enum class Rule { Microphone, Stereo, StereoMix };
    static bool satisfies(const std::string& name, Rule rule);
    // The first line of the default card's adapter on `side` that satisfies
    // `rule` (and, when asked, the selector condition).
    bool findLine(MixerSide side, Rule rule, bool selectorCondition, Line* out);
    // The default capture input: the one the selector records, else the first.
    bool defaultCaptureEndpoint(std::vector<MixerCard>& cards, Device* out);
    LineRef endpointVolume(MixerSide side);

    bool readMute(const Line& l, bool* muted);
    bool writeMute(const Line& l, bool mute);

    MixerDevice& device_;
    std::atomic<IVolumeChangeCB*> listener_{nullptr};
    LineRef captureVolume_;
    std::unique_ptr<Watcher> watcher_;

    bool savedPlayMute_ = false;
    float savedPlayVolume_ = 1.0f;
    bool savedRecordMute_ = false;
    float savedRecordVolume_ = 1.0f;
    bool savedStereoMute_ = false;
};

}  // namespace mixkit
