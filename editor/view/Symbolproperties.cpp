#include "Symbolproperties.h"

#include "NumberText.h"
#include "Unitsymbol.h"

SymbolPropertiesFields FillSymbolProperties(const SymbolDescription& symbol) {
    SymbolPropertiesFields f;
    f.caption = "Properties of " + symbol.Name();
    f.name = symbol.Name();
    f.numObjects = CFormat("%d", symbol.RecordCount());
    f.sizeKb = CFormat("%lld", (long long)symbol.WordsInUse() * 4 / 1024 + 1);
    return f;
}

bool DefinitionPropertiesExecute(SymbolDescription& symbol) {
    SymbolPropertiesFields fields = FillSymbolProperties(symbol);
    if (!ShowSymbolPropertiesDialog(fields) || fields.name == symbol.Name()) return false;
    symbol.SetName(fields.name);
    return true;
}
