// Uplift: the updater program.
#include "Uplift/Uplift.h"

int main(int argc, char** argv) { return uplift::runUplift(argc, argv); }
