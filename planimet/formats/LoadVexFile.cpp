#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadVexFile(VEXLayout&, const std::string&) { return 0; }
int LoadVexLibrary(VEXLayout&, const std::string&) { return 0; }
