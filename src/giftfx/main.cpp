// Giftfx: plays one gift's animation over the whole screen, or, started with
// "0", brings the gift list and the effect packages up to date.
#include "giftfx/app/Program.h"

int main(int argc, char** argv) { return runGiftfx(argc, argv); }
