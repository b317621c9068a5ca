// The gift effect program from its start to its exit code.
#pragma once

// Reads the configuration, evaluates the command line, shows the window
// (playing a gift, or updating the effect packages) and runs the event loop.
// Returns -1 for the command lines that end at once.
int runGiftfx(int argc, char** argv);
