#include "LayoutFileReaders.h"
#include "ReaderContext.h"

// Not read yet: saying so, rather than closing the window without a word.
int LoadDxfFile(VEXLayout& layout, const std::string& path) {
    ReaderContext(layout, path).Error("DXF files cannot be read by this version.");
    return 0;
}
