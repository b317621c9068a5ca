// The backend over the raw ranges of the default cards' controls: the
// playback card's microphone line is the monitor, the capture card's
// recording destination has the recording master, one source per input and,
// on a card that records one input at a time, the selector.
#pragma once

#include "MixerCommon.h"

#include <memory>
#include <string>
#include <vector>

namespace mixkit {

// Thread contract: all operations on the owner's thread (the one that ran
// Init); change notifications are posted to its thread queue and handled by
// DispatchNotifications on that thread.
class CMixerXp {
public:
    explicit CMixerXp(MixerDevice& device) : device_(device) {}
    ~CMixerXp();

    int Init();
    void RefreshMixer();
    // Handles the change notifications waiting in the owner's thread queue.
    void DispatchNotifications();
    bool HasNotificationTarget() const { return watcher_ != nullptr; }
    // The process-wide listener of line volume changes.
    static void SetNotificationTarget(IVolumeChangeCB* listener);

    bool GetOutputMicMute(bool* muted);
    bool SetOutputMicMute(bool mute);
    bool GetOutputMicVolume(float* volume);
    bool SetOutputMicVolume(float volume);
    bool GetInputMainVolume(float* volume);
    bool SetInputMainVolume(float volume);
    bool GetRecordMicVolume(float* volume);
    bool SetRecordMicVolume(float volume);

    enum Kind { kFront = 4, kMicrophone = 5, kStereo = 6 };
    bool GetSourceMute(int kind, bool* muted);
    bool SetSourceMute(int kind, bool mute);
    bool UnmuteFrontMic() { return SetSourceMute(kFront, false); }

    // The input the selector records: its item and name.
    struct Input {
        int item = -1;
        std::string name;
    };
    bool IsInputSingleSelect();
    bool GetInput(Input* input);
    bool SetInput(const Input& input);
    bool SelectInput(int kind);
    bool IsInputFrontSelect();
    bool IsInputMicSelect();
    bool IsInputStereoSelect();
    bool HasStereoSource();

    bool IsMixerMatchGrade();
    bool IsStereoMixSelected();
    bool SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex, bool* singleSelect);
    bool SetMixerSingingFirst(bool* noStereoMix);
    bool RecoverUserSetting();

    void SaveInputSetting();
    bool RestoreInputSetting();

private:
    // A mixer seen as a default device, kept for the life of the backend.
    struct Record {
        int card = -1;
        std::string productName;
        bool current = false;
        int index = 0;
    };
    struct Sources {
        bool found = false;          // the card has a capture side
        LineRef destination;         // the recording master, invalid when none
        std::vector<LineRef> lines;  // the inputs, in order
        bool hasSelector = false;
    };

    void findDefaultMixers();
    void addRecord(std::vector<Record>& list, int card);
    Record* current(std::vector<Record>& list);
    void makeCurrent(std::vector<Record>& list, int index);
    LineRef outputMicLine();
    Sources recordingDestination();
    LineRef findSource(int kind);
    void saveOutput();
    void restoreOutput();
    void freeMicInputList();
    void buildMicInputList(MicInputList** list, int* selectedIndex, bool* singleSelect);
    void onEvent(const MixerEvent& e);
    void handleControlChange(uintptr_t card, intptr_t control);

    MixerDevice& device_;
    std::vector<Record> outputs_, inputs_;
    std::unique_ptr<MicInputList> micList_;
    std::vector<std::string> micNames_;
    std::vector<char*> micPointers_;
    std::unique_ptr<Watcher> watcher_;  // the notification target; null when none could be made
    uint32_t owner_ = 0;

    // What the user had, kept exactly so that it comes back unchanged.
    bool singleSelect_ = true;
    Input savedInput_;
    bool savedOutputMute_ = false;
    double savedOutputVolume_ = 1.0;
    bool savedRecordMute_ = false;
    double savedRecordVolume_ = 1.0;
    bool savedStereoMute_ = false;
};

}  // namespace mixkit
