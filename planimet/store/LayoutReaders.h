#pragma once
// The readers that VEXLayout::LoadFile chooses from by the last four characters of a path.
// The table lists every extension the store knows; the readers' library fills in the reader
// of each with SetLayoutReader before the first file is opened.
#include <string>
#include <string_view>

class VEXLayout;

// Runs with the store locked by its caller; nonzero when the file was read.
using LayoutReader = int (*)(VEXLayout& layout, const std::string& path);

// ".CIF", ".GDS", ".DXF", ".VEX", ".LIB", ".EMK", ".GBR", ".TAP", in the order they are tried.
// False for an extension that is not in the table. A null reader empties the entry.
bool SetLayoutReader(std::string_view extension, LayoutReader reader);
LayoutReader GetLayoutReader(std::string_view extension);
