// The editor's Merge of n random rectangles (dense: they overlap, about 90 % covered), with
// the boolean engine's own time for the same rectangles measured in the same run:
//   vexlay_core_bench merge [n]   (default 1000000)
// Reports the engine alone (and the write-back of its result, with the splitting of large
// outlines), the Merge command (feed, delete, write-back), its undo and the pieces written;
// then Delete of the same selection and its undo.
#include "MergeRectangles.h"

#include "boolean/BoolEngine.h"
#include "core/Editobjects.h"
#include "core/Unitboolean.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitselection.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

struct Rect {
    std::int32_t x0, y0, x1, y1;
};

std::vector<Rect> DenseRectangles(long n) {
    const double side = std::sqrt(double(n)) * 316.0;
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> pos(0, side);
    std::uniform_int_distribution<int> len(1, 1000);
    std::vector<Rect> out(static_cast<std::size_t>(n));
    for (Rect& r : out) {
        const auto x = std::int32_t(std::floor(pos(rng))), y = std::int32_t(std::floor(pos(rng)));
        r = {x, y, x + len(rng), y + len(rng)};
    }
    return out;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int RunMergeBench(long n) {
    using Clock = std::chrono::steady_clock;
    const std::vector<Rect> rects = DenseRectangles(n);

    // The engine alone: the same polygons, one OR, the outlines read.
    const auto e0 = Clock::now();
    auto e1 = e0, w1 = e0;
    std::size_t engineOutlines = 0;
    int writtenPieces = 0;
    {
        Bool_Engine engine;
        SetupBoolEngine(engine);
        for (const Rect& r : rects)
            engine.AddPolygon(BoolGroup::A, {{double(r.x0), double(r.y0)}, {double(r.x1), double(r.y0)},
                                             {double(r.x1), double(r.y1)}, {double(r.x0), double(r.y1)}});
        engine.Do(BoolOperation::Or);
        engineOutlines = engine.Outlines().size();
        e1 = Clock::now();
        // The write-back of that result alone, with the splitting of its large outlines.
        Layout scratch;
        writtenPieces = ReadEngineResult(*scratch.MainSymbol(), engine, false);
        w1 = Clock::now();
    }

    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.UndoList().SetRecording(true);
    for (const Rect& r : rects) s.AddRectangle(r.x0, r.y0, r.x1, r.y1, 0);
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) Select(s, r);
    UpdateSelection(s);
    const int before = s.RecordCount();
    s.UndoList().PushStepMark();

    const auto m0 = Clock::now();
    BooleanMerge(s);
    const auto m1 = Clock::now();
    const int pieces = s.RecordCount();
    s.UndoList().UndoStep();
    const auto m2 = Clock::now();

    const int back = s.RecordCount();

    // Delete of the same selection alone, and its undo.
    s.UndoList().PushStepMark();
    const auto d0 = Clock::now();
    DeleteSelection(s);
    const auto d1 = Clock::now();
    s.UndoList().UndoStep();
    const auto d2 = Clock::now();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("merge %ld dense rectangles (MaxPolyNodes %d): engine %.3f s (%zu outlines; written back "
                "and split %.3f s, %d pieces), editor Merge %.3f s (%d pieces), undo %.3f s (%d records back); "
                "delete %.3f s, undo %.3f s; peak RSS %.1f MB\n",
                n, VexMainForm().Settings.MaxPolyNodes, Seconds(e1 - e0), engineOutlines, Seconds(w1 - e1),
                writtenPieces, Seconds(m1 - m0), pieces, Seconds(m2 - m1), back, Seconds(d1 - d0), Seconds(d2 - d1),
                usage.ru_maxrss / 1024.0);
    return back == before && s.RecordCount() == before ? 0 : 1;
}
