/*
 * Depth-first walk over a symbol and the symbols it calls, kept on an explicit stack. Each frame
 * holds the next record to visit and the matrix accumulated so far, so a finished call resumes its
 * caller where it stopped.
 */
#include "Layerwalk.h"

#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"

#include <unordered_set>
#include <vector>

bool WalkSymbolShapes(const Layout& layout, const SymbolDescription& top, int layer,
                      const LayerShapeVisit& visit) {
    struct Frame {
        const SymbolDescription* symbol;
        RecordIndex next;
        TransformMatrix m;
    };
    std::vector<Frame> stack;
    // Holds just the symbols between the top and the current frame. A symbol is erased when its
    // frame is popped, so two sibling calls of one symbol are both expanded.
    std::unordered_set<const SymbolDescription*> onPath;
    stack.push_back({&top, top.FirstRecord(), TransformMatrix::Identity()});
    onPath.insert(&top);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == NoRecord) {
            onPath.erase(f.symbol);
            stack.pop_back();
            continue;
        }
        const RecordIndex r = f.next;
        // Advanced before the record is handled, because a call pushes a frame and the caller must
        // later resume after it.
        f.next = f.symbol->NextRecord(r);
        const std::int32_t* rec = f.symbol->RecordWords(r);
        const int kind = HeaderKind(rec[0]);
        if (kind == DPSYMBOL) {
            const SymbolDescription* called = layout.SymbolById(rec[CallIdWord]);
            if (!called || onPath.count(called)) continue;
            const TransformMatrix m = Compose(ReadMatrix(rec + CallMatrixWord), f.m);
            onPath.insert(called);
            stack.push_back({called, called->FirstRecord(), m});   // f is not used past here
            continue;
        }
        if (HeaderLayer(rec[0]) != layer) continue;
        visit(rec, f.m);
    }
    return true;
}

bool WalkLayerShapes(const Layout& layout, int layer, const LayerShapeVisit& visit) {
    const SymbolDescription* main = layout.SymbolById(-1);
    if (!main) return false;
    return WalkSymbolShapes(layout, *main, layer, visit);
}
