// The editing commands on large shapes, each timed at n / 10 and at n in a process of its
// own (so that its peak memory is its own), with its undo step:
//   vexlay_core_bench commands [n] [word]   (default 1000000; with a word, only the cases
//   whose name holds it)
// Selections of n rectangles, polygons, wires, texts and calls moved, copied, rotated,
// mirrored, put on another layer, duplicated, selected by rectangle and by click; Duplicate's
// array of n copies of one rectangle; a group of
// n members ungrouped and a call of a symbol of n records uncombined; a chain of n / 10 levels
// in both orders, its top call selected, moved, rotated and uncombined; n / 1000 polygons with
// holes rotated and mirrored. A line per case and size: the edit, its undo, whether the undo
// gave back the words, and the peak memory beside the words of the fixture.
#include "EditCommands.h"

#include "core/Arrangeobjects.h"
#include "core/Copyobjects.h"
#include "core/Editobjects.h"
#include "core/Unithittest.h"
#include "core/Unitlayout.h"
#include "core/Unitselection.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void SelectAll(SymbolDescription& s) {
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        if (!HeaderHas(s.Header(r), DPMEMBER)) Select(s, r);
    UpdateSelection(s);
}

struct Case {
    const char* name;
    // Builds the layout for size n; the edit runs on the current symbol.
    std::function<void(Layout&, int n)> fill;
    std::function<void(SymbolDescription&)> edit;
};

// Runs one case in a child process; false when the undo did not restore the words.
bool RunOne(const Case& c, int n) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        Layout layout;
        c.fill(layout, n);
        SymbolDescription& s = *layout.CurrentSymbol();
        for (const auto& sym : layout.Symbols()) sym->UndoList().SetRecording(true);
        s.UndoList().Clear();
        // Undo leaves nothing selected: the words are compared without the selection bits.
        const auto unselected = [&s] {
            std::vector<std::int32_t> w(s.Words().begin(), s.Words().end());
            for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
                w[std::size_t(r)] = std::int32_t(std::uint32_t(w[std::size_t(r)]) & ~DPSELECTED);
            return w;
        };
        const std::vector<std::int32_t> before = unselected();
        std::size_t words = 0;
        for (const auto& sym : layout.Symbols()) words += std::size_t(sym->WordsInUse());
        const int records = s.RecordCount();
        s.UndoList().PushStepMark();
        const auto t0 = Clock::now();
        c.edit(s);
        const auto t1 = Clock::now();
        const int after = s.RecordCount();
        s.UndoList().UndoStep();
        const auto t2 = Clock::now();
        const bool same = unselected() == before;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%-34s n %8d: %8d -> %8d records: edit %9.1f ms, undo %9.1f ms, restores: %-3s "
                    "peak %7.1f MB (words %6.1f MB)\n",
                    c.name, n, records, after, Ms(t1 - t0), Ms(t2 - t1), same ? "yes" : "NO",
                    usage.ru_maxrss / 1024.0, double(words) * 4 / 1048576.0);
        std::fflush(stdout);
        _exit(same ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) std::printf("%-34s n %8d: ended by signal %d\n", c.name, n, WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Rectangles(Layout& layout, int n) {
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i)
        s.AddRectangle(10 * (i % 1000), 10 * (i / 1000), 10 * (i % 1000) + 7, 10 * (i / 1000) + 5, 1);
    SelectAll(s);
}

void Polygons(Layout& layout, int n) {
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = 20 * (i % 1000), y = 20 * (i / 1000);
        const std::int32_t pts[] = {x, y, x + 10, y, x + 10, y + 10, x + 5, y + 15, x, y + 10};
        s.AddPolygon(pts, 5, 1);
    }
    SelectAll(s);
}

void Wires(Layout& layout, int n) {
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = 20 * (i % 1000), y = 20 * (i / 1000);
        const std::int32_t pts[] = {x, y, x + 10, y, x + 10, y + 10};
        s.AddWire(pts, 3, 2, WireEndFlat, 1);
    }
    SelectAll(s);
}

// n texts of two glyph polygons each.
void Texts(Layout& layout, int n) {
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = 20 * (i % 1000), y = 20 * (i / 1000);
        s.AddTextRecord(x, y, 2, "ab", 10, FontBytes{}, 1);
        for (int g = 0; g < 2; ++g) {
            const std::int32_t pts[] = {x + 5 * g, y, x + 5 * g + 4, y, x + 5 * g + 4, y + 8};
            const RecordIndex m = s.AddPolygon(pts, 3, 1);
            std::int32_t& h = s.RecordWords(m)[0];
            h = std::int32_t(std::uint32_t(h) | DPMEMBER);
        }
    }
    SelectAll(s);
}

// n calls of a leaf of two records.
void Calls(Layout& layout, int n) {
    SymbolDescription* leaf = layout.NewSymbol(2, "Leaf");
    leaf->AddRectangle(0, 0, 5, 5, 1);
    leaf->AddBox(10, 10, 4, 2, 0, 2);
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i) s.AddCall(2, 20 * (i % 1000), 20 * (i / 1000));
    SelectAll(s);
}

// The main symbol calls A 1000 times, A calls B n / 1000 times, B holds one rectangle: n
// placements of the leaf through two levels of arrays of calls.
void ArraysOfCalls(Layout& layout, int n) {
    layout.NewSymbol(3, "B")->AddRectangle(0, 0, 5, 5, 1);
    SymbolDescription* a = layout.NewSymbol(2, "A");
    for (int i = 0; i < n / 1000; ++i) a->AddCall(3, 10 * i, 0);
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < 1000; ++i) s.AddCall(2, 0, 10 * i);
    SelectAll(s);
}

// A chain of `levels` symbols, each calling the one below with a rectangle beside; the main
// symbol calls the top and holds a rectangle; the top call selected.
void Chain(Layout& layout, int levels, bool childrenFirst) {
    for (int i = 1; i <= levels; ++i) {
        const int id = childrenFirst ? i + 1 : levels + 2 - i;
        layout.NewSymbol(id, "S" + std::to_string(id));
    }
    layout.SymbolById(2)->AddRectangle(0, 0, 5, 5, 1);
    for (int k = 3; k <= levels + 1; ++k) {
        layout.SymbolById(k)->AddCall(k - 1, 1, 0);
        layout.SymbolById(k)->AddRectangle(0, 0, 5, 5, 1);
    }
    SymbolDescription& s = *layout.MainSymbol();
    s.AddRectangle(-100, -100, -50, -50, 1);
    const RecordIndex call = s.AddCall(levels + 1, 0, 0);
    Select(s, call);
    UpdateSelection(s);
}

// n polygons, each a square with a square hole joined to its outline by a seam.
void PolygonsWithHoles(Layout& layout, int n) {
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = 100 * (i % 100), y = 100 * (i / 100);
        const std::int32_t pts[] = {x, y, x + 80, y, x + 80, y + 80, x, y + 80, x, y + 20,
                                    x + 20, y + 20, x + 20, y + 60, x + 60, y + 60, x + 60, y + 20,
                                    x, y + 20};
        s.AddPolygon(pts, 10, 1);
    }
    SelectAll(s);
}

// A group of n rectangles, selected.
void BigGroup(Layout& layout, int n) {
    Rectangles(layout, n);
    Group(*layout.MainSymbol());
}

// A call of a symbol of n rectangles, selected.
void CallOfBigSymbol(Layout& layout, int n) {
    SymbolDescription* big = layout.NewSymbol(2, "Big");
    for (int i = 0; i < n; ++i)
        big->AddRectangle(10 * (i % 1000), 10 * (i / 1000), 10 * (i % 1000) + 7, 10 * (i / 1000) + 5, 1);
    SymbolDescription& s = *layout.MainSymbol();
    Select(s, s.AddCall(2, 3, 4));
    UpdateSelection(s);
}

std::vector<Case> Cases() {
    const auto move = [](SymbolDescription& s) { MoveSelection(s, 3, 4, false); };
    const auto moveCopy = [](SymbolDescription& s) { MoveSelection(s, 3, 4, true); };
    const auto rotate90 = [](SymbolDescription& s) { RotateSelection(s, 0, 0, 90, false); };
    const auto rotate30 = [](SymbolDescription& s) { RotateSelection(s, 0, 0, 30, false); };
    const auto mirror = [](SymbolDescription& s) { ScaleSelection(s, 0, 0, -1, 1, false); };
    const auto layer = [](SymbolDescription& s) { SetSelectionLayer(s, 2, false); };
    const auto layerCopy = [](SymbolDescription& s) { SetSelectionLayer(s, 2, true); };
    const auto duplicate = [](SymbolDescription& s) { DuplicateSelection(s); };
    const auto deselect = [](SymbolDescription& s) {
        s.DeselectAll();
        UpdateSelection(s);
    };
    const auto rect = [](SymbolDescription& s) {
        s.DeselectAll();
        SelectInRect(s, -1000000, -1000000, 100000000, 100000000, 0);
        UpdateSelection(s);
    };
    // A click on the last record, then a click that cycles to the next under it.
    const auto click = [](SymbolDescription& s) {
        s.DeselectAll();
        RecordIndex last = NoRecord;
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (!HeaderHas(s.Header(r), DPMEMBER)) last = r;
        Box32 e;
        s.RecordExtent(last, e);
        SelectAt(s, e.x0, e.y0, 0);
        UpdateSelection(s);
        SelectNextAt(s, e.x0, e.y0, 0);
        UpdateSelection(s);
        ToggleAt(s, e.x0, e.y0, 0);
        UpdateSelection(s);
    };
    const auto ungroup = [](SymbolDescription& s) { Ungroup(s); };
    const auto uncombine = [](SymbolDescription& s) { Uncombine(s); };
    const auto center = [](SymbolDescription& s) { CenterOnOrigin(s); };
    const auto copyOut = [](SymbolDescription& s) {
        Layout clip;
        CopySelectionFrom(*clip.MainSymbol(), s);
    };
    const auto chainFill = [](bool childrenFirst) {
        return [childrenFirst](Layout& l, int n) { Chain(l, n / 10, childrenFirst); };
    };
    std::vector<Case> cases = {
        {"move rectangles", Rectangles, move},
        {"move copy of rectangles", Rectangles, moveCopy},
        {"rotate 90 rectangles", Rectangles, rotate90},
        {"mirror rectangles", Rectangles, mirror},
        {"layer of rectangles", Rectangles, layer},
        {"layer of a copy of rectangles", Rectangles, layerCopy},
        {"duplicate rectangles", Rectangles, duplicate},
        {"deselect rectangles", Rectangles, deselect},
        {"select rectangles by rectangle", Rectangles, rect},
        {"click among rectangles", Rectangles, click},
        {"center rectangles", Rectangles, center},
        {"copy rectangles out", Rectangles, copyOut},
        {"move polygons", Polygons, move},
        {"rotate 30 polygons", Polygons, rotate30},
        {"mirror polygons", Polygons, mirror},
        {"move wires", Wires, move},
        {"rotate 30 wires", Wires, rotate30},
        {"mirror wires", Wires, mirror},
        {"move texts", [](Layout& l, int n) { Texts(l, n / 3); }, move},
        {"rotate 30 texts", [](Layout& l, int n) { Texts(l, n / 3); }, rotate30},
        {"mirror texts", [](Layout& l, int n) { Texts(l, n / 3); }, mirror},
        {"layer of texts", [](Layout& l, int n) { Texts(l, n / 3); }, layer},
        {"duplicate texts", [](Layout& l, int n) { Texts(l, n / 3); }, duplicate},
        {"select texts by rectangle", [](Layout& l, int n) { Texts(l, n / 3); }, rect},
        {"move calls", Calls, move},
        {"rotate 30 calls", Calls, rotate30},
        {"mirror calls", Calls, mirror},
        {"duplicate calls", Calls, duplicate},
        {"select calls by rectangle", Calls, rect},
        {"click among calls", Calls, click},
        {"move arrays of calls", ArraysOfCalls, move},
        {"rotate 30 arrays of calls", ArraysOfCalls, rotate30},
        {"select arrays of calls by rect", ArraysOfCalls, rect},
        {"array of n copies of a rectangle",
         [](Layout& l, int) {
             SymbolDescription& s = *l.MainSymbol();
             Select(s, s.AddRectangle(0, 0, 7, 5, 1));
             UpdateSelection(s);
         },
         nullptr},
        {"ungroup n members", BigGroup, ungroup},
        {"move group of n members", BigGroup, move},
        {"rotate 30 group of n members", BigGroup, rotate30},
        {"uncombine call of n records", CallOfBigSymbol, uncombine},
        {"move holes", [](Layout& l, int n) { PolygonsWithHoles(l, n / 100); }, move},
        {"rotate 30 holes", [](Layout& l, int n) { PolygonsWithHoles(l, n / 100); }, rotate30},
        {"mirror holes", [](Layout& l, int n) { PolygonsWithHoles(l, n / 100); }, mirror},
    };
    for (const bool childrenFirst : {true, false}) {
        const std::string order = childrenFirst ? " (children first)" : " (parents first)";
        static std::vector<std::string> names;   // outlive the cases
        const auto name = [&](const char* what) {
            names.push_back(std::string(what) + order);
            return names.back().c_str();
        };
        names.reserve(16);
        cases.push_back({name("move chain call"), chainFill(childrenFirst), move});
        cases.push_back({name("rotate 30 chain call"), chainFill(childrenFirst), rotate30});
        cases.push_back({name("mirror chain call"), chainFill(childrenFirst), mirror});
        cases.push_back({name("duplicate chain call"), chainFill(childrenFirst), duplicate});
        cases.push_back({name("click chain"), chainFill(childrenFirst), click});
        cases.push_back({name("select chain by rectangle"), chainFill(childrenFirst), rect});
        cases.push_back({name("uncombine chain call"), chainFill(childrenFirst), uncombine});
        cases.push_back({name("copy chain out"), chainFill(childrenFirst), copyOut});
    }
    return cases;
}

}  // namespace

int RunCommandBench(long n, const char* only) {
    bool ok = true;
    for (Case c : Cases()) {
        if (only && std::string(c.name).find(only) == std::string::npos) continue;
        for (const int size : {int(n / 10), int(n)}) {
            if (!c.edit) {
                // Duplicate's array: side by side copies, as many as the size.
                const int side = int(std::sqrt(double(size)));
                c.edit = [side](SymbolDescription& s) {
                    MoveCopiesOfSelection(s, side * side - 1, [side](int step) {
                        return step % side + 1 < side ? std::pair{10, 0} : std::pair{-10 * (side - 1), 10};
                    });
                };
                ok &= RunOne(c, size);
                c.edit = nullptr;
                continue;
            }
            ok &= RunOne(c, size);
        }
    }
    return ok ? 0 : 1;
}
