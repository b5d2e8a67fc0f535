/*
 * Registers the layout readers and looks each one up by its extension, written in mixed case, so
 * that a lookup that heeds case or gives another reader fails.
 */
#include <gtest/gtest.h>

#include "formats/LayoutFileReaders.h"
#include "store/LayoutReaders.h"
#include "ReaderTest.h"

#include <fstream>

TEST(LayoutFileReaders, EveryExtensionGetsItsReader) {
    RegisterLayoutReaders();
    const struct {
        const char* extension;
        LayoutReader reader;
    } table[] = {{".cif", LoadCifFile}, {".GDS", LoadGdsFile}, {".Dxf", LoadDxfFile},
                 {".VEX", LoadVexFile}, {".lib", LoadVexLibrary}, {".EMK", LoadEmkFile},
                 {".GbR", LoadGbrFile}, {".tap", LoadTapFile}};
    for (const auto& row : table) EXPECT_EQ(GetLayoutReader(row.extension), row.reader) << row.extension;
}

