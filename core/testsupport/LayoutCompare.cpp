/*
 * Reports how two layouts differ, as lines of text that a test can print. LayoutDifferences pairs
 * the symbols and hands each pair to Comparison, which has Gatherer sort both sides' records into
 * shapes, calls and texts. Shapes of one layer and kind are loaded into a boolean engine as two
 * groups, and the area left after subtracting each from the other decides whether they match.
 * Calls and texts are compared position by position instead. The lines all go into one vector, and
 * an empty vector means the layouts match.
 */
#include "LayoutCompare.h"

#include "common/NumberText.h"
#include "common/TransformMatrix.h"
#include "common/tests/RecordPrint.h"
#include "core/Unitboolean.h"

#include <array>
#include <cmath>
#include <map>
#include <unordered_set>
#include <utility>

namespace {

// Side 0 is expected and side 1 is actual in every two-element array of this file.
const char* const SideName[2] = {"expected", "actual"};

// A record and the matrix that places it in the symbol compared.
struct Placed {
    // Pointer and index, not a copy of the words, so the layout must stay unchanged while the
    // Contents exists.
    const SymbolDescription* symbol;
    RecordIndex r;
    TransformMatrix m;
};

struct CallItem {
    std::string called;   // "id N" for a symbol the layout does not hold
    TransformMatrix m;
};

struct TextItem {
    int layer;
    std::int32_t x, y, height;
    TransformMatrix m;
    std::string characters;
};

// What one side holds: shapes by layer and kind (kind 0 for all kinds), calls and texts in
// buffer order.
struct Contents {
    // The map's order, by layer and then by kind, is also the order in which area differences are
    // reported.
    std::map<std::pair<int, int>, std::vector<Placed>> shapes;
    std::vector<CallItem> calls;
    std::vector<TextItem> texts;
};

// Translations are compared exactly, and the tolerance covers the linear part only. A NaN in the
// linear part makes the matrices differ, because no comparison with NaN holds.
bool SameMatrix(const TransformMatrix& p, const TransformMatrix& q, double tolerance) {
    return std::fabs(p.a - q.a) <= tolerance && std::fabs(p.b - q.b) <= tolerance &&
           std::fabs(p.c - q.c) <= tolerance && std::fabs(p.d - q.d) <= tolerance && p.tx == q.tx &&
           p.ty == q.ty;
}

class Gatherer {
public:
    Gatherer(const LayoutCompareOptions& options, Contents& out) : options_(options), out_(out) {}

    // Takes the symbol's own records with an identity placement, so its calls stay calls and land
    // in Contents::calls.
    void Symbol(const SymbolDescription& s) {
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) Take(s, r, {});
    }

    // Every record of the symbol and of what it calls, each call expanded where it stands,
    // with a stack of its own; a call back into a symbol on the path (a cycle in file data)
    // is not expanded.
    void Flattened(const SymbolDescription& top) {
        // One symbol being walked: the record to take next, and the matrix that places the symbol
        // in the top one.
        struct Frame {
            const SymbolDescription* s;
            RecordIndex next;
            TransformMatrix m;
        };
        std::vector<Frame> stack{{&top, top.FirstRecord(), {}}};
        // The symbols now on the stack. A symbol leaves the set when its frame is popped, so two
        // calls of one cell side by side are both expanded, and only a call back into an
        // unfinished symbol is skipped.
        std::unordered_set<const SymbolDescription*> open{&top};
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == NoRecord) {
                open.erase(f.s);
                stack.pop_back();
                continue;
            }
            // Symbol, record and matrix are copied out of the frame because the push_back below
            // may reallocate the stack and leave f dangling.
            const SymbolDescription& s = *f.s;
            const RecordIndex r = f.next;
            const TransformMatrix m = f.m;
            // Advanced before the record is handled, so that the walk resumes after the call once
            // the called symbol's frame is popped.
            f.next = s.NextRecord(r);
            if (HeaderKind(s.Header(r)) != DPSYMBOL) {
                Take(s, r, m);
                continue;
            }
            const std::int32_t* w = s.RecordWords(r);
            // A call of an id the layout does not hold adds nothing here. Calls never reach Take
            // in this walk, so the list of calls stays empty on a flattened side.
            const SymbolDescription* called = s.Owner().SymbolById(w[CallIdWord]);
            if (called && open.insert(called).second)
                stack.push_back({called, called->FirstRecord(), Compose(ReadMatrix(w + CallMatrixWord), m)});
        }
    }

private:
    // Sorts one record into the Contents, placed by m. Kinds that fit no branch are dropped, as
    // are texts when the option is off.
    void Take(const SymbolDescription& s, RecordIndex r, const TransformMatrix& m) {
        const std::int32_t* w = s.RecordWords(r);
        const int kind = HeaderKind(w[0]);
        // Relies on the shape kinds being numbered without a gap from DPRECT to DPARCWIRE.
        // KindLabel indexes its table with the same numbers.
        if (kind >= DPRECT && kind <= DPARCWIRE) {
            out_.shapes[{HeaderLayer(w[0]), options_.ignoreKinds ? 0 : kind}].push_back({&s, r, m});
        } else if (kind == DPSYMBOL) {
            const SymbolDescription* called = s.Owner().SymbolById(w[CallIdWord]);
            // Named by symbol rather than by id, so two layouts may number the same symbols
            // differently and still match.
            out_.calls.push_back({called ? called->Name() : CFormat("id %d", w[CallIdWord]),
                                  Compose(ReadMatrix(w + CallMatrixWord), m)});
        } else if (kind == DPTEXT && options_.texts) {
            // A copy is transformed, which leaves the record's own words as they are.
            std::int32_t place[2] = {w[1], w[2]};
            TransformPoints(place, 1, m);
            std::string storage;
            // The height is taken as stored. Any scaling by the enclosing calls shows in the
            // composed matrix instead.
            out_.texts.push_back({HeaderLayer(w[0]), place[0], place[1], w[4],
                                  Compose(ReadMatrix(w + TextMatrixWord), m),
                                  std::string(TextCharacters(w, storage))});
        }
    }

    const LayoutCompareOptions& options_;
    Contents& out_;
};

Contents Gather(const SymbolDescription& s, const LayoutCompareOptions& options) {
    Contents c;
    Gatherer g(options, c);
    if (options.flatten) g.Flattened(s);
    else g.Symbol(s);
    return c;
}

// The engine's outlines keep holes joined by seams: each one's shoelace area is what it covers.
double CoveredArea(const std::vector<BoolOutline>& outlines) {
    long double total = 0;
    for (const BoolOutline& o : outlines) {
        long double twice = 0;
        // j starts at the last point, so the closing edge is counted too. An empty outline makes
        // size() - 1 wrap around, but then the loop body never runs and j is not used.
        for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
            twice += static_cast<long double>(o[j].x) * o[i].y - static_cast<long double>(o[i].x) * o[j].y;
        // The sign depends on the outline's direction, so it is dropped for each outline before
        // adding; otherwise outlines of opposite direction would cancel. The strip (0,50) (100,50)
        // (100,51) (0,51) gives twice = 200 and so an area of 100.
        total += std::fabs(twice) / 2;
    }
    return double(total);
}

// The index is the kind's number, with 0 for the key that ignoreKinds uses. A new shape kind needs
// its name at the matching place.
const char* KindLabel(int kind) {
    static const char* const names[] = {"all kinds", "RECT",   "BOX",  "POLY",
                                        "WIRE",      "CIRCLE", "RING", "ARCWIRE"};
    return names[kind];
}

// Compares one pair of symbols at a time and appends to the caller's vector. It keeps references
// to the options and the vector, so both must outlive it.
class Comparison {
public:
    Comparison(const LayoutCompareOptions& options, std::vector<std::string>& out)
        : options_(options), out_(out) {}

    void Symbols(const std::string& label, const SymbolDescription& e, const SymbolDescription& a) {
        label_ = label;
        // Both sides stay alive to the end of the function, which Shapes needs because it keeps
        // pointers into the two maps.
        const Contents c[2] = {Gather(e, options_), Gather(a, options_)};
        Shapes(c[0].shapes, c[1].shapes);
        Calls(c[0].calls, c[1].calls);
        Texts(c[0].texts, c[1].texts);
    }

private:
    using ShapeMap = std::map<std::pair<int, int>, std::vector<Placed>>;

    void Shapes(const ShapeMap& e, const ShapeMap& a) {
        // The union of both sides' keys. A new entry starts with two null pointers, so a layer and
        // kind found on one side only keeps null for the other.
        std::map<std::pair<int, int>, std::array<const std::vector<Placed>*, 2>> keys;   // expected, actual
        for (const auto& [key, placed] : e) keys[key][0] = &placed;
        for (const auto& [key, placed] : a) keys[key][1] = &placed;
        for (const auto& [key, sides] : keys) {
            try {
                // A new engine for each key, so no shape of another layer or kind takes part.
                Bool_Engine engine;
                SetupBoolEngine(engine);
                for (int side = 0; side < 2; ++side)
                    if (sides[side])
                        for (const Placed& p : *sides[side])
                            AddRecordToEngine(*p.symbol, p.r, p.m, engine,
                                              side ? BoolGroup::B : BoolGroup::A);
                // Both differences are needed: if actual covers all of expected and more, A minus
                // B is empty and only B minus A shows the surplus. The second Do works on the
                // shapes loaded once above.
                engine.Do(BoolOperation::AMinusB);
                const double onlyExpected = CoveredArea(engine.Outlines());
                engine.Do(BoolOperation::BMinusA);
                const double onlyActual = CoveredArea(engine.Outlines());
                // The limit is inclusive and holds for each direction alone; the two areas are not
                // added.
                if (onlyExpected <= options_.areaTolerance && onlyActual <= options_.areaTolerance) continue;
                // The counts only help the reader of the message. One polygon against two halves
                // of it is 1 against 2 records and still no difference.
                const auto count = [&in = sides](int side) {
                    return in[side] ? in[side]->size() : std::size_t(0);
                };
                Say(CFormat(
                    "layer %d %s: area %.10g only in expected, %.10g only in actual (%zu and %zu records)",
                    key.first, KindLabel(key.second), onlyExpected, onlyActual, count(0), count(1)));
            } catch (const Bool_Engine_Error& error) {
                // An engine failure becomes a difference of its own, so the test fails with a
                // message and the remaining layers are still compared.
                Say(CFormat("layer %d %s: the boolean engine failed: %s", key.first, KindLabel(key.second),
                            error.what()));
            }
        }
    }

    // After a difference in number the common front part is still compared. One call inserted
    // early therefore shifts the later ones, and each that no longer matches its position gives a
    // line.
    void Calls(const std::vector<CallItem>& e, const std::vector<CallItem>& a) {
        if (e.size() != a.size()) Say(CFormat("%zu calls in expected, %zu in actual", e.size(), a.size()));
        for (std::size_t i = 0; i < std::min(e.size(), a.size()); ++i)
            if (e[i].called != a[i].called || !SameMatrix(e[i].m, a[i].m, options_.matrixTolerance))
                Say(CFormat("call %zu: \"%s\" %s in expected, \"%s\" %s in actual", i, e[i].called,
                            MatrixText(e[i].m), a[i].called, MatrixText(a[i].m)));
    }

    static std::string TextLine(const TextItem& t) {
        return CFormat("\"%s\" L%d (%d,%d) h%d %s", t.characters, t.layer, t.x, t.y, t.height,
                       MatrixText(t.m));
    }

    // Works like Calls, by position. Fonts are not held in TextItem, so a different font alone is
    // no difference.
    void Texts(const std::vector<TextItem>& e, const std::vector<TextItem>& a) {
        if (e.size() != a.size()) Say(CFormat("%zu texts in expected, %zu in actual", e.size(), a.size()));
        for (std::size_t i = 0; i < std::min(e.size(), a.size()); ++i) {
            const TextItem &p = e[i], &q = a[i];
            const bool same = p.characters == q.characters && p.layer == q.layer && p.x == q.x &&
                              p.y == q.y && p.height == q.height &&
                              SameMatrix(p.m, q.m, options_.matrixTolerance);
            if (!same) Say(CFormat("text %zu: %s in expected, %s in actual", i, TextLine(p), TextLine(q)));
        }
    }

    void Say(const std::string& what) { out_.push_back(label_ + ": " + what); }

    const LayoutCompareOptions& options_;
    std::vector<std::string>& out_;
    std::string label_;
};

}   // namespace

std::vector<std::string> LayoutDifferences(const Layout& expected, const Layout& actual,
                                           const LayoutCompareOptions& options) {
    std::vector<std::string> out;
    const SymbolDescription* mains[2] = {expected.MainSymbol(), actual.MainSymbol()};
    for (int side = 0; side < 2; ++side)
        if (!mains[side]) out.push_back(CFormat("no main symbol in %s", SideName[side]));
    // Both sides are checked before returning, so two missing main symbols give two lines.
    if (!mains[0] || !mains[1]) return out;

    Comparison compare(options, out);
    compare.Symbols("main symbol", *mains[0], *mains[1]);
    // With every call expanded, the main symbols already contain what they call, so the other
    // symbols are not compared by themselves.
    if (options.flatten) return out;

    const Layout* layouts[2] = {&expected, &actual};
    // The first pass compares the pairs and reports what only expected has. The second only looks
    // for symbols missing from expected, so no pair is reported twice.
    for (int side = 0; side < 2; ++side) {
        const Layout& other = *layouts[1 - side];
        for (const auto& s : layouts[side]->Symbols()) {
            if (s.get() == mains[side]) continue;
            const SymbolDescription* twin = other.SymbolByName(s->Name());
            // The other side's main symbol does not count as a twin, because it is already paired
            // with this side's main symbol.
            if (!twin || twin == other.MainSymbol())
                out.push_back(CFormat("symbol \"%s\" only in %s", s->Name(), SideName[side]));
            else if (side == 0) compare.Symbols(CFormat("symbol \"%s\"", s->Name()), *s, *twin);
        }
    }
    return out;
}

::testing::AssertionResult SameShapes(const Layout& expected, const Layout& actual,
                                      const LayoutCompareOptions& options) {
    const std::vector<std::string> differences = LayoutDifferences(expected, actual, options);
    if (differences.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (const std::string& d : differences) result << "\n  " << d;
    return result;
}
