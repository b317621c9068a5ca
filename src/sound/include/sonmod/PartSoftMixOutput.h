// Soft mixing: every processed frame of the sound module handed to the host
// instead of (or besides) the sound card.
#pragma once

// Called on the sound module's processing thread, under the part's lock.
class ISoftMixOutputCB {
public:
    virtual void OnSoftMixOutput(double playPositionS, const void* frame, int bytes) = 0;

protected:
    ~ISoftMixOutputCB() = default;
};

// Called on the processing thread, under the part's second lock.
class IWriteSoftMixDataCB {
public:
    virtual void OnWriteSoftMixData(const void* frame, int bytes, int unused1, int unused2,
                                    int playPositionMs) = 0;

protected:
    ~IWriteSoftMixDataCB() = default;
};

// Thread contract: called from the facade's thread; a call-back may be set or
// cleared while frames arrive.
class IPartSoftMixOutput {
public:
    // The module's format: rate, channels, bits, frame bytes, and 255.
    virtual bool GetSoftMixFormat(int* sampleRate, short* channels, short* bitsPerSample, int* frameBytes,
                                  int* value) = 0;
    virtual bool SetSoftMixOutputCB(ISoftMixOutputCB* cb) = 0;  // false for null
    virtual void ClearSoftMixOutputCB() = 0;
    virtual bool SetWriteSoftMixDataCB(IWriteSoftMixDataCB* cb) = 0;  // false for null
    virtual void ClearWriteSoftMixDataCB() = 0;

protected:
    ~IPartSoftMixOutput() = default;
};
