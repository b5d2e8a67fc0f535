/*
 * Registers one lambda for each format and direction; each call builds a fresh reader or writer on
 * the given layout and file name and runs it once. The CIF and GDS-II writers return a status of
 * which 1 alone counts as success, while the DXF writer's result is passed on directly.
 */
#include "Interchangeformats.h"

#include "Loadciffile.h"
#include "Loaddxffile.h"
#include "Loadgdsfile.h"
#include "Saveciffile.h"
#include "Savedxffile.h"
#include "Savegdsfile.h"
#include "core/Unitfileformats.h"

void RegisterInterchangeFormats() {
    RegisterLayoutReader(FormatCif, [](Layout& layout, const std::string& name) {
        return LoadCifFile(layout, name).Load();
    });
    RegisterLayoutWriter(FormatCif, [](Layout& layout, const std::string& name) {
        // Save takes a layer number: -1 here, the chosen layer in the exporter below.
        return SaveCifFile(layout, name).Save(-1) == 1;
    });
    RegisterLayoutExporter(ExportCif, [](Layout& layout, const std::string& name, int layer) {
        return SaveCifFile(layout, name).Save(layer) == 1;
    });
    RegisterLayoutReader(FormatGds, [](Layout& layout, const std::string& name) {
        return LoadGdsFile(layout, name).Load();
    });
    RegisterLayoutWriter(FormatGds, [](Layout& layout, const std::string& name) {
        return SaveGdsFile(layout, name).Save() == 1;
    });
    RegisterLayoutReader(FormatDxf, [](Layout& layout, const std::string& name) {
        return LoadDxfFile(layout, name).Load();
    });
    RegisterLayoutWriter(FormatDxf, [](Layout& layout, const std::string& name) {
        return SaveDxfFile(layout, name).Save();
    });
}
