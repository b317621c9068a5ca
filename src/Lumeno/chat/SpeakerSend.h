// The face picker's relay and the loudspeaker input's side of it. One face
// picker serves the chat input and the loudspeaker input: whichever opened
// it last installed its callback, and the picked face goes there. The
// start-up state creates both objects. Main thread only.
#pragma once

#include "machine/ChatServices.h"

#include <functional>
#include <string>

class IGuiApplication;

class CFaces : public IFaces {
public:
    void setFaceCallback(FaceCallback callback) override { callback_ = std::move(callback); }
    void selectFace(const char* first, const char* second, const char* third) override;

private:
    FaceCallback callback_;
};

class CSpeakerSend : public ISpeakerSend {
public:
    explicit CSpeakerSend(IGuiApplication* gui = nullptr) : gui_(gui) {}
    ~CSpeakerSend() override = default;
    void onSelectFace(const IFaces::_tFaceInfo* face) override;
    IFaces::FaceCallback faceCallback() override {
        return [this](const IFaces::_tFaceInfo* face) { onSelectFace(face); };
    }

private:
    IGuiApplication* gui_;
};
