/*
 * Computes the area covered by one layer and its share of a calculation rectangle. CmCalculate
 * works in the caller's own store: it takes a snapshot, flattens the layout, uses the selection
 * bits to mark the layer, sums the marked outlines and then restores the snapshot.
 * UpdateSelectionInfo keeps the caller's summary in step with those bits. Locks are held for short
 * stretches and released before progress texts and message boxes are shown.
 */
#include "AreaCalculation.h"

#include <new>
#include <stdexcept>

#include "boolean/BoolEngine.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "PolygonConversion.h"
#include "VEXLayout.h"
#include "ui/WaitCursor.h"

namespace {

constexpr const char* kFailedText = "Calculation failed.";

void Fail(std::string_view message) { ShowMessageBox(message, "Error", MsgButtons::Ok, MsgIcon::Error); }

}  // namespace

// Recounts from the selection bits and makes the first selected element the primary one, or -1 if
// there is none. It takes its own lock, so callers here release theirs first.
void UpdateSelectionInfo(VEXLayout& layout, SelectionSummary& summary) {
    layout.LockLayout();
    summary = {};
    if (ElementRecord* first = layout.FirstSelected()) {
        layout.SetPrimarySelection(std::int64_t(layout.IndexOf(first)));
        summary.firstLayer = int(RecordLayer(first[0]));
        summary.type = int(RecordType(first[0]));
        summary.count = 1;
        for (ElementRecord* r = layout.NextSelected(first); r; r = layout.NextSelected(r)) ++summary.count;
        summary.anySelected = true;
        summary.singleSelected = summary.count == 1;
    } else {
        layout.SetPrimarySelection(-1);
    }
    layout.UnlockLayout();
}

CalculateDialogTexts SetupCalculateDialog(const CalculateData& data) {
    return {CFormat("%ld", data.layer), "Press Calculate to start calculation...", ""};
}

std::string TotalAreaText(double total) { return CFormat("Total area: %.2lf square micrometer", total); }

std::string LoadingText(double total, std::int64_t width, std::int64_t height) {
    // Store units are 0.01 micrometre, so 0.0001 turns their square into square micrometres: 10000
    // by 10000 units is 10000, and a total of 2500 gives 25.0 %. Two full 32-bit spans multiplied
    // as integers could overflow 64 bits, hence the doubles.
    const double rect = double(width) * double(height) * 0.0001;
    // A rectangle without area has no loading.
    if (!(rect > 0)) return "Loading: - %";
    return CFormat("Loading: %.1lf %%", (100 * total) / rect);
}

CalculationResult CmCalculate(VEXLayout& layout, CalculateData& data, std::string_view editText,
                              const AreaSettings& settings, SelectionSummary& summary,
                              const std::function<void(const std::string&, const std::string&)>& show) {
    CalculationResult result;
    // Stores each pair of texts as well as showing it, so the result ends up with the last pair
    // even when no callback is given.
    auto texts = [&](std::string area, std::string loading) {
        result.texts.area = std::move(area);
        result.texts.loading = std::move(loading);
        if (show) show(result.texts.area, result.texts.loading);
    };
    data.layer = static_cast<std::int32_t>(ParseLeadingInteger(editText.substr(0, 31)));
    result.texts.edit = std::string(editText);
    // Records are matched on the low eight bits: an entry of 258 selects layer 2, while data.layer
    // keeps 258.
    const std::uint32_t layer = std::uint32_t(data.layer) & 0xFFu;

    texts("Flattening layout...", "");
    {
        WaitCursor wait;
        layout.LockLayout();
        if (layout.SaveSnapshot() == 0) {
            // Without a snapshot the layout could not be put back: leave it untouched.
            layout.UnlockLayout();
            Fail("Not enough memory available to calculate the area!");
            texts(kFailedText, "");
            return result;
        }
        // Flattening reports trouble through this counter, so only a change across the call shows
        // that it was incomplete.
        const unsigned failuresBefore = layout.Failures();
        summary = {};
        layout.FlattenAll();
        summary = {};
        layout.UnlockLayout();
        result.ok = layout.Failures() == failuresBefore;
    }

    texts("Eliminating overlapping area...", "");
    {
        WaitCursor wait;
        layout.LockLayout();
        // Every element is written, not just those on the layer, because a bit left from the
        // user's selection would add foreign area to the sum.
        for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) {
            if (RecordLayer(r[0]) == layer) r[0] |= kSelectedBit;
            else r[0] &= ~kSelectedBit;
        }
        layout.UnlockLayout();
        UpdateSelectionInfo(layout, summary);
    }

    double total = 0;
    bool engineFailed = false;
    // An empty layer skips the conversion and is a valid result with area 0.
    if (result.ok && summary.count > 0) {
        PolygonConversionSettings& conversion = ConversionSettings();
        conversion.splitLarge = false;
        if (settings.applicationPresent) {
            conversion.circleSegments = settings.numCircelToPolygon;
            conversion.ringSegments = settings.numRingToWire;
        }
        WaitCursor wait;
        try {
            SetKitParameters();
            // Beyond this many points the outlines are converted again wherever they are read
            // instead of being held: a second conversion costs less than memory many times
            // that of the records.
            constexpr std::size_t kHeldPoints = std::size_t(8) << 20;
            // The methods are tried in order, and a false result passes on to the next: first the
            // rectangle sum, then, above 8388608 outline points, the sum that does not hold the
            // outlines, and last the polygon engine. Whichever succeeds sets total.
            if (!SelectedRectanglesArea(layout, total) &&
                !(SelectedOutlinePoints(layout) > kHeldPoints && SelectedElementsArea(layout, total))) {
                G_PolygonList list;
                CalcToPolygons(list, layout);
                // The outlines are summed as the engine gives them: written back as polygon
                // records they would be cut at the record's length and moved to whole units.
                total = AreaInsideBounds(list);
            }
        } catch (const Bool_Engine_Error&) {
            // Only a flag is set here, because returning now would skip the restore below and
            // leave the layout flattened.
            engineFailed = true;
        } catch (const std::bad_alloc&) {
            engineFailed = true;
        } catch (const std::length_error&) {
            engineFailed = true;
        }
    }

    texts("Calculating total area...", "");
    layout.LockLayout();
    // This also runs after an incomplete flattening or an engine failure. The summary still
    // describes the temporary marks, so it is counted again once the old store is back.
    layout.RestoreSnapshot();
    layout.UnlockLayout();
    UpdateSelectionInfo(layout, summary);

    if (engineFailed) {
        Fail("Unexpected error during area calculation!");
        result.ok = false;
        texts(kFailedText, "");
        return result;
    }
    if (!result.ok) {
        Fail("The layout could not be flattened completely: no area is given.");
        texts(kFailedText, "");
        return result;
    }
    result.totalArea = total;
    const Box32 b = layout.CalcBounds();
    // Widening before the subtraction matters: bounds from -2000000000 to 2000000000 span
    // 4000000000, which does not fit in 32 bits.
    texts(TotalAreaText(total),
          LoadingText(total, std::int64_t(b.x1) - b.x0, std::int64_t(b.y1) - b.y0));
    return result;
}
