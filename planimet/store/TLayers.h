#pragma once
// The 256 layer records of the area calculator; the existing layers are linked in
// ascending order so that bars, dialogs and the drawing walk them without a scan.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// COLORREF layout: red in the low byte, then green and blue.
constexpr std::int32_t LayerRGB(int r, int g, int b) {
    return std::int32_t((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

// What the drawing needs to fill and outline a layer; made whenever colour or style change.
struct LayerBrush {
    std::int32_t colour = 0;
    std::int32_t hatch = -1;   // -1 solid, 0..5 the hatch styles
    bool operator==(const LayerBrush&) const = default;
};
struct LayerPen {
    std::int32_t style = 0;    // 0..4 solid, dash, dot, dash-dot, dash-dot-dot
    int width = 1;
    std::int32_t colour = 0;
    bool operator==(const LayerPen&) const = default;
};

struct LayerRecord {
    std::int32_t next = -1;
    std::int32_t colour = 0;
    std::int32_t hatch = -1;
    std::int32_t penStyle = 0;
    char name[64] = {};
    char shortName[16] = {};
    bool hasDrawingObjects = false;
    LayerBrush brush;
    LayerPen pen;
    std::uint8_t visible = 1;
    std::uint8_t exists = 0;
    std::uint8_t spare = 0;
};

class TLayers {
public:
    explicit TLayers(int capacity = 256);

    LayerRecord* Lock() { return records_.data(); }
    const LayerRecord* Lock() const { return records_.data(); }
    void Unlock() {}

    int GetCount() const { return count_; }
    int First() const { return first_; }
    int Last() const { return last_; }
    int Capacity() const { return capacity_; }
    bool DefaultShortNames() const { return defaultShortNames_; }
    void SetDefaultShortNames(bool flag) { defaultShortNames_ = flag; }

    bool GetLayer(int n, std::string* name, std::int32_t* colour, std::int32_t* hatch,
                  std::int32_t* penStyle) const;
    bool IsVisible(int n) const;
    int IndexAt(int k) const;
    int PositionOf(int n) const;
    int NextFreeIndex() const;
    bool AddLayer(int n, std::string_view name, std::int32_t colour, std::int32_t hatch,
                  std::int32_t penStyle, bool visible);
    void SetLayer(int n, const char* name, std::int32_t colour, std::int32_t hatch,
                  std::int32_t penStyle);
    void SetVisible(int n, bool flag);
    bool RenumberLayer(int oldNumber, int newNumber);

    // The default colour of a layer number (n & 15).
    static std::int32_t DefaultColour(int n);

private:
    bool InRange(int n) const { return n >= 0 && n < capacity_; }
    void Link(int n);
    void Unlink(int n);
    static void SetName(LayerRecord& r, std::string_view name);
    static void MakeDrawingObjects(LayerRecord& r);

    int capacity_;
    int count_ = 0;
    int first_ = -1;
    int last_ = -1;
    bool defaultShortNames_ = true;
    std::vector<LayerRecord> records_;
};
