#pragma once
// The save-as dialog's rules for the file name and its type (1 CIF, 2 GDS-II, 3 DXF).
#include <string>

// The type a name preselects: its extension when that is cif, gds or dxf in any case,
// else the type chosen last.
int SaveAsTypeOfName(const std::string& name, int lastType);

// The name after the user picked another type: the extension after the last '.' of the
// file's own name becomes that type's; a name without one is left alone. A '.' in a folder
// name is no extension.
std::string SwapSaveAsExtension(const std::string& name, int type);
