#pragma once
// The file dialogs of the main window: the filters of open, export and metafile, and the
// save-as dialog that the layout document asks for, which swaps the name's extension when
// the user picks another type.
#include "ui/LayoutDialogs.h"

#include <QStringList>

#include <string>
#include <string_view>

inline constexpr std::string_view DocumentFilter =
    "CIF files (*.cif)|*.cif|GDS-II files (*.gds)|*.gds|DXF files (*.dxf)|*.dxf|EMK files (*.emk)|*.emk|"
    "Mann files (*.man)|*.man|Gerber RS-274X files (*.gbr)|*.gbr|Drill files (*.tap)|*.tap|"
    "All layout files |*.cif; *.gds; *.dxf; *.emk; *.man; *.gbr; *.tap";
inline constexpr std::string_view LibraryFilter =
    "CIF files (*.cif)|*.cif|GDS-II files (*.gds)|*.gds|DXF files (*.dxf)|*.dxf|All library files|*.cif;*.gds;*.dxf";
inline constexpr std::string_view ExportFilter =
    "CIF files (*.cif)|*.cif|EMK files (*.emk)|*.emk|Mann files (*.man)|*.man|Postscript files (*.ps)|*.ps|"
    "Gerber RS-274X files (*.gbr)|*.gbr|Drill files (*.tap)|*.tap";
inline constexpr std::string_view MetafileFilter =
    "Enhanced metafiles (*.emf)|*.emf|Windows metafiles (*.wmf)|*.wmf";

// "text|pattern|text|pattern" as the name filters of a Qt file dialog, in the same order.
QStringList QtNameFilters(std::string_view filter);

// The name of an export format (1 CIF .. 6 drill) for the message of a writer not built.
std::string ExportFormatName(int format);

// The save-as dialog and the main-symbol choice on Qt forms.
class QtLayoutDialogs : public LayoutDialogService {
public:
    QtLayoutDialogs();
    ~QtLayoutDialogs() override;
    std::optional<int> SelectMainSymbol(const std::vector<std::string>& names) override;
    bool SelectOutputFile(SaveAsRequest& request) override;

private:
    LayoutDialogService* previous_;
};
