#pragma once
// The bridge between element records and the boolean polygon engine: elements become
// closed polygons, two groups go through one engine operation, outlines come back.
#include <cstdint>
#include <vector>

#include "ElementRecord.h"

class VEXLayout;
class Bool_Engine;

struct G_Point {
    double x = 0;
    double y = 0;
    bool operator==(const G_Point&) const = default;
};

// Closed implicitly: the last point joins the first.
struct G_Polygon {
    std::vector<G_Point> points;
    int group = 0;
};

using G_PolygonList = std::vector<G_Polygon>;

struct PolygonConversionSettings {
    int circleSegments = 72;
    int ringSegments = 72;
    bool splitLarge = false;
};
PolygonConversionSettings& ConversionSettings();

// The engine's eight values, in the order SetKitParameters writes them.
struct KitParameters {
    double marge = 0.5;
    double grid = 0.1;
    double correctionFactor = 500.0;
    double correctionAber = 1.0;
    double roundFactor = 1.5;
    double accuracy = 0.0001;
    double smoothAber = 10.0;
    double maxLineMerge = 1000.0;
};
void SetKitParameters();
// Gives an engine the values last written by SetKitParameters.
void ApplyKitParameters(Bool_Engine& engine);

enum BooleanOp : int { BoolAnd = 0, BoolOr = 1, BoolExor = 2, BoolAMinusB = 3, BoolBMinusA = 4 };

void ElementToPolygons(const ElementRecord* element, G_PolygonList& list, int group, VEXLayout& layout);
void CalcToPolygons(G_PolygonList& list, VEXLayout& layout);
// Throws Bool_Engine_Error from the engine.
void RunBooleanOp(G_PolygonList& list, int op);
void WritePolygonList(const G_PolygonList& list, VEXLayout& layout, int layer);
void WritePolygonElement(const G_Polygon& polygon, VEXLayout& layout, int layer);
// Area of a polygon element in square micrometres; 0 (with a message) for other types.
double PolygonArea(const ElementRecord* element);

// Area in square micrometres that the outlines cover, each outline counted by its absolute
// shoelace area, summed exactly on the engine's grid of 0.1 layout units.
double OutlinesArea(const G_PolygonList& outlines);

// The area of group 0 inside the group-1 rectangle (the last polygon, as CalcToPolygons
// puts it) in square micrometres, through the engine's AND. Many polygons are united tile by
// tile and each tile's union is cut exactly at the tile's borders, which covers the same region.
double AreaInsideBounds(G_PolygonList& list);
// AreaInsideBounds of what CalcToPolygons would give, straight from the records, when every
// selected element is a rectangle and they are too many for one engine run: a layer of
// millions of rectangles is not held as polygons. False (nothing done) otherwise.
bool SelectedRectanglesArea(VEXLayout& layout, double& area);
// The same for any selection without group references, each outline converted when it is
// read rather than all held at once. False (nothing done) when the selection holds a group
// reference or too few outlines for the tiles.
bool SelectedElementsArea(VEXLayout& layout, double& area);
// About how many points the conversion of the selection gives (group references not counted).
std::size_t SelectedOutlinePoints(VEXLayout& layout);
