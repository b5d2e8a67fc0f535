#pragma once
// Plane geometry of the editor: element shapes as point lists and the questions that
// editing, the boolean front end, the writers and the fracturing ask of them.
// Points are (x, y) pairs of 32-bit world coordinates (1 nm) stored one after the other;
// functions that shorten a list work in place and return the new count.
#include <cstdint>
#include <string>
#include <vector>

struct TransformMatrix;

// A computed coordinate as an integer: halves away from zero, kept inside the int32 range.
std::int32_t RoundCoord(double v);

// Replaces every `from` by `to`; returns the length of the text.
int ReplaceChar(std::string& text, char from, char to);

// Corners of a rotated box: centre, length along the angle (millidegrees), width across it.
void BoxCorners(std::int32_t* out, int cx, int cy, int length, int width, int angle);
// The segment widened to a rectangle; false when its end points coincide.
bool SegmentToRectangle(std::int32_t* out, int x1, int y1, int x2, int y2, std::uint32_t width);
// n points counter-clockwise from angle 0, not closed.
void CirclePoints(std::int32_t* out, int cx, int cy, int radius, int n);
// The outer and the inner circle of a ring joined along angle 0: 2 * (n / 2) points.
void RingPoints(std::int32_t* out, int cx, int cy, int radius, int width, int n);

// The closed outline of an arc-wire record (header, start, centre, stop, width word), with
// room reserved for 16 more points; empty with count 0 when the arc has no outline.
std::vector<std::int32_t> ArcWireToPolygon(int& count, int segments, const std::int32_t* record);
double ArcStartAngle(const std::int32_t* record);
double ArcStopAngle(const std::int32_t* record);

int RemoveDuplicatePoints(std::int32_t* points, int n);
int RemovePolylineDuplicates(std::int32_t* points, int n);

// Moves (x, y) by `distance` further along the direction from (x0, y0) to it.
void ExtendSegmentEnd(int& x, int& y, int x0, int y0, int distance);

void IntersectLines(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2,
                    double dy2, int& x, int& y);
void IntersectSlopeLines(int x1, int y1, double m1, int x2, int y2, double m2, int& x, int& y);
double PointLineDistance(int lx, int ly, double slope, int px, int py);

// Even-odd rule; a point on a left edge counts inside, on a right edge outside.
bool PointInPolygon(int x, int y, const std::int32_t* points, int n);

// Moves every edge of a closed polygon outward by `distance` (inward when negative),
// whatever its orientation; returns the new count.
int OffsetPolygon(std::int32_t* points, int n, int distance);

// Splits x' = a x + c y + tx, y' = b x + d y + ty into scales, a rotation and a translation.
void DecomposeMatrix(double a, double b, double c, double d, double mtx, double mty, double& sx,
                     double& sy, double& angle, double& tx, double& ty);
// The same for the matrix of a call or a text.
void DecomposeMatrix(const TransformMatrix& m, double& sx, double& sy, double& angle, double& tx,
                     double& ty);

// Clips the segment to the rectangle in place; false (points unchanged) when it lies outside.
bool ClipSegment(int& x1, int& y1, int& x2, int& y2, int xmin, int ymin, int xmax, int ymax);
