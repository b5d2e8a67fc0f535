// Large edits through the editor, each followed by its undo step:
//   vexlay_core_bench edits [n] [word]   (default 1000000; with a word, only the cases
//   whose name holds it)
// Scale and Grow of n selected rectangles, Scale of n boxes with different factors (each box
// becomes a polygon), Grow of n polygons that lose a point; Flatten of a main symbol of n
// calls, and of a chain of n / 10 levels with a shape at every level; UncombineAll of n
// selected calls. Each case reports the edit, its undo, and whether the undo gave back the
// words as they were.
#include "EditSelection.h"

#include "core/Arrangeobjects.h"
#include "core/Copyobjects.h"
#include "core/Editobjects.h"
#include "core/Unitlayout.h"
#include "core/Unitselection.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<std::int32_t> WordsOf(const SymbolDescription& s) {
    const auto w = s.Words();
    return {w.begin(), w.end()};
}

void SelectAll(SymbolDescription& s) {
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        if (!HeaderHas(s.Header(r), DPMEMBER)) Select(s, r);
    UpdateSelection(s);
}

// Times the edit and its undo step; false when the undo did not restore the words.
const char* only = nullptr;

bool Run(const char* name, Layout& layout, const std::function<void(SymbolDescription&)>& fill,
         const std::function<void(SymbolDescription&)>& edit) {
    if (only && std::string(name).find(only) == std::string::npos) return true;
    SymbolDescription& s = *layout.MainSymbol();
    fill(s);
    s.UndoList().SetRecording(true);
    s.UndoList().Clear();
    s.DeselectAll();
    std::vector<std::int32_t> before = WordsOf(s);
    const int records = s.RecordCount();
    s.UndoList().PushStepMark();
    const auto t0 = Clock::now();
    edit(s);
    const auto t1 = Clock::now();
    const int after = s.RecordCount();
    s.UndoList().UndoStep();
    const auto t2 = Clock::now();
    s.DeselectAll();
    const bool same = WordsOf(s) == before;
    std::printf("%-28s %9d records -> %9d: edit %9.1f ms, undo %9.1f ms, undo restores: %s\n", name, records,
                after, Ms(t1 - t0), Ms(t2 - t1), same ? "yes" : "NO");
    return same;
}

}  // namespace

int RunEditBench(long n, const char* cases) {
    only = cases;
    const int count = int(n);
    bool ok = true;
    const auto rectangles = [count](SymbolDescription& s) {
        for (int i = 0; i < count; ++i) s.AddRectangle(10 * (i % 1000), 10 * (i / 1000), 10 * (i % 1000) + 7, 10 * (i / 1000) + 5, 1);
    };
    {
        Layout layout;
        ok &= Run("scale rectangles (2, 0.5)", layout, rectangles, [](SymbolDescription& s) {
            SelectAll(s);
            ScaleSelection(s, 0, 0, 2, 0.5, false);
        });
    }
    {
        Layout layout;
        ok &= Run("grow rectangles", layout, rectangles, [](SymbolDescription& s) {
            SelectAll(s);
            GrowSelection(s, 2, false);
        });
    }
    {
        Layout layout;
        ok &= Run("scale boxes (2, 0.5)", layout,
                  [count](SymbolDescription& s) {
                      for (int i = 0; i < count; ++i) s.AddBox(10 * (i % 1000), 10 * (i / 1000), 6, 4, 30, 1);
                  },
                  [](SymbolDescription& s) {
                      SelectAll(s);
                      ScaleSelection(s, 0, 0, 2, 0.5, false);
                  });
    }
    {
        Layout layout;
        ok &= Run("grow polygons (drop a point)", layout,
                  [count](SymbolDescription& s) {
                      for (int i = 0; i < count; ++i) {
                          const std::int32_t x = 20 * (i % 1000), y = 20 * (i / 1000);
                          const std::int32_t pts[] = {x, y, x + 5, y, x + 10, y, x + 10, y + 10, x, y + 10};
                          s.AddPolygon(pts, 5, 1);
                      }
                  },
                  [](SymbolDescription& s) {
                      SelectAll(s);
                      GrowSelection(s, 1, false);
                  });
    }
    {
        Layout layout;
        SymbolDescription* leaf = layout.NewSymbol(2, "Leaf");
        leaf->AddRectangle(0, 0, 5, 5, 1);
        leaf->AddBox(10, 10, 4, 2, 0, 2);
        ok &= Run("flatten n calls", layout,
                  [count](SymbolDescription& s) {
                      for (int i = 0; i < count; ++i) s.AddCall(2, 10 * (i % 1000), 10 * (i / 1000));
                  },
                  [](SymbolDescription& s) { Flatten(s); });
    }
    {
        Layout layout;
        const int levels = count / 10;
        layout.NewSymbol(2, "S2")->AddRectangle(0, 0, 5, 5, 1);
        for (int k = 3; k < levels + 2; ++k) {
            SymbolDescription* c = layout.NewSymbol(k, "S" + std::to_string(k));
            c->AddCall(k - 1, 1, 0);
            c->AddRectangle(0, 0, 5, 5, 1);
        }
        ok &= Run("flatten chain, n/10 levels", layout,
                  [levels](SymbolDescription& s) { s.AddCall(levels + 1, 0, 0); },
                  [](SymbolDescription& s) { Flatten(s); });
    }
    {
        Layout layout;
        SymbolDescription* leaf = layout.NewSymbol(2, "Leaf");
        leaf->AddRectangle(0, 0, 5, 5, 1);
        leaf->AddBox(10, 10, 4, 2, 0, 2);
        ok &= Run("uncombine all, n calls", layout,
                  [count](SymbolDescription& s) {
                      for (int i = 0; i < count; ++i) s.AddCall(2, 10 * (i % 1000), 10 * (i / 1000));
                  },
                  [](SymbolDescription& s) {
                      SelectAll(s);
                      UncombineAll(s);
                  });
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.1f MB\n", usage.ru_maxrss / 1024.0);
    return ok ? 0 : 1;
}
