#include "Interchangeformats.h"

#include "Loadgdsfile.h"
#include "Savegdsfile.h"
#include "Unitfileformats.h"

void RegisterInterchangeFormats() {
    RegisterLayoutReader(FormatGds, [](Layout& layout, const std::string& name) {
        return LoadGdsFile(layout, name).Load();
    });
    RegisterLayoutWriter(FormatGds, [](Layout& layout, const std::string& name) {
        return SaveGdsFile(layout, name).Save() == 1;
    });
}
