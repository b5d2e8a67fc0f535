#include "Transformdialogs.h"

#include "Editcommands.h"
#include "core/Editobjects.h"
#include "profile/IniFile.h"
#include "Objectproperties.h"
#include "Okrightdlg.h"
#include "Settingsdialogs.h"
#include "core/Unitglyph.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitnumbertext.h"
#include "core/Unitselection.h"

#include <cmath>

TransformFields& TransformDlgFields() {
    static TransformFields fields;
    return fields;
}

DuplicateFields& DuplicateDlgFields() {
    static DuplicateFields fields;
    return fields;
}

void LoadDuplicateSettings(const IniFile& ini, DuplicateFields& fields) {
    const std::string rows = ini.ReadString("Duplicate", "Rows", "2").substr(0, 29);
    const std::string cols = ini.ReadString("Duplicate", "Cols", "1").substr(0, 29);
    if (!rows.empty()) fields.rows = rows;
    if (!cols.empty()) fields.columns = cols;
}

void StoreDuplicateSettings(IniFile& ini, const DuplicateFields& fields) {
    ini.Write("Duplicate", "Rows", fields.rows);
    ini.Write("Duplicate", "Cols", fields.columns);
}

namespace {

bool Float(const std::string& text, double& value) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) {
        ShowConversionError(text);
        return false;
    }
    value = *v;
    return true;
}

bool Factor(const std::string& text, double& value) {
    return DialogStore().Percent(text, value).Ok();
}

}  // namespace

void TransformCommand(EditCommandShell& shell, SymbolDescription& symbol, std::optional<TransformPage> page) {
    const std::optional<Box32> selection = GetSelectionExtent(symbol);
    if (!selection) return;
    const auto [x0, y0, x1, y1] = *selection;
    const double cx = (double(x0) + x1) / 2, cy = (double(y0) + y1) / 2;
    TransformFields& f = TransformDlgFields();
    f.rotX = MicronField(cx);
    f.rotY = MicronField(cy);
    if (page) f.page = *page;
    ElementDialogService* dialogs = InstalledElementDialogService();
    if (!dialogs || !dialogs->ShowTransform(f)) return;
    const bool keep = f.leaveOriginal;
    switch (f.page) {
        case TransformPage::Move: {
            const auto offset = MoveOffset(f.moveToX, f.moveToY, f.moveRelative, f.moveCenter && !f.moveRelative,
                                           Box32{x0, y0, x1, y1});
            if (!offset) return;
            symbol.UndoList().PushStepMark();
            MoveSelection(symbol, offset->first, offset->second, keep);
            break;
        }
        case TransformPage::Scale: {
            double sx = 1, sy = 1;
            if (!Factor(f.scaleX, sx) || !Factor(f.scaleY, sy)) return;
            symbol.UndoList().PushStepMark();
            ScaleSelection(symbol, cx, cy, sx, sy, keep);
            break;
        }
        case TransformPage::Rotate: {
            double angle = 0, rx = 0, ry = 0;
            if (!Float(f.angle, angle) || !Float(f.rotX, rx) || !Float(f.rotY, ry)) return;
            symbol.UndoList().PushStepMark();
            RotateSelection(symbol, rx * 1000, ry * 1000, angle, keep);
            break;
        }
        case TransformPage::Mirror: {
            double o = 0;
            if (!Float(f.mirrorOrg, o)) return;
            symbol.UndoList().PushStepMark();
            if (f.mirrorHorizontal) ScaleSelection(symbol, o * 1000, 0, -1, 1, keep);
            else ScaleSelection(symbol, 0, o * 1000, 1, -1, keep);
            break;
        }
        case TransformPage::GrowShrink: {
            std::int32_t amount = 0;
            if (!DialogStore().Micron(f.amount, amount).Ok()) return;
            symbol.UndoList().PushStepMark();
            GrowSelection(symbol, amount, keep);
            break;
        }
    }
    shell.RepaintView();
}

void DuplicateCommand(EditCommandShell& shell, SymbolDescription& symbol) {
    const std::optional<Box32> selection = GetSelectionExtent(symbol);
    if (!selection) return;
    const auto [x0, y0, x1, y1] = *selection;
    DuplicateFields& f = DuplicateDlgFields();
    f.rowSpacing = MicronField(double(y1) - y0);
    f.colSpacing = MicronField(double(x1) - x0);
    ElementDialogService* dialogs = InstalledElementDialogService();
    if (!dialogs || !dialogs->ShowDuplicate(f)) return;
    int rows = 0, columns = 0;
    if (!DialogStore().Integer(f.rows, rows).Integer(f.columns, columns).Ok()) return;
    std::int64_t rowSpacing = 0, colSpacing = 0;
    if (!MicronTextToUnits(f.rowSpacing, rowSpacing)) return ShowConversionError(f.rowSpacing);
    if (!MicronTextToUnits(f.colSpacing, colSpacing)) return ShowConversionError(f.colSpacing);
    if (DuplicateArray(symbol, rows, columns, rowSpacing, colSpacing)) shell.RepaintView();
}

void InsertTextCommand(EditCommandShell& shell, Layout& layout, SymbolDescription& symbol) {
    InsertTextFields f;
    f.size = "2000";
    f.x = f.y = "0";
    f.xscale = f.yscale = "100";
    f.lockAspect = true;
    f.angle = "0";
    layout.FillLayerCombo(f.layer, 0);
    FontBytes font = VexMainForm().Settings.TextFont;
    ElementDialogService* dialogs = InstalledElementDialogService();
    if (!dialogs || !dialogs->ShowInsertText(f, [&font] { ButtonFontClick(font); })) return;
    std::int32_t height = 0;
    TransformMatrix m;
    if (!DialogStore().Micron(f.size, height).Ok() || !StoreMatrix(f.xscale, f.yscale, f.angle, f.x, f.y, m)) return;
    const int chosen = layout.GetComboLayer(f.layer);
    const int layer = chosen >= 0 ? chosen : 0;
    symbol.UndoList().PushStepMark();
    const int marked = symbol.UndoList().WordsInUse();
    symbol.DeselectAll();
    if (InsertTextWithMatrix(symbol, f.text, height, m, layer, font) == NoRecord) DropEmptyStep(symbol, marked);
    UpdateSelection(symbol);
    shell.RepaintView();
}
