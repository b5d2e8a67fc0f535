/*
 * Reads the calculator's settings and layer table from an ini file and writes them back under the
 * same keys. The two file functions wrap the two that work on an IniFile already in memory;
 * loading parses numbers leniently and holds them to ranges, and saving formats the fields again.
 * Plain [Settings] values go through one shared table of field addresses, while layers, bars,
 * apertures and recent files have code of their own. Layers are stored by position and not by
 * layer number, so positions must run from 1 without a gap or loading stops early.
 */
#include "CalculatorSettings.h"

#include "common/NumberText.h"
#include "profile/IniFile.h"
#include "store/TLayers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr const char* kSettings = "Settings";

// Leading blanks, a sign, digits up to the first other character; no digits gives 0.
long long DecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Stopping here keeps v * 10 from overflowing on a long run of digits. The largest limit
        // used with this parser is 2000000000, so a caller's clamp still lands on its end value.
        if (v > (1LL << 40)) break;   // far beyond every range below
    }
    return negative ? -v : v;
}

// The text after the n-th comma, or empty.
std::string_view AfterComma(std::string_view text, int n) {
    // For "4,44,282" and n = 1 the result is "44,282": later commas stay in, and DecimalValue
    // stops at the first of them.
    for (int k = 0; k < n; ++k) {
        const std::size_t c = text.find(',');
        if (c == std::string_view::npos) return {};
        text = text.substr(c + 1);
    }
    return text;
}

// Each part is wrapped into 0..255 rather than clamped: 300 becomes 44 and -1 becomes 255. The
// second modulo is needed because % gives a negative result for a negative number. A part that is
// not there reads as 0.
std::int32_t ColourValue(std::string_view text) {
    const auto part = [&](int n) { return int(((DecimalValue(AfterComma(text, n)) % 256) + 256) % 256); };
    return LayerRGB(part(0), part(1), part(2));
}

// Writes the low byte first, in the order ColourValue reads the parts: 0x00FFFF becomes
// "255,255,0".
std::string ColourText(std::int32_t c) {
    char b[40];
    std::snprintf(b, sizeof b, "%d,%d,%d", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return b;
}

// A leading minus gives -1 whatever follows it, so "-7" and a bare "-" read the same. Numbers
// above 5 become 5; callers that allow less clamp again.
int StyleValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '-') return -1;
    return int(std::clamp<long long>(DecimalValue(text), -1, 5));
}

long long Clamp(long long v, long long lo, long long hi) { return std::clamp(v, lo, hi); }

// One [Settings] key: its absent text and its range; a present but empty value keeps the
// built-in value the field holds.
struct ScalarKey {
    const char* key;
    const char* absent;
    // Each row sets exactly one of these three pointers, and that choice decides how the text is
    // converted. The range is applied to the two number kinds and not to a flag.
    bool* flag;
    long* number;
    int* small;
    long long lo, hi;
};

// Loading and saving both walk this table, so a key added here is handled in both directions. The
// rows point into s and must not be used after it is gone.
std::vector<ScalarKey> ScalarKeys(CalculatorSettings& s) {
    // Small enough for a 32-bit long, so the casts after clamping do not lose digits.
    constexpr long long kCoord = 2000000000LL;
    return {
        {"SingleLayer", "0", &s.singleLayer, nullptr, nullptr, 0, 1},
        {"SnapToGrid", "1", &s.snapToGrid, nullptr, nullptr, 0, 1},
        {"SnapOrto", "1", &s.snapOrto, nullptr, nullptr, 0, 1},
        {"ShowGrid", "1", &s.showGrid, nullptr, nullptr, 0, 1},
        {"GridSize", "100", nullptr, &s.gridSize, nullptr, 1, 10000000},
        {"KeepAspect", "1", &s.keepAspect, nullptr, nullptr, 0, 1},
        {"ScaleWireThickness", "1", &s.scaleWireThickness, nullptr, nullptr, 0, 1},
        {"SplitLargePolygons", "1", &s.splitLargePolygons, nullptr, nullptr, 0, 1},
        {"ShowRulers", "1", &s.showRulers, nullptr, nullptr, 0, 1},
        {"Fill", "1", &s.fill, nullptr, nullptr, 0, 1},
        {"ShowInteriors", "1", &s.showInteriors, nullptr, nullptr, 0, 1},
        {"ShowBorders", "1", &s.showBorders, nullptr, nullptr, 0, 1},
        {"Levels", "30", nullptr, nullptr, &s.levels, 0, 30},
        {"BackgroundBlack", "0", &s.backgroundBlack, nullptr, nullptr, 0, 1},
        {"WireDrawMode", "72", nullptr, nullptr, &s.wireDrawMode, -100000, 100000},
        {"ShowCoordinates", "0", &s.showCoordinates, nullptr, nullptr, 0, 1},
        {"ArcSegments", "72", nullptr, nullptr, &s.arcSegments, -100000, 100000},
        {"WireThickness", "1000", nullptr, &s.wireThickness, nullptr, -kCoord, kCoord},
        {"TextHeight", "20000", nullptr, &s.textHeight, nullptr, -kCoord, kCoord},
        {"MaskDimensions", "2", nullptr, &s.maskDimensions, nullptr, -kCoord, kCoord},
        {"MaskWidth", "100000", nullptr, &s.maskWidth, nullptr, -kCoord, kCoord},
        {"MaskHeight", "100000", nullptr, &s.maskHeight, nullptr, -kCoord, kCoord},
        {"UseDimensions", "0", &s.useDimensions, nullptr, nullptr, 0, 1},
        {"ShowDimensions", "0", &s.showDimensions, nullptr, nullptr, 0, 1},
        {"AllNodesInRectangle", "0", &s.allNodesInRectangle, nullptr, nullptr, 0, 1},
        {"DisableForAll", "1", &s.disableForAll, nullptr, nullptr, 0, 1},
        {"SelectForAll", "1", &s.selectForAll, nullptr, nullptr, 0, 1},
        {"SplashWindow", "1", &s.splashWindow, nullptr, nullptr, 0, 1},
        {"NumCircelToPolygon", "72", nullptr, &s.numCircelToPolygon, nullptr, 5, 360},
        {"NumRingToWire", "72", nullptr, &s.numRingToWire, nullptr, 5, 360},
        {"WriteRingAsWire", "0", &s.writeRingAsWire, nullptr, nullptr, 0, 1},
        {"RemoveUnusedSymbols", "0", &s.removeUnusedSymbols, nullptr, nullptr, 0, 1},
        {"RememberLayerNames", "1", &s.rememberLayerNames, nullptr, nullptr, 0, 1},
    };
}

// A missing key is parsed from its absent text, which replaces what the field held. For GridSize,
// no key gives 100, while "0" and "abc" both parse as 0 and are raised to 1.
void ReadScalar(const IniFile& ini, const char* section, const ScalarKey& k) {
    const std::string text = ini.Read(section, k.key).value_or(k.absent);
    if (text.empty()) return;
    const long long v = DecimalValue(text);
    if (k.flag) *k.flag = v != 0;
    if (k.number) *k.number = long(Clamp(v, k.lo, k.hi));
    if (k.small) *k.small = int(Clamp(v, k.lo, k.hi));
}

// Relies on the row having a number or small pointer when it has no flag; a row with none of them
// would dereference null.
std::string ScalarText(const ScalarKey& k) {
    if (k.flag) return *k.flag ? "1" : "0";
    return std::to_string(k.number ? *k.number : *k.small);
}

std::string LayerKey(int n) { return "Layer" + std::to_string(n); }

// A counted per-layer value: absent, empty or starting with 'x' does not count.
std::optional<std::string> Counted(const IniFile& ini, const char* section, int n) {
    auto v = ini.Read(section, LayerKey(n));
    if (!v || v->empty() || (*v)[0] == 'x') return std::nullopt;
    return v;
}

// Coordinates of a window or bar kept on a plausible screen.
int ScreenCoord(std::string_view text) { return int(Clamp(DecimalValue(text), -32768, 32767)); }

// A coordinate that is missing from the text reads as 0.
std::array<int, 4> ReadRect(std::string_view text) {
    return {ScreenCoord(AfterComma(text, 0)), ScreenCoord(AfterComma(text, 1)),
            ScreenCoord(AfterComma(text, 2)), ScreenCoord(AfterComma(text, 3))};
}

// The text is four coordinates and a side word: "4,44,282,76,Top" gives left 4, top 44, right 282,
// bottom 76 and side 1. An empty value gives a rectangle of zeros, and a word that matches no side
// leaves bar.side as it was.
void ReadBar(const IniFile& ini, const char* key, const char* absent, BarPlacement& bar) {
    const std::string text = ini.Read("ToolBarLocations", key).value_or(absent);
    const auto r = ReadRect(text);
    bar.left = r[0], bar.top = r[1], bar.right = r[2], bar.bottom = r[3];
    const std::string word(AfterComma(text, 4));
    // Four letters are enough to tell the longer words apart, so anything after them is ignored;
    // "Top" is shorter and is compared whole.
    const std::string head = word.substr(0, 4);
    if (head == "Left") bar.side = 3;
    else if (head == "Righ") bar.side = 4;
    else if (word == "Top") bar.side = 1;
    else if (head == "Bott") bar.side = 2;
    else if (head == "Floa") bar.side = 0;
}

// The order of the words must match the side numbers ReadBar assigns, or a bar would come back on
// another side. Numbers outside 0..4 take the nearest end.
const char* SideWord(int side) {
    static const char* words[] = {"Floating", "Top", "Bottom", "Left", "Right"};
    return words[std::clamp(side, 0, 4)];
}

// A hidden bar is written as the caller's fixed text, not with its own rectangle. The last word of
// that text is no side for ReadBar, so loading it leaves the side alone.
std::string BarText(const BarPlacement& b, bool visible, const char* hidden) {
    if (!visible) return hidden;
    char t[96];
    std::snprintf(t, sizeof t, "%d,%d,%d,%d,%s", b.left, b.top, b.right, b.bottom, SideWord(b.side));
    return t;
}

// This and the three readers below follow the rule of ReadScalar: a missing key takes the absent
// text, and a key that is present but empty leaves the field untouched.
void ReadLong(const IniFile& ini, const char* section, const char* key, const char* absent, long& out,
              long long lo, long long hi) {
    const std::string t = ini.Read(section, key).value_or(absent);
    if (!t.empty()) out = long(Clamp(DecimalValue(t), lo, hi));
}
void ReadFlag(const IniFile& ini, const char* section, const char* key, const char* absent, bool& out) {
    const std::string t = ini.Read(section, key).value_or(absent);
    if (!t.empty()) out = DecimalValue(t) != 0;
}
void ReadChar(const IniFile& ini, const char* section, const char* key, const char* absent, char& out) {
    const std::string t = ini.Read(section, key).value_or(absent);
    if (!t.empty()) out = t[0];
}
// Only the first letter counts and it must be a capital: "MM" selects millimetres, and other
// non-empty text selects inches.
void ReadUnits(const IniFile& ini, const char* section, bool& millimetres) {
    const std::string t = ini.Read(section, "Units").value_or("IN");
    if (!t.empty()) millimetres = t[0] == 'M';
}

}  // namespace

CalculatorSettings::CalculatorSettings() {
    // These fill the codes D10 to D17, four square and then four round; in each the size is 2540
    // times the mils, as in 4 * 2540 = 10160. Entries from the file later override them one by
    // one.
    const GerberAperture builtIn[8] = {{10160, 4, true}, {20320, 8, true}, {40640, 16, true}, {99060, 39, true},
                                       {10160, 4, false}, {20320, 8, false}, {40640, 16, false}, {99060, 39, false}};
    for (int k = 0; k < 8; ++k) apertures[std::size_t(k)] = builtIn[k];
}

std::string CalculatorSettingsPath() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::path(UserConfigFolder()) / "Tolvan" / "Planimet" / "Planimet.ini";
    // Normalising works on the text alone and does not need the file to exist. If no absolute path
    // can be made, the path as first built is used.
    const auto absolute = std::filesystem::absolute(p, ec);
    return (ec ? p : absolute).lexically_normal().string();
}

// The layer table is not emptied first: layers found in the file are added to what it already
// holds.
void LoadCalculatorSettings(const IniFile& ini, CalculatorSettings& s, TLayers& layers) {
    // The highlight of selected elements.
    if (auto t = ini.Read("Colors", "Select").value_or("255,255,0"); !t.empty()) s.selectColour = ColourValue(t);
    if (auto t = ini.Read("FillStyles", "Select").value_or("-1"); !t.empty()) s.selectHatch = StyleValue(t);
    if (auto t = ini.Read("LineStyles", "Select").value_or("0"); !t.empty())
        s.selectPenStyle = std::clamp(StyleValue(t), 0, 4);
    s.selectName = ini.Read("LayerNames", "Select").value_or("Layer 0").substr(0, 63);

    // Layers by position until a position with none of the four counted values.
    for (int n = 1;; ++n) {
        const auto number = Counted(ini, "Layers", n);
        const auto colour = Counted(ini, "Colors", n);
        const auto hatch = Counted(ini, "FillStyles", n);
        const auto pen = Counted(ini, "LineStyles", n);
        // A name or a visibility mark alone does not keep the scan going. One of the four values
        // is enough, so a position with just a colour still makes a layer.
        if (!number && !colour && !hatch && !pen) break;
        // The position names the keys and the value names the layer: Layer3=17 in [Layers] makes
        // layer 17 from the Layer3 entries of the other sections. Without that value the position
        // itself is the layer number.
        const long long layer = number ? DecimalValue(*number) : n;
        std::string name = ini.Read("LayerNames", LayerKey(n)).value_or("Layer " + std::to_string(layer));
        name = name.substr(0, 63);
        const std::string visible = ini.Read(kSettings, LayerKey(n)).value_or("1");
        // Layer 0 and numbers the table cannot hold are not layers.
        if (layer < 1 || layer >= layers.Capacity()) continue;
        // What the file leaves out gets a fixed default: the colour 0,0,128, hatch 0 and pen -1. A
        // layer is hidden only when its visibility text is not empty and parses to 0.
        layers.AddLayer(int(layer), name, colour ? ColourValue(*colour) : LayerRGB(0, 0, 128),
                        hatch ? StyleValue(*hatch) : 0, pen ? std::clamp(StyleValue(*pen), -1, 4) : -1,
                        visible.empty() || DecimalValue(visible) != 0);
    }

    if (auto t = ini.Read(kSettings, "SelectedLayer").value_or("0"); !t.empty())
        s.selectedLayer = int(Clamp(DecimalValue(t), 0, layers.Capacity() - 1));
    for (const ScalarKey& k : ScalarKeys(s)) ReadScalar(ini, kSettings, k);
    // This flag lives in the layer table and not in the settings, so it cannot be a row of
    // ScalarKeys.
    if (auto t = ini.Read(kSettings, "DefaultShortNames").value_or("1"); !t.empty())
        layers.SetDefaultShortNames(DecimalValue(t) != 0);
    // The comparison ignores case, and text other than WINDING means alternate. That includes an
    // empty value, which for most of the plain keys would keep the field.
    std::string fill = ini.Read(kSettings, "PolygonFillMode").value_or("ALTERNATE");
    for (char& c : fill) c = char(std::toupper(static_cast<unsigned char>(c)));
    s.winding = fill == "WINDING";

    s.mainWindow = ReadRect(ini.Read("MainWindow", "Location").value_or("0,0,600,400"));
    ReadBar(ini, "ButtonBar", "4,44,282,76,Top", s.toolBar);
    ReadBar(ini, "LayerBar", "750,78,800,464,Right", s.layerBar);
    ReadBar(ini, "ModeBar", "0,100,41,324,Left", s.modeBar);

    // Two of these keys share their names with keys in [Settings] but fill separate fields, so the
    // values may differ.
    ReadLong(ini, "Cif", "NumRingToWire", "72", s.cifRingToWire, 5, 360);
    ReadFlag(ini, "Cif", "RemoveUnusedSymbols", "0", s.cifRemoveUnused);
    ReadFlag(ini, "Cif", "DefaultShortNames", "1", s.cifDefaultShortNames);
    // Text with no number, or a scale that is zero, negative, infinite or 1e12 and above, leaves
    // the field as it is. A positive one below 0.000001 is raised to that.
    if (auto t = ini.Read("Dxf", "Scale").value_or("100000.0"); !t.empty()) {
        double v = 0;
        // "%f" keeps six decimals: a smaller scale would be saved as 0, which reads as none.
        if (ParseLeadingDouble(t, v) && std::isfinite(v) && v > 0 && v < 1e12) s.dxfScale = std::max(v, 1e-6);
    }
    ReadLong(ini, "Gbr", "Integers", "3", s.gbrIntegers, 0, 9);
    ReadLong(ini, "Gbr", "Decimals", "4", s.gbrDecimals, 0, 9);
    ReadUnits(ini, "Gbr", s.gbrMillimetres);
    ReadChar(ini, "Gbr", "EndOfBlock", "*", s.gbrEndOfBlock);
    ReadChar(ini, "Gbr", "ParDelim", "%", s.gbrParDelim);
    ReadLong(ini, "Gbr", "Polygons", "2", s.gbrPolygons, 0, 1000);
    // The codes D10 to D29 map to indexes 0 to 19; a missing key reads as "*", which leaves that
    // aperture alone.
    for (int d = 10; d < 30; ++d) {
        char key[8];
        std::snprintf(key, sizeof key, "D%02d", d);
        const std::string t = ini.Read("Gbr", key).value_or("*");
        if (t.empty() || t[0] == '*') continue;
        GerberAperture& a = s.apertures[std::size_t(d - 10)];
        // The parts are taken in turn, and a text that ends early changes only the fields it
        // reaches. "10160,4,S" sets size 10160, mils 4 and square; "10160" sets just the size.
        a.size = long(Clamp(DecimalValue(t), -1, 2000000000));
        const std::size_t c1 = t.find(',');
        if (c1 == std::string::npos) continue;
        a.mils = long(Clamp(DecimalValue(std::string_view(t).substr(c1 + 1)), -1, 2000000000));
        const std::size_t c2 = t.find(',', c1 + 1);
        // The letter must follow the second comma directly; a character other than 'S', or none at
        // all, makes the aperture not square.
        if (c2 != std::string::npos) a.square = c2 + 1 < t.size() && t[c2 + 1] == 'S';
    }
    ReadLong(ini, "Tap", "Integers", "2", s.tapIntegers, 0, 9);
    ReadLong(ini, "Tap", "Decimals", "4", s.tapDecimals, 0, 9);
    ReadUnits(ini, "Tap", s.tapMillimetres);

    // The list is replaced, not extended. Skipped slots close up, so if MRU1 is empty the file in
    // MRU2 becomes the second entry.
    s.recentFiles.clear();
    for (int k = 0; k < 4; ++k) {
        const std::string t = ini.Read("MRU", "MRU" + std::to_string(k)).value_or("");
        // Longer than any path the system opens: no file, and a menu item that would take
        // seconds to lay out.
        if (!t.empty() && t != "Default" && t.size() <= PATH_MAX) s.recentFiles.push_back(t);
    }
}

// Changes only the IniFile in memory; the caller has to save it. Without a layer table it returns
// false before anything is written.
bool SaveCalculatorSettings(IniFile& ini, const CalculatorSettings& settings, const TLayers* layers) {
    if (!layers) return false;
    CalculatorSettings s = settings;   // ScalarKeys takes its fields by address
    const int count = layers->GetCount();
    std::vector<int> numbers;
    // IndexAt counts from 1. The numbers are gathered once so that each section below writes the
    // same layer at the same position.
    for (int k = 0; k < count; ++k) numbers.push_back(layers->IndexAt(k + 1));
    const auto at = [&](int i) { return LayerKey(i + 1); };
    for (int i = 0; i < count; ++i) ini.WriteInteger("Layers", at(i), numbers[std::size_t(i)]);
    struct Styles {
        std::string name;
        std::int32_t colour = 0, hatch = 0, pen = 0;
    };
    std::vector<Styles> st(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Styles& x = st[std::size_t(i)];
        layers->GetLayer(numbers[std::size_t(i)], &x.name, &x.colour, &x.hatch, &x.pen);
    }
    ini.Write("Colors", "Select", ColourText(s.selectColour));
    for (int i = 0; i < count; ++i) ini.Write("Colors", at(i), ColourText(st[std::size_t(i)].colour));
    ini.WriteInteger("FillStyles", "Select", s.selectHatch);
    for (int i = 0; i < count; ++i) ini.WriteInteger("FillStyles", at(i), st[std::size_t(i)].hatch);
    ini.WriteInteger("LineStyles", "Select", s.selectPenStyle);
    for (int i = 0; i < count; ++i) ini.WriteInteger("LineStyles", at(i), st[std::size_t(i)].pen);
    // With this off the name keys are not written, and names already in the file stay for the
    // positions still in use.
    if (s.rememberLayerNames) {
        ini.Write("LayerNames", "Select", s.selectName);
        for (int i = 0; i < count; ++i) ini.Write("LayerNames", at(i), st[std::size_t(i)].name);
    }
    ini.WriteInteger(kSettings, "SelectedLayer", s.selectedLayer);
    for (int i = 0; i < count; ++i)
        ini.Write(kSettings, at(i), layers->IsVisible(numbers[std::size_t(i)]) ? "1" : "0");
    // Positions the table no longer fills, up to the first gap.
    for (int n = count + 1; n <= 255; ++n) {
        auto v = ini.Read("Layers", LayerKey(n));
        if (!v || (!v->empty() && (*v)[0] == 'x')) break;
        for (const char* section : {"Layers", "Colors", "FillStyles", "LineStyles", "LayerNames", kSettings})
            ini.DeleteKey(section, LayerKey(n));
    }
    for (const ScalarKey& k : ScalarKeys(s)) ini.Write(kSettings, k.key, ScalarText(k));
    ini.Write(kSettings, "DefaultShortNames", layers->DefaultShortNames() ? "1" : "0");
    ini.Write(kSettings, "PolygonFillMode", s.winding ? "WINDING" : "ALTERNATE");

    char t[96];
    std::snprintf(t, sizeof t, "%d,%d,%d,%d", s.mainWindow[0], s.mainWindow[1], s.mainWindow[2], s.mainWindow[3]);
    ini.Write("MainWindow", "Location", t);
    // The indexes of barVisible are fixed: 0 for the button bar, 1 for the layer bar and 2 for the
    // mode bar.
    ini.Write("ToolBarLocations", "ButtonBar", BarText(s.toolBar, s.barVisible[0], "4,44,282,76,Hidden"));
    ini.Write("ToolBarLocations", "LayerBar", BarText(s.layerBar, s.barVisible[1], "4,76,720,102,Hidden"));
    ini.Write("ToolBarLocations", "ModeBar", BarText(s.modeBar, s.barVisible[2], "0,100,41,324,Hidden"));

    ini.WriteInteger("Cif", "NumRingToWire", s.cifRingToWire);
    ini.Write("Cif", "RemoveUnusedSymbols", s.cifRemoveUnused ? "1" : "0");
    ini.Write("Cif", "DefaultShortNames", s.cifDefaultShortNames ? "1" : "0");
    ini.Write("Dxf", "Scale", CFormat("%f", s.dxfScale));   // '.' whatever the locale
    ini.WriteInteger("Gbr", "Integers", s.gbrIntegers);
    ini.WriteInteger("Gbr", "Decimals", s.gbrDecimals);
    ini.Write("Gbr", "Units", s.gbrMillimetres ? "MM" : "IN");
    ini.Write("Gbr", "EndOfBlock", std::string(1, s.gbrEndOfBlock));
    ini.Write("Gbr", "ParDelim", std::string(1, s.gbrParDelim));
    ini.WriteInteger("Gbr", "Polygons", s.gbrPolygons);
    // All twenty codes are written, whether or not they were ever set, so after a save none of
    // them is absent or "*". The order of the parts must match the one loading expects.
    for (int d = 10; d < 30; ++d) {
        const GerberAperture& a = s.apertures[std::size_t(d - 10)];
        char key[8];
        std::snprintf(key, sizeof key, "D%02d", d);
        std::snprintf(t, sizeof t, "%ld,%ld,%s", a.size, a.mils, a.square ? "S" : "C");
        ini.Write("Gbr", key, t);
    }
    ini.WriteInteger("Tap", "Integers", s.tapIntegers);
    ini.WriteInteger("Tap", "Decimals", s.tapDecimals);
    ini.Write("Tap", "Units", s.tapMillimetres ? "MM" : "IN");

    // The count is fixed and does not tell how many files there are; loading tries MRU0 to MRU3
    // without reading it.
    ini.Write("MRU", "Count", "4");
    for (int k = 0; k < 4; ++k) {
        const std::string key = "MRU" + std::to_string(k);
        // Slots past the end of the list are deleted, otherwise a file dropped from the list would
        // return at the next load.
        if (std::size_t(k) < s.recentFiles.size()) ini.Write("MRU", key, s.recentFiles[std::size_t(k)]);
        else ini.DeleteKey("MRU", key);
    }
    return true;
}

void LoadCalculatorSettingsFile(const std::string& path, CalculatorSettings& s, TLayers& layers) {
    IniFile ini(path);
    // The result of Load is not checked: keys that are not found take their absent texts, so the
    // settings are filled in either way.
    ini.Load();
    LoadCalculatorSettings(ini, s, layers);
}

bool SaveCalculatorSettingsFile(const std::string& path, const CalculatorSettings& s, const TLayers* layers) {
    IniFile ini(path);
    // A file that exists but cannot be read is not replaced by one holding only our keys.
    if (!ini.Load()) return false;
    if (!SaveCalculatorSettings(ini, s, layers)) return false;
    std::error_code ec;
    // An error here is not reported by itself; the caller sees the result of the save that
    // follows.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ini.Save();
}

// Keeps the newest file first, with no duplicates and at most four entries. With a, b, c, d in the
// list, adding c gives c, a, b, d, and adding e instead gives e, a, b, c. Paths are compared as
// exact text, so two spellings of one file count as two.
void AddRecentFile(CalculatorSettings& s, const std::string& path) {
    std::erase(s.recentFiles, path);
    s.recentFiles.insert(s.recentFiles.begin(), path);
    if (s.recentFiles.size() > 4) s.recentFiles.resize(4);
}
