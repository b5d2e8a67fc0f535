#pragma once
// A figure drawn inverting on a window's picture outside a paint: transparent background,
// R2_NOT, a hollow brush, in the drawing area when rulers are shown. Drawing it twice
// leaves the picture as it was. The surface's settings are put back at the end.
#include "LayoutView.h"
#include "surface/Surface.h"

class InvertingDrawing {
public:
    InvertingDrawing(gdi::Surface& s, const LayoutView& view, const gdi::Pen& pen, int fillMode) : s_(s) {
        pen_ = s.SelectPen(pen);
        brush_ = s.SelectBrush(gdi::Brush::Null());
        rop_ = s.SetROP2(gdi::R2_NOT);
        bkMode_ = s.SetBkMode(gdi::TRANSPARENT);
        fillMode_ = s.SetPolyFillMode(fillMode);
        origin_ = s.SetViewportOrg(0, 0);
        if (view.rulers) {
            s.SetViewportOrg(LayoutView::kRulerSize, LayoutView::kRulerSize);
            s.IntersectClipRect(0, 0, view.drawWidth, view.drawHeight);
        }
        clipped_ = view.rulers;
    }
    ~InvertingDrawing() {
        if (clipped_) s_.ResetClip();
        s_.SetViewportOrg(origin_.x, origin_.y);
        s_.SetPolyFillMode(fillMode_);
        s_.SetBkMode(bkMode_);
        s_.SetROP2(rop_);
        s_.SelectBrush(brush_);
        s_.SelectPen(pen_);
    }
    InvertingDrawing(const InvertingDrawing&) = delete;
    InvertingDrawing& operator=(const InvertingDrawing&) = delete;

private:
    gdi::Surface& s_;
    gdi::Pen pen_;
    gdi::Brush brush_;
    int rop_ = 0, bkMode_ = 0, fillMode_ = 0;
    gdi::Point origin_;
    bool clipped_ = false;
};

