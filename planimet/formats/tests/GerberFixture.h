#pragma once
// Gerber text read into the fixture's store, and the points of the records it made.
#include <utility>

#include "ReaderFixture.h"
#include "formats/LayoutFileReaders.h"
#include "store/ElementRecord.h"

class GerberTest : public ReaderTest {
protected:
    // Reads a file of these blocks; the records made, one by one.
    std::vector<ElementRecord*> Gerber(const std::string& text) {
        EXPECT_EQ(LoadGbrFile(layout, Write("a.gbr", text)), 1);
        std::vector<ElementRecord*> out;
        for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) out.push_back(r);
        return out;
    }
    static std::vector<std::pair<std::int32_t, std::int32_t>> Points(const ElementRecord* r) {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (int k = 0; k < RecordPointCount(r); ++k) {
            std::int32_t x, y;
            RecordPoint(r, k, x, y);
            out.emplace_back(x, y);
        }
        return out;
    }
    static std::int32_t HalfWidth(const ElementRecord* r) { return Int(r[5]); }
    static bool IsPolygon(const ElementRecord* r) {
        return RecordType(r[0]) == Polygon || RecordType(r[0]) == ShortPolygon;
    }
    static bool IsWire(const ElementRecord* r) { return RecordType(r[0]) == Wire || RecordType(r[0]) == ShortWire; }
};
