#pragma once
// Reads a Gerber photoplotter file (RS-274X with its extended parameters and the older code
// forms mixed in) into a layout, everything on layer 0: flashes become circles, rings,
// rectangles and polygons; strokes wires, rectangles and polygons; regions polygons. A
// step-and-repeat block makes a symbol "SR%d" that the main symbol calls in a grid. Of the
// Gerber options only the end-of-block character and the parameter delimiter count: they
// split the file into blocks.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Layout;
class SymbolDescription;

inline constexpr int GerberRepeatLimit = 100000;   // copies of one step-and-repeat block
inline constexpr int GerberRepeatTotalLimit = 1000000;   // copies of all blocks of one file

class LoadGbrFile {
public:
    LoadGbrFile(Layout& layout, std::string fileName, char endOfBlock = '*', char parDelim = '%');
    // True when the file was read to its end (or to M00 or M02); false without a main symbol
    // or when the file cannot be opened.
    bool Load();

    struct Aperture {
        std::int32_t code = 0;
        char shape = 'C';
        double p[5] = {0, 0, 0, 0, 0};
    };

private:
    struct Axis {
        int integers = 3, decimals = 4;
    };
    void Block(const std::string& b);
    void DefineAperture(const std::string& b, std::size_t i);
    void Format(const std::string& b, std::size_t i);
    void StepAndRepeat(const std::string& b, std::size_t i);
    bool ParseCoordinate(const std::string& b, std::size_t& i, std::int64_t& value);
    bool ParseNumber(const std::string& b, std::size_t& i, std::int64_t& value);
    void ActOnPoint();
    void Stroke(const Aperture& a);
    void Arc();
    void Flash(const Aperture& a);
    void AddRegionPolygon();
    void AddPolygon(std::vector<std::int32_t>& points);
    const Aperture* FindAperture(std::int32_t code) const;
    bool ToNm(double fileUnits, int decimals, std::int32_t& out);
    bool SizeNm(double size, double factor, std::int32_t& out);
    double UnitNm() const { return inches_ ? 25.4 : 1.0; }
    void Error(const std::string& text);
    SymbolDescription& Target();

    Layout& layout_;
    std::string fileName_;
    char endOfBlock_, parDelim_;
    SymbolDescription* main_ = nullptr;
    SymbolDescription* repeat_ = nullptr;
    bool repeatCurrent_ = false;
    int repeatCount_ = 0;
    std::int64_t repeatCopies_ = 0;
    std::unordered_map<std::int32_t, Aperture> apertures_;
    std::vector<std::int32_t> region_;
    int errorCount_ = 0;
    bool ended_ = false;

    Axis x_, y_;
    bool leadingOmitted_ = true;
    bool incremental_ = false;
    bool inches_ = true;
    int interpolation_ = 0;
    bool multiQuadrant_ = false;
    bool regionMode_ = false;
    int operation_ = 0;
    std::int32_t aperture_ = -1;
    std::int64_t cx_ = 0, cy_ = 0, px_ = 0, py_ = 0;
    std::int64_t i_ = 0, j_ = 0;
    bool hadPoint_ = false;
    bool pointBad_ = false;
};
