#pragma once
// The readers of the area calculator, one per file type, each run with the store locked by
// its caller: nonzero when the file was read, 0 when the window should close.
#include <string>

class VEXLayout;

int LoadCifFile(VEXLayout& layout, const std::string& path);
int LoadGdsFile(VEXLayout& layout, const std::string& path);
int LoadDxfFile(VEXLayout& layout, const std::string& path);
int LoadVexFile(VEXLayout& layout, const std::string& path);
int LoadVexLibrary(VEXLayout& layout, const std::string& path);
int LoadEmkFile(VEXLayout& layout, const std::string& path);
int LoadGbrFile(VEXLayout& layout, const std::string& path);
int LoadTapFile(VEXLayout& layout, const std::string& path);

// Fills the store's open table with the readers above; called once before the first open.
void RegisterLayoutReaders();
