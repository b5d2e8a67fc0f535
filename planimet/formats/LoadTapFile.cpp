#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadTapFile(VEXLayout&, const std::string&) { return 0; }
