#pragma once
// What the readers of drill, EMK, Gerber, DXF and first-generation files share: the settings they
// take from the application, the layer each defines in the window's table, messages that a
// damaged file would otherwise repeat box after box, and the logic of their two dialogs.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "ui/DxfFileDialog.h"
#include "ui/ReaderFileDialogs.h"

class ReaderContext;

// The drill number format, kept for the whole run in section [Tap] of the settings.
struct DrillFileOptions {
    std::int32_t IntegerDigits = 2;
    std::int32_t DecimalDigits = 4;
    bool Inches = true;
    bool operator==(const DrillFileOptions&) const = default;
};

// The two separators of section [Gbr] the Gerber reader uses.
struct GerberSeparators {
    char endOfBlock = '*';
    char parDelim = '%';
    bool operator==(const GerberSeparators&) const = default;
};

// The application's records; the settings file loads them at start and saves them at exit.
DrillFileOptions& ReaderDrillOptions();
GerberSeparators& ReaderGerberSeparators();

// Layer n, named, in the window's table, with its short name "L<n>". Colour, hatch and pen
// style come from the application's current table, then (with `ownTableToo`) from its own
// table, else the colour is -1 (the table's default). Nothing without a window table.
void DefineReaderLayer(const ReaderContext& context, int n, std::string_view name, bool ownTableToo);

// Error boxes that show each kind of fault once per read: a file damaged throughout says
// so once, naming the first place.
class OnceErrors {
public:
    explicit OnceErrors(const ReaderContext& context) : context_(context) {}
    void Error(const std::string& kind, const std::string& text);

private:
    const ReaderContext& context_;
    std::set<std::string> shown_;
};

// The drill dialog: set-up fills the controls from the record, OK reads them back (text
// that holds no number reads 0; no range check).
TapFileFields TapFileSetup(const DrillFileOptions& options);
void TapFileOk(const TapFileFields& fields, DrillFileOptions& options);

// The unit dialog of first-generation files: a wire flag of -1 disables the check box and
// stays as it is.
VexFileFields VexFileSetup(int unitIndex, int wireFlag);
void VexFileOk(const VexFileFields& fields, int& unitIndex, int& wireFlag);

// The DXF unit as the reader lends it to its dialog: the checked button (0 "1000", 1 "1",
// 2 "Custom:") and the custom size in store units (0.01 µm).
struct DxfUnitChoice {
    double mode = 0;
    double custom = 1000;
};

// Set-up shows the custom size in micrometres with two decimals; OK takes the checked
// button (none checked: unchanged) and, for "Custom:", the typed micrometres (at most 63
// characters, no number reads 0).
DxfFileFields DxfFileSetup(const DxfUnitChoice& choice);
void DxfFileOk(const DxfFileFields& fields, DxfUnitChoice& choice);
// Store units per DXF unit, never below 1.
double DxfScale(const DxfUnitChoice& choice);
