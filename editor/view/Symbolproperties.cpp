/*
 * Turns a symbol's data into the texts of the properties dialog and applies a changed name once it
 * has been checked within the owning layout.
 */
#include "Symbolproperties.h"

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"

SymbolPropertiesFields FillSymbolProperties(const SymbolDescription& symbol) {
    SymbolPropertiesFields f;
    f.caption = "Properties of " + symbol.Name();
    f.name = symbol.Name();
    f.numObjects = CFormat("%d", symbol.RecordCount());
    // 1000 words give 4000 / 1024 + 1 = 4, and an empty buffer shows 1.
    f.sizeKb = CFormat("%lld", (long long)symbol.WordsInUse() * 4 / 1024 + 1);
    return f;
}

bool DefinitionPropertiesExecute(SymbolDescription& symbol) {
    SymbolPropertiesFields fields = FillSymbolProperties(symbol);
    // An unchanged name ends here, because SymbolByName below would find the symbol itself and
    // report a duplicate.
    if (!ShowSymbolPropertiesDialog(fields) || fields.name == symbol.Name()) return false;
    // Symbols are found by name: an empty name or one another symbol has would lose one.
    if (fields.name.empty() || symbol.Owner().SymbolByName(fields.name)) {
        ShowMessageBox(fields.name.empty() ? "A symbol needs a name." : "A symbol named " + fields.name + " exists already.",
                       "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    symbol.SetName(fields.name);
    return true;
}
