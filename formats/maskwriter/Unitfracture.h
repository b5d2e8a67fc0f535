#pragma once
// Cuts one polygon into what pattern generators and photoplotters expose: axis-parallel
// rectangles, rotated rectangular flashes and, for Gerber, filled pieces. The distinct X and
// Y values of the outline's vertices cut the plane into cells; cells no slanted edge crosses
// are inside or outside and merge into strips; one rotated flash is laid inside along each
// slanted edge; what the flashes leave of the crossed cells is filled cell by cell.
#include <cstdint>
#include <vector>

struct TransformMatrix;

// Where the pieces go. Points are layout coordinates (nm).
class FractureTarget {
public:
    virtual ~FractureTarget() = default;
    virtual void FractureRectangle(int x1, int y1, int x2, int y2) = 0;
    // Midpoint of the start side, length along the direction, width across it, direction in
    // radians counter-clockwise from +X; the flash lies to the left of its start side's
    // normal, i.e. it spans the start side moved by the width along (−sin, cos).
    virtual void FractureFlash(double x, double y, double length, double width, double angle) = 0;
    // A convex piece of a crossed cell, closed (last point = first); Gerber only.
    virtual void FracturePiece(const std::int32_t* points, int n) { (void)points, (void)n; }
};

// The 32-bit cell word.
namespace FractureCell {
inline constexpr std::uint32_t Inside = 1u << 0;
inline constexpr std::uint32_t Outside = 1u << 1;
inline constexpr int SlantShift = 4;
inline constexpr std::uint32_t SlantMask = 0x3FFu << SlantShift;
inline constexpr std::uint32_t Covered = 1u << 14;
inline constexpr std::uint32_t EdgeDone = 1u << 15;
}  // namespace FractureCell

class Fracture {
public:
    // From a DPPOLY record: consecutive repeats dropped, the outline closed. Any other kind
    // leaves the fracture without an outline.
    Fracture(const std::int32_t* record, int minFlashSize, int overlap);
    // From n points (x, y), treated like a record's points.
    Fracture(const std::int32_t* points, int n, int minFlashSize, int overlap, bool fromPoints);
    ~Fracture();
    Fracture(const Fracture&) = delete;
    Fracture& operator=(const Fracture&) = delete;

    void CutSharpCorners();
    void Transform(const TransformMatrix& m);
    // False (and no outline) when a vertex is missing from its list.
    bool BuildGrid();

    // True when some cell crossed by two or more slanted edges was only approximated.
    bool FractureForEmk(FractureTarget& writer);
    bool FractureForMann(FractureTarget& writer);
    // Crossed cells go out exactly, as pieces; edge flashes as rotated flashes.
    void FractureForGerber(FractureTarget& writer);

    bool IsRectilinear() const;
    int PointCount() const { return int(points_.size() / 2); }
    void GetPoints(std::int32_t* out) const;
    const std::vector<std::int32_t>& Points() const { return points_; }
    // Offsets the outline (negative: inwards) and closes it again; false when nothing is left.
    bool Shrink(int distance);

    // Grid access for tests and the writers' statistics.
    int XCount() const { return int(xs_.size()); }
    int YCount() const { return int(ys_.size()); }
    std::uint32_t CellWord(int column, int row) const {
        return cells_[std::size_t(column) + std::size_t(row) * xs_.size()];
    }
    bool SlantedFlag() const { return slanted_; }

    // Above this many cells the polygon is cut into parts, each fractured on its own grid.
    static constexpr std::size_t MaxCells = std::size_t(1) << 20;

private:
    bool Run(FractureTarget& writer, int mode);
    template <class F>
    void CrossedCells(int x1, int y1, int x2, int y2, int a, int b, F&& cell) const;
    void FlashSlantedEdges();
    void EdgeFlash(int i, double g, double& ox, double& oy);
    void MarkFlashCells(const double* corners);
    void EmitStrips();
    bool FillSlantedCells();
    // The row's edges: those that reach into its band (FillSlantedCells lists them).
    void FillCellPieces(int column, int row, bool exact, const std::vector<int>& rowEdges);
    void FillWedge(double x1, double y1, double x2, double y2, double kx, double ky, int depth);
    bool SegmentCrossesOutline(double x1, double y1, double x2, double y2) const;
    bool Inside(double x, double y) const;
    // Inside for a point whose horizontal line meets only the listed edges.
    bool InsideAmong(const std::vector<int>& edges, double x, double y) const;
    double SignedArea() const;
    int XIndex(int x) const;
    int YIndex(int y) const;
    std::uint32_t& Cell(int column, int row) {
        return cells_[std::size_t(column) + std::size_t(row) * xs_.size()];
    }
    void Clear();
    bool RunInParts(FractureTarget& writer, int mode);

    std::vector<std::int32_t> points_;   // closed: last point equals the first
    int minFlash_;
    int overlap_;
    bool slanted_ = false;
    std::vector<std::int32_t> xs_, ys_;
    std::vector<std::uint32_t> cells_;
    FractureTarget* writer_ = nullptr;
    int mode_ = -1;
};
