// The virtual camera's sound as the music of what is sent (libVcamlink.so).
#pragma once

// Thread contract: called from the facade's thread.
class IPartVCSoundInput {
public:
    // 0 when the virtual camera runs, -1 when not, -2 without the link.
    virtual int IsVcamlinkRunning() = 0;
    // Starts the virtual camera: the link's result, -3 without the link.
    virtual int RunVcamlink() = 0;
    // Stops the song and sending, then sends the camera's sound: 0, -1 when
    // the link cannot start, -2 without the link (0 without a manager).
    virtual int StartVCSoundInput() = 0;
    virtual void StopVCSoundInput() = 0;

protected:
    ~IPartVCSoundInput() = default;
};
