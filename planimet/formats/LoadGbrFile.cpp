#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadGbrFile(VEXLayout&, const std::string&) { return 0; }
