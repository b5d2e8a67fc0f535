#pragma once
// The readers, writers and exporters that Layout::LoadFile, SaveFile and ExportFile dispatch
// to. The format libraries register them at program start, so that core links none of them.
// Each entry builds its reader or writer object locally, runs it once and returns its result;
// readers and writers show their own messages.
#include <cstdint>
#include <functional>
#include <string>

class Layout;

enum LayoutFileFormat : int {
    FormatUnknown = 0, FormatCif = 1, FormatGds = 2, FormatDxf = 3,
    FormatEmk = 4, FormatMann = 5, FormatGerber = 6, FormatDrill = 7,
};

enum ExportFormat : int {
    ExportCif = 1, ExportEmk = 2, ExportMann = 3, ExportPostScript = 4, ExportGerber = 5,
    ExportDrill = 6,
};

using LayoutReader = std::function<bool(Layout& layout, const std::string& fileName)>;
using LayoutWriter = std::function<bool(Layout& layout, const std::string& fileName)>;
using LayoutExporter =
    std::function<bool(Layout& layout, const std::string& fileName, int layer)>;

// An empty function removes the entry.
void RegisterLayoutReader(LayoutFileFormat format, LayoutReader reader);
void RegisterLayoutWriter(LayoutFileFormat format, LayoutWriter writer);
void RegisterLayoutExporter(ExportFormat format, LayoutExporter exporter);

// Empty functions for formats nobody registered.
LayoutReader FindLayoutReader(int format);
LayoutWriter FindLayoutWriter(int format);
LayoutExporter FindLayoutExporter(int format);
