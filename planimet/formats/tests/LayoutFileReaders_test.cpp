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

namespace {
class UnreadTypes : public ReaderTest {};

// A file type without its reader says so instead of closing the window silently.
TEST_F(UnreadTypes, SayTheyCannotBeRead) {
    std::ofstream(PathOf("a.cif")) << "DS 1;DF;E";
    std::ofstream(PathOf("a.dxf")) << "0\nEOF\n";
    EXPECT_EQ(LoadCifFile(layout, PathOf("a.cif")), 0);
    EXPECT_EQ(LoadDxfFile(layout, PathOf("a.dxf")), 0);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"CIF files cannot be read by this version.",
                                                       "DXF files cannot be read by this version."}));
}
}  // namespace
