#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadDxfFile(VEXLayout&, const std::string&) { return 0; }
