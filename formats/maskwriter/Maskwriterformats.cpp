#include "Maskwriterformats.h"

#include "Drilloptions.h"
#include "Exportgbrfile.h"
#include "Gerberoptions.h"
#include "Loadgbrfile.h"
#include "core/Unitfileformats.h"

void RegisterMaskWriterFormats(GerberOptions& gerber, DrillOptions& drill) {
    (void)drill;
    RegisterLayoutReader(FormatGerber, [&gerber](Layout& layout, const std::string& name) {
        return LoadGbrFile(layout, name, gerber.EndOfBlock, gerber.ParDelim).Load();
    });
    RegisterLayoutExporter(ExportGerber, [&gerber](Layout& layout, const std::string& name, int layer) {
        return ExportGbrFile(layout, name, layer, gerber).Export();
    });
}
