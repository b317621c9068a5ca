// Start-up of the recogniser on the calling thread, and the exception that
// its fatal errors raise.
//
// The recogniser keeps every setting, model set and work area per thread:
// a thread calls InitHtklib once, and from then on every recogniser object
// that thread uses (InitLattice, InitHmm) belongs to it alone. Nothing here
// is shared between threads and nothing takes a lock.
#pragma once

#include <exception>
#include <string>

class HtkCommon {
public:
    // A fatal error of the recogniser: "Htk fetal Error: " followed by the
    // recogniser's message ("Unknown error" when it gave none).
    class htk_error : public std::exception {
    public:
        explicit htk_error(const char* message);
        const char* what() const noexcept override { return m_text.c_str(); }

    private:
        std::string m_text;
    };

    // Starts the recogniser on the calling thread: reads the two
    // configuration files (the second one's settings win), readies the
    // feature front end and installs the fatal-error handler (from then on
    // every error with a positive code throws htk_error; warnings are only
    // printed). With `openConsole`, the recogniser's standard output goes to
    // the controlling terminal; failing that, htk_error is thrown. False when
    // a configuration file cannot be read or the front end's settings are
    // unusable.
    static bool InitHtklib(const char* config1, const char* config2, bool openConsole);

    // Stops writing to the terminal opened by InitHtklib on this thread, if
    // any. Always true.
    static bool ReleaseConsole();

    // Switches this thread's feature front end to audio of `sampleRate` Hz:
    // 8000 sets the sample period to 1250 (100 ns units) and the filter
    // bank's upper edge to 4000 Hz; any other rate sets 625 and 8000 Hz, the
    // 16 kHz front end. Applies to every parameter channel of the thread.
    static void SelectFrontEndRate(int sampleRate);
};
