#pragma once
// One boolean operation of a fresh engine on two groups of outlines.
#include "boolean/BoolEngine.h"

#include <vector>

inline std::vector<BoolOutline> Operate(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b,
                                        BoolOperation op) {
    Bool_Engine engine;
    for (const BoolOutline& o : a) engine.AddPolygon(BoolGroup::A, o);
    for (const BoolOutline& o : b) engine.AddPolygon(BoolGroup::B, o);
    engine.Do(op);
    return engine.Outlines();
}
