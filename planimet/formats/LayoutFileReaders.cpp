/*
 * Ties eight upper-case file extensions to their load functions through SetLayoutReader, which
 * fills the table used to open a file.
 */
#include "LayoutFileReaders.h"

#include "store/LayoutReaders.h"

void RegisterLayoutReaders() {
    SetLayoutReader(".CIF", LoadCifFile);
    SetLayoutReader(".GDS", LoadGdsFile);
    SetLayoutReader(".DXF", LoadDxfFile);
    SetLayoutReader(".VEX", LoadVexFile);
    SetLayoutReader(".LIB", LoadVexLibrary);
    SetLayoutReader(".EMK", LoadEmkFile);
    SetLayoutReader(".GBR", LoadGbrFile);
    SetLayoutReader(".TAP", LoadTapFile);
}
