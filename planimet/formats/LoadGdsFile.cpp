#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadGdsFile(VEXLayout&, const std::string&) { return 0; }
