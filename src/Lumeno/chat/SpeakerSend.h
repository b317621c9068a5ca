// The face picker's relay and the loudspeaker input's side of it. One face
// picker serves the chat input and the loudspeaker input: whichever opened
// it last installed its callback, and the picked face goes there. The
// start-up state creates both objects. Main thread only.
#pragma once

#include <functional>
#include <string>

class IGuiApplication;

class CFaces {
public:
    // The three texts of a picked face, in the order the picker gives them.
    struct _tFaceInfo {
        std::string first;
        std::string second;
        std::string third;
    };
    using FaceCallback = std::function<void(const _tFaceInfo*)>;

    virtual ~CFaces() = default;
    void setFaceCallback(FaceCallback callback) { callback_ = std::move(callback); }
    // Hands the face to the callback installed last; nothing without one.
    void selectFace(const char* first, const char* second, const char* third);

private:
    FaceCallback callback_;
};

class CSpeakerSend {
public:
    explicit CSpeakerSend(IGuiApplication* gui = nullptr) : gui_(gui) {}
    virtual ~CSpeakerSend() = default;
    // The face goes into the loudspeaker input, when it exists.
    virtual void onSelectFace(const CFaces::_tFaceInfo* face);
    // A callback for CFaces that inserts into this input.
    CFaces::FaceCallback faceCallback() {
        return [this](const CFaces::_tFaceInfo* face) { onSelectFace(face); };
    }

private:
    IGuiApplication* gui_;
};
