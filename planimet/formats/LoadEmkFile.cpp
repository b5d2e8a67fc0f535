#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadEmkFile(VEXLayout&, const std::string&) { return 0; }
