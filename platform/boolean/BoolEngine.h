#pragma once
// The boolean polygon engine: two groups of polygons in, one operation, outlines out.
//
// Contract the front ends rely on:
// - The polygons of one group act as their union, whatever the direction of their points:
//   overlaps inside a group never cancel, and a ring whose hole is joined by a seam keeps
//   the hole open.
// - Each result outline is one closed point list (the first point is not repeated) with
//   every hole joined into its enclosing outline by a seam; outer boundaries run counter-
//   clockwise, holes clockwise. An even-odd fill of one outline is the area it covers and
//   its absolute shoelace area is that area.
// - An engine on which no operation ran gives back the polygons as they were added.
// - Failures are thrown as Bool_Engine_Error.
// Points are snapped to a grid of grid / dgrid world units (1 nm with the editor's
// parameters) before an operation, halves upward, so results are exact multiples of that
// step. A front end that states its grid as a step s in world units sets grid 1 and
// dgrid 1 / s (a step of 0.1 units: grid 1, dgrid 10).
// Where edges cross between grid points (slanted input), the result is snap-rounded: each
// crossing goes to its nearest grid point and every edge runs through the grid points whose
// unit squares it passes among those, so that no two edges of a result cross and no point
// moves by more than a step; what lies narrower than that between two such edges can go.
// Input along the axes, and slanted input where nothing crosses, comes out exact.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class Bool_Engine_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BoolGroup { A = 0, B = 1 };
enum class BoolOperation { Or, And, Exor, AMinusB, BMinusA };

struct BoolPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const BoolPoint&, const BoolPoint&) = default;
};
using BoolOutline = std::vector<BoolPoint>;

class Bool_Engine {
public:
    Bool_Engine();
    Bool_Engine(const Bool_Engine&) = delete;
    Bool_Engine& operator=(const Bool_Engine&) = delete;

    // The eight parameters. Only the grid (grid / dgrid world units per step) changes what
    // the engine does: on an exact integer grid two distinct coordinates never come closer
    // than one step, and the correction, smoothing and line-merge passes the others steer
    // are not offered. The rest are kept so that a front end can set and read them.
    void SetMarge(double v) { m_marge = v; }
    void SetGrid(long v);
    void SetDGrid(double v);
    void SetCorrectionFactor(double v) { m_correctionFactor = v; }
    void SetCorrectionAber(double v) { m_correctionAber = v; }
    void SetSmoothAber(double v) { m_smoothAber = v; }
    void SetMaxlinemerge(double v) { m_maxLineMerge = v; }
    void SetRoundfactor(double v) { m_roundFactor = v; }
    double GetMarge() const { return m_marge; }
    long GetGrid() const { return m_grid; }
    double GetDGrid() const { return m_dgrid; }
    double GetCorrectionFactor() const { return m_correctionFactor; }
    double GetCorrectionAber() const { return m_correctionAber; }
    double GetSmoothAber() const { return m_smoothAber; }
    double GetMaxlinemerge() const { return m_maxLineMerge; }
    double GetRoundfactor() const { return m_roundFactor; }
    // World units per grid step.
    double GridStep() const { return double(m_grid) / m_dgrid; }

    // Adding: false while another polygon is open (StartPolygonAdd) or none is open
    // (AddPoint, EndPolygonAdd). A polygon of fewer than three points covers nothing and is
    // dropped when it ends.
    bool StartPolygonAdd(BoolGroup group);
    bool AddPoint(double x, double y);
    bool EndPolygonAdd();
    // Whole polygon at once; same rules as the three calls above.
    void AddPolygon(BoolGroup group, const BoolOutline& points);

    // Runs one operation on everything added so far; the result replaces any earlier one.
    // Throws Bool_Engine_Error (coordinates off the grid's range, not finite, or a failure
    // of the clipping library).
    void Do(BoolOperation operation);
    bool OperationRan() const { return m_ran; }

    // Reading, one polygon at a time: StartPolygonGet is false when no polygon is left;
    // PolygonHasMorePoints moves to the next point of the current polygon and is false after
    // its last; GetPolygonXPoint / GetPolygonYPoint read that point; EndPolygonGet moves on
    // to the next polygon.
    bool StartPolygonGet();
    bool PolygonHasMorePoints();
    double GetPolygonXPoint() const;
    double GetPolygonYPoint() const;
    void EndPolygonGet();

    // The result outlines at once (the added polygons when no operation ran).
    const std::vector<BoolOutline>& Outlines() const;

private:
    void Finish(std::vector<BoolOutline> result);

    double m_marge = 0.1;
    long m_grid = 100;
    double m_dgrid = 100.0;
    double m_correctionFactor = 500.0;
    double m_correctionAber = 1.0;
    double m_smoothAber = 10.0;
    double m_maxLineMerge = 1000.0;
    double m_roundFactor = 1.5;

    std::vector<BoolOutline> m_added;
    std::vector<BoolGroup> m_groups;
    bool m_open = false;
    BoolGroup m_currentGroup = BoolGroup::A;
    BoolOutline m_current;
    bool m_ran = false;
    std::vector<BoolOutline> m_result;
    std::size_t m_getPolygon = 0;
    std::size_t m_nextPoint = 0;
    bool m_getStarted = false;
    bool m_pointValid = false;
    BoolPoint m_point;
};

// Test hook: while one exists, Do() throws Bool_Engine_Error for the calls the predicate
// picks, counted from 0 over all engines since the hook was made. Not for nesting.
class BoolEngineFailureInjection {
public:
    explicit BoolEngineFailureInjection(std::function<bool(int call)> failWhen);
    ~BoolEngineFailureInjection();
    BoolEngineFailureInjection(const BoolEngineFailureInjection&) = delete;
    BoolEngineFailureInjection& operator=(const BoolEngineFailureInjection&) = delete;
    int Calls() const { return m_calls; }

    static bool ShouldFail();  // counts the call; used by Do()

private:
    std::function<bool(int)> m_failWhen;
    int m_calls = 0;
};
