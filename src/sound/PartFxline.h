// The voice effects: libFxline.so from the program's folder, fed with
// microphone frames in blocks, and its mix of voice and music.
//
// Thread contract: Init and Uninit under both of the processing thread's
// effect locks; ProcessFrame and MixVoice under its effects lock (the capture
// thread, the processing thread and the facade's thread take it); the
// parameter calls under its setup lock only, one at a time, while a frame
// may be processed meanwhile: the library makes what a change needs beside
// the running effects and swaps it in between two blocks.
#pragma once

#include "fxline/Fxline.h"
#include "platform/Library.h"

#include <string>
#include <vector>

namespace sonmod {

class CPartFxline {
public:
    ~CPartFxline() { Uninit(); }

    // Loads and initialises the library for the module's rate; 0, or the
    // failure's code (-1 no library, -2 an entry point missing, -3 no block
    // size for the rate, or what LINE_init returned).
    int Init();
    int Uninit();
    bool loaded() const { return loaded_; }
    // Runs a frame through the effects in place, in blocks of the rate's
    // block size; the last call's result.
    int ProcessFrame(void* frame, int bytes);
    // voice = the library's mix of voice and music (at most one module frame).
    int MixVoice(void* voice, void* music, int bytes);

    // A setting the library takes is kept, and given again whenever the
    // library is initialised anew.
    int setParaFloat(const char* name, float value);
    int setParaChar(const char* name, const char* value);
    float getParaFloat(const char* name);
    // `out` holds kFxlineTextBytes bytes.
    int getParaChar(const char* name, char* out);

    int blockFrames() const { return blockFrames_; }

private:
    struct Setting {
        std::string name;
        bool text;
        float number;
        std::string value;
    };
    void unload();
    void keep(Setting setting);

    std::vector<Setting> settings_;  // the settings the library took, newest value of each name

    bool loaded_ = false;
    plat::Library lib_;
    void* handle_ = nullptr;
#define SONMOD_FX_ENTRY(name) decltype(&::name) name##_ = nullptr;
    FXLINE_ENTRY_POINTS(SONMOD_FX_ENTRY)
#undef SONMOD_FX_ENTRY
    int blockFrames_ = 0;
    int frameSamples_ = 0;
    int sampleRate_ = 0;
};

}  // namespace sonmod
