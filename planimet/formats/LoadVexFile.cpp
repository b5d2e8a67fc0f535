// The editor's first-generation layout (.VEX) and library (.LIB) files: flat lists of
// rectangles, polygons and wires in a unit the user confirms, little-endian throughout.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "LayoutFileReaders.h"
#include "ReaderContext.h"
#include "ReaderSupport.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/VEXLayout.h"
#include "ui/ReaderFileDialogs.h"
#include "ui/WaitCursor.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t kHeaderBytes = 24;
constexpr unsigned kMaxPairs = 256;

std::int32_t Int32At(const unsigned char* b) {
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                        std::uint32_t(b[3]) << 24);
}

class VexReader {
public:
    VexReader(const ReaderContext& context, std::FILE* file, int unitIndex, bool wiresAsBoxes)
        : context_(context), errors_(context), file_(file), wiresAsBoxes_(wiresAsBoxes),
          m_(unitIndex == 1 ? 10 : unitIndex == 2 ? 1 : 100) {}

    // False after an oversized record.
    bool Read() {
        for (;;) {
            unsigned char head[4];
            if (std::fread(head, 1, 4, file_) != 4) return true;
            const unsigned n = unsigned(head[0]) | unsigned(head[1]) << 8;
            if (n == 0) return true;
            ++record_;
            if (n > kMaxPairs) {
                context_.Error("Object larger than 2*256 double words!");
                return false;
            }
            std::vector<unsigned char> body(std::size_t(n) * 8);
            if (std::fread(body.data(), 1, body.size(), file_) != body.size()) return true;
            std::vector<std::int64_t> pairs(std::size_t(n) * 2);
            for (std::size_t k = 0; k < pairs.size(); ++k) pairs[k] = Int32At(body.data() + 4 * k);
            Record(head[2] & 7, head[3], pairs);
        }
    }

    bool MadeAny() const { return made_; }

private:
    void OutOfRange() { errors_.Error("range", CFormat("Value out of range in record %ld.", record_)); }

    void Record(int kind, int layer, const std::vector<std::int64_t>& pairs) {
        const std::size_t n = pairs.size() / 2;
        VEXLayout& layout = context_.Layout();
        if (kind == 1 && n == 2) {
            std::int32_t c[4];
            for (int k = 0; k < 4; ++k)
                if (!Scaled(double(pairs[std::size_t(k)]), c[k])) return OutOfRange();
            Made(layout.AddRectangle(c[0], c[1], c[2], c[3], layer));
        } else if (kind == 2 && n >= 3) {
            std::vector<std::int32_t> pts(pairs.size());
            for (std::size_t k = 0; k < pairs.size(); ++k)
                if (!Scaled(double(pairs[k]), pts[k])) return OutOfRange();
            Made(layout.AddPolygon(pts.data(), int(n), layer));
        } else if (kind == 4 && n >= 3) {
            Wire(layer, pairs);
        }
    }

    bool Scaled(double v, std::int32_t& out) const { return RoundHalfAwayToInt32(v * m_, out); }

    struct Node {
        double x, y, length, angle;   // start and length scaled; angle in radians
        std::int64_t fileAngle;
    };

    void Wire(int layer, const std::vector<std::int64_t>& p) {
        const std::size_t k = (p.size() / 2 - 1) / 2;
        const double half = double(p[0]) * m_;
        std::vector<Node> nodes(k);
        for (std::size_t i = 0; i < k; ++i) {
            const std::int64_t* q = p.data() + 2 + 4 * i;
            nodes[i] = {double(q[0]) * m_, double(q[1]) * m_, double(q[2]) * m_,
                        double(q[3]) * std::numbers::pi / 1800.0, q[3]};
        }
        VEXLayout& layout = context_.Layout();
        if (wiresAsBoxes_) {
            std::int32_t width;
            if (!RoundHalfAwayToInt32(2 * half, width) || width < 0) return OutOfRange();
            for (const Node& nd : nodes) {
                const double c = std::cos(nd.angle), s = std::sin(nd.angle);
                std::int32_t cx, cy, length;
                if (!RoundHalfAwayToInt32(nd.x + c * nd.length / 2, cx) ||
                    !RoundHalfAwayToInt32(nd.y + s * nd.length / 2, cy) ||
                    !RoundHalfAwayToInt32(nd.length, length) || length < 0) {
                    OutOfRange();
                    continue;
                }
                const std::uint32_t dir = PackDirection(int(RoundHalfAway(c * 10000)), int(RoundHalfAway(s * 10000)));
                Made(layout.AddBox(cx, cy, std::uint32_t(length), std::uint32_t(width), dir, layer));
            }
            return;
        }
        std::vector<double> pts = {nodes[0].x, nodes[0].y};
        for (std::size_t i = 0; i + 1 < k; ++i) {
            const Node& a = nodes[i];
            const Node& b = nodes[i + 1];
            double jx = b.x, jy = b.y;
            if (a.fileAngle != b.fileAngle) {
                const double ax = std::cos(a.angle), ay = std::sin(a.angle);
                const double bx = std::cos(b.angle), by = std::sin(b.angle);
                const double det = ax * by - ay * bx;
                // Opposite directions have no crossing: the later start stands.
                if (std::abs(det) > 1e-12) {
                    const double t = ((b.x - a.x) * by - (b.y - a.y) * bx) / det;
                    jx = a.x + t * ax, jy = a.y + t * ay;
                }
            }
            pts.push_back(jx);
            pts.push_back(jy);
        }
        const Node& last = nodes[k - 1];
        pts.push_back(last.x + std::cos(last.angle) * last.length);
        pts.push_back(last.y + std::sin(last.angle) * last.length);
        std::vector<std::int32_t> out(pts.size());
        std::int32_t halfWidth;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (!RoundHalfAwayToInt32(pts[i], out[i])) return OutOfRange();
        if (!RoundHalfAwayToInt32(half, halfWidth)) return OutOfRange();
        Made(layout.AddWire(out.data(), int(k + 1), halfWidth, layer));
    }

    void Made(const void* rec) { made_ = made_ || rec != nullptr; }

    const ReaderContext& context_;
    OnceErrors errors_;
    std::FILE* file_;
    bool wiresAsBoxes_;
    double m_;
    long record_ = 0;
    bool made_ = false;
};

int ReadVex(VEXLayout& layout, const std::string& path, bool library) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return 0;
    const ReaderContext context(layout, path);
    int unitIndex = 0;
    if (!library) {
        unsigned char head[kHeaderBytes] = {};
        const std::size_t got = std::fread(head, 1, 10, file.get());
        if (got < 2 || head[0] != 'S' || head[1] != 'Q') {
            context.Error(CFormat("The file %s is not a valid VEX file.", path));
            return 0;
        }
        const auto unit = static_cast<signed char>(head[3]);
        if (got >= 4 && head[2] == 2 && unit >= 0 && unit <= 2) unitIndex = unit;
        // A header cut short holds no records: the first record read fails.
        std::fseek(file.get(), long(kHeaderBytes), SEEK_SET);
    }
    int wireFlag = 1;
    VexFileFields fields = VexFileSetup(unitIndex, wireFlag);
    if (!ShowVexFileDialog(fields)) return 0;
    VexFileOk(fields, unitIndex, wireFlag);

    WaitCursor wait;
    VexReader reader(context, file.get(), unitIndex, wireFlag == 1);
    if (!reader.Read()) return 0;
    for (int n = 1; n <= 15; ++n) DefineReaderLayer(context, n, CFormat("Layer %d", n), true);
    // Without elements the layout keeps its default extent rather than an empty box.
    if (!reader.MadeAny())
        context.Warning(CFormat("The file %s holds no elements.", path));
    layout.UpdateExtent();
    return 1;
}

}  // namespace

int LoadVexFile(VEXLayout& layout, const std::string& path) { return ReadVex(layout, path, false); }

int LoadVexLibrary(VEXLayout& layout, const std::string& path) { return ReadVex(layout, path, true); }
