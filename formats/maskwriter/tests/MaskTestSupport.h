/*
 * Gives the tests a temporary folder that removes itself, whole-file text access, and a way to
 * compare two sets of polygons by area. LayerOutlines turns a layer into outlines; Compare passes
 * two such sets through Combined, which runs one boolean operation and hands the result to
 * OutlineArea. Areas are in squared coordinate units, so callers judge by ratios.
 */
#pragma once
// Shared helpers of the mask-writer tests: a scratch folder, file text, and areas of a
// layer's flattened shapes through the boolean engine.
#include "boolean/BoolEngine.h"
#include "maskwriter/Layerwalk.h"
#include "core/Unitconvert.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexlay_maskwriter_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string; path_ copies the result before pattern ends.
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The outlines of every shape on the layer, flattened, as polygons.
inline std::vector<BoolOutline> LayerOutlines(const Layout& layout, int layer) {
    std::vector<BoolOutline> out;
    WalkLayerShapes(layout, layer, [&](const std::int32_t* rec, const TransformMatrix& m) {
        std::vector<std::int32_t> words;
        const std::int32_t* poly = rec;
        if (HeaderKind(rec[0]) != DPPOLY) {
            if (!PolygonWordsOf(rec, words)) return;
            poly = words.data();
        }
        // Five words come before the points: the header and four of extent. A length of 11 leaves
        // 6 words, so n is 3.
        const int n = (HeaderLength(poly[0]) - 5) / 2;
        std::vector<std::int32_t> p(poly + 5, poly + 5 + 2 * n);
        TransformPoints(p.data(), n, m);
        BoolOutline o;
        for (int i = 0; i < n; ++i) o.push_back({double(p[2 * i]), double(p[2 * i + 1])});
        out.push_back(o);
    });
    return out;
}

// Sums absolute areas, so the winding direction does not matter but overlapping outlines count
// twice. Combined therefore merges them in the engine first.
inline double OutlineArea(const std::vector<BoolOutline>& outlines) {
    double total = 0;
    for (const BoolOutline& o : outlines) {
        double a = 0;
        for (std::size_t i = 0; i < o.size(); ++i) {
            const BoolPoint& p = o[i];
            const BoolPoint& q = o[(i + 1) % o.size()];
            a += p.x * q.y - p.y * q.x;
        }
        total += std::fabs(a) / 2;
    }
    return total;
}

// Area of the union of A, of A ∩ B and of B − A.
struct Coverage {
    double original = 0, covered = 0, spill = 0;
};

inline double Combined(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b, BoolOperation op) {
    Bool_Engine e;
    for (const BoolOutline& o : a) e.AddPolygon(BoolGroup::A, o);
    for (const BoolOutline& o : b) e.AddPolygon(BoolGroup::B, o);
    e.Do(op);
    return OutlineArea(e.Outlines());
}

inline Coverage Compare(const std::vector<BoolOutline>& original, const std::vector<BoolOutline>& result) {
    Coverage c;
    // Or with an empty B merges overlaps inside A, which gives the other two areas a fair base.
    c.original = Combined(original, {}, BoolOperation::Or);
    c.covered = Combined(original, result, BoolOperation::And);
    c.spill = Combined(original, result, BoolOperation::BMinusA);
    return c;
}
