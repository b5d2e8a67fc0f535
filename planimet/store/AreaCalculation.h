#pragma once
// One press of the calculate dialog's Calculate button: snapshot, flatten, select the layer,
// intersect with CalcBounds, sum, restore; and the texts the dialog shows.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class VEXLayout;

struct CalculateData {
    std::int32_t layer = 1;
};

// The window's summary of the selection.
struct SelectionSummary {
    int count = 0;
    int type = 0;
    int firstLayer = -1;
    bool singleSelected = false;
    bool anySelected = false;
};

// Locks the store itself: the primary selection becomes the first selected record.
void UpdateSelectionInfo(VEXLayout& layout, SelectionSummary& summary);

struct CalculateDialogTexts {
    std::string edit;      // 4090
    std::string area;      // static 101
    std::string loading;   // static 102
};
CalculateDialogTexts SetupCalculateDialog(const CalculateData& data);

// The application's settings the run reads; without the application object the conversion
// keeps its previous segment counts.
struct AreaSettings {
    bool applicationPresent = true;
    int numCircelToPolygon = 72;
    int numRingToWire = 72;
};

struct CalculationResult {
    bool ok = false;             // false: an error was shown instead of a total
    double totalArea = 0;        // square micrometres
    CalculateDialogTexts texts;  // the final texts of statics 101 and 102
};

// `show` receives statics 101 and 102 each time they change. The store must be unlocked.
CalculationResult CmCalculate(VEXLayout& layout, CalculateData& data, std::string_view editText,
                              const AreaSettings& settings, SelectionSummary& summary,
                              const std::function<void(const std::string&, const std::string&)>& show);

// The texts of a known total: "Total area: ..." and "Loading: ..." of the CalcBounds rectangle.
std::string TotalAreaText(double total);
std::string LoadingText(double total, std::int64_t width, std::int64_t height);
