#include "LayoutFileReaders.h"

// Not read yet: the window closes.
int LoadCifFile(VEXLayout&, const std::string&) { return 0; }
