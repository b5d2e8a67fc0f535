#include "Maskwriterformats.h"

#include "Drilloptions.h"
#include "Emkfile.h"
#include "Exportpsfile.h"
#include "Exportgbrfile.h"
#include "Gbroptionsdlg.h"
#include "Gerberoptions.h"
#include "Exporttapfile.h"
#include "Loadgbrfile.h"
#include "Loadtapfile.h"
#include "Mannfile.h"
#include "core/Unitfileformats.h"

void RegisterMaskWriterFormats(GerberOptions& gerber, DrillOptions& drill) {
    RegisterLayoutReader(FormatGerber, [&gerber](Layout& layout, const std::string& name) {
        // A settings file may hold characters the dialog refuses; the standard ones stand in.
        const char eob = GerberPunctuation(gerber.EndOfBlock) ? gerber.EndOfBlock : '*';
        const char delim = GerberPunctuation(gerber.ParDelim) ? gerber.ParDelim : '%';
        return LoadGbrFile(layout, name, eob, delim).Load();
    });
    RegisterLayoutExporter(ExportGerber, [&gerber](Layout& layout, const std::string& name, int layer) {
        return ExportGbrFile(layout, name, layer, gerber).Export();
    });
    RegisterLayoutReader(FormatDrill, [&drill](Layout& layout, const std::string& name) {
        return LoadTapFile(layout, name, drill).Load();
    });
    RegisterLayoutExporter(ExportDrill, [&drill](Layout& layout, const std::string& name, int layer) {
        return ExportTapFile(layout, name, layer, drill).Export();
    });
    // The EMK dialog keeps the last values typed while the program runs; nothing is saved.
    static EmkOptionsFields emk;
    RegisterLayoutReader(FormatEmk, [](Layout& layout, const std::string& name) {
        return LoadEmkFile(layout, name, emk).Load();
    });
    RegisterLayoutExporter(ExportEmk, [](Layout& layout, const std::string& name, int layer) {
        return ExportEmkFile(layout, name, layer, emk).Export();
    });
    // The Mann dialog's fields are the program's one set, which the settings file keeps.
    RegisterLayoutReader(FormatMann, [](Layout& layout, const std::string& name) {
        return LoadManFile(layout, name, MannDialogFields()).Load();
    });
    RegisterLayoutExporter(ExportMann, [](Layout& layout, const std::string& name, int layer) {
        return ExportManFile(layout, name, layer, MannDialogFields()).Export();
    });
    RegisterLayoutExporter(ExportPostScript, [](Layout& layout, const std::string& name, int layer) {
        return ExportPsFile(layout, name, layer).Export();
    });
}
