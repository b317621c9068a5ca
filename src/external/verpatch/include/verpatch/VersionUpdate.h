// The version-update library: asks whether a newer version of the program
// exists and which packages make it up. Main thread only.
#pragma once

#include <cstdint>

#define VERPATCH_API __attribute__((visibility("default")))

#pragma GCC visibility push(default)

class VersionUpdate {
public:
    class IListener {
    public:
        // The check has an answer (called from the per-frame step).
        virtual void onVersionResult() = 0;

    protected:
        ~IListener() = default;
    };

    virtual void setListener(IListener* listener) = 0;  // 0
    // Starts the check; returns at once.
    virtual void startCheck() = 0;  // 1
    // 0: an update is to be installed; -1 to 6: states the login form shows.
    virtual int32_t getResult() = 0;        // 2
    virtual int32_t getPackageCount() = 0;  // 3
    // getPackageCount() entries of kPackageNameSize characters each.
    virtual const char* getPackageTable() = 0;  // 4
    virtual const char* getNewVersion() = 0;    // 5
    virtual const char* getUpdateValue() = 0;   // 6
    // Per-frame step with the elapsed milliseconds.
    virtual void update(uint32_t elapsedMs) = 0;  // 7

    static constexpr int kPackageNameSize = 256;

protected:
    ~VersionUpdate() = default;
};

extern "C" {
VERPATCH_API VersionUpdate* createVersionUpdate();
VERPATCH_API void deleteVersionUpdate(VersionUpdate* update);
}

#pragma GCC visibility pop
