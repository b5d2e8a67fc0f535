#pragma once
// The definition properties of a symbol, from the "Properties..." entry of the symbol
// panel: its name, record count and size, and the rename on OK.
#include "ui/SettingsDialogs.h"

class SymbolDescription;

// Caption "Properties of " + name, the name, the record count and the used buffer in kB
// (words × 4 / 1024, integer part, plus one).
SymbolPropertiesFields FillSymbolProperties(const SymbolDescription& symbol);
// Shows the dialog; on OK with another name the symbol is renamed. True when renamed (the
// caller shows the new name in the panel and redraws the view).
bool DefinitionPropertiesExecute(SymbolDescription& symbol);
