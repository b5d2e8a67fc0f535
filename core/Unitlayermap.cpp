// The layer-map file: "# Vexlay 3.0 Layer Map", then one line per layer slot:
// number, blank, name, "/", 8 hex digits (pen style, hatch & 15, fill colour), and 6 more
// for the pen colour when it differs from the fill colour.
#include "common/BinaryFile.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "Unitlayout.h"

#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// As "%lx" reads a piece: leading blanks, then hexadecimal digits; false without a digit.
bool ScanHex(std::string_view piece, std::uint32_t& value) {
    std::size_t i = 0;
    while (i < piece.size() && IsBlank(piece[i])) ++i;
    if (i >= piece.size() || HexValue(piece[i]) < 0) return false;
    value = 0;
    for (; i < piece.size() && HexValue(piece[i]) >= 0; ++i) value = value * 16 + std::uint32_t(HexValue(piece[i]));
    return true;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The attribute field that the writer puts after the last "/": 8 or 14 hex digits.
bool IsWrittenAttributes(std::string_view s) {
    s = TrimEnd(s);
    if (s.size() != 8 && s.size() != 14) return false;
    for (char c : s)
        if (HexValue(c) < 0) return false;
    return true;
}

// A name the reader gives back: no line breaks inside, not blank.
std::string WritableName(const LayerDescription& layer) {
    std::string name = layer.name;
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "Layer " + std::to_string(layer.number);
    name.erase(0, first);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace

bool Layout::WriteLayerMap(const std::string& path) const {
    SafeFileWriter out(path, /*textMode=*/true);
    if (!out.Open()) {
        ShowMessageBox("Unable to save file!", "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    out.Write("# Vexlay 3.0 Layer Map\n");
    for (int n = 0; n < LayerCount; ++n) {
        const LayerDescription* l = Layer(n);
        if (!l) continue;
        const std::uint32_t a = (std::uint32_t(l->penStyle) << 28) |
                                ((std::uint32_t(l->hatch) << 24) & 0x0FFFFFFFu) |
                                (l->fillColour & 0xFFFFFFu);
        const std::string name = WritableName(*l);
        if (l->penColour == l->fillColour)
            out.Write(CFormat("%d %s/%08x\n", n, name, a));
        else
            out.Write(CFormat("%d %s/%08x%06x\n", n, name, a, std::uint32_t(l->penColour & 0xFFFFFFu)));
    }
    if (!out.Commit()) {
        ShowMessageBox("Unable to save file!", "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}

void Layout::ReadLayerMap(const std::string& path) {
    BinaryInputFile in;
    if (!in.Open(path)) {
        ShowMessageBox("Unable to open file!", "Error", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    std::string line;
    if (!in.ReadLine(line, 64) || line.compare(0, 8, "# Vexlay") != 0) {
        ShowMessageBox("Not a Vexlay layer map file!", "Error", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    DeleteAllLayers();
    // Far beyond any layer line a program writes; the rest of a longer line is skipped, so a
    // damaged file of one huge line takes no memory and gives no huge layer name.
    constexpr std::size_t LineKept = 4096;
    while (in.ReadLine(line, LineKept)) {
        const std::string_view text(line);
        std::size_t i = 0;
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) continue;
        long long number = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            if (number <= 255) number = number * 10 + (text[i] - '0');
        if (number > 255) continue;
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::string_view rest = text.substr(i);

        // Names may hold "/": the attributes follow the last one when they are as written.
        std::size_t slash = rest.rfind('/');
        if (slash != std::string_view::npos && !IsWrittenAttributes(rest.substr(slash + 1)))
            slash = rest.find('/');
        const std::string_view name = TrimEnd(rest.substr(0, slash));
        if (name.empty()) continue;

        std::int32_t fill = -1;
        int hatch = -1, penStyle = 0;
        bool hasPen = false;
        std::uint32_t pen = 0;
        if (slash != std::string_view::npos) {
            const std::string_view attributes = rest.substr(slash + 1);
            std::uint32_t v = 0;
            if (ScanHex(attributes.substr(0, 2), v)) {
                hatch = int(v & 15);
                penStyle = int((v >> 4) & 15);
            }
            if (attributes.size() > 2 && ScanHex(attributes.substr(2, 6), v)) fill = std::int32_t(v);
            // The pen colour is whatever digits follow the fill colour, of which a colour
            // keeps the last six.
            if (attributes.size() > 8 && ScanHex(attributes.substr(8), v)) {
                pen = v & 0xFFFFFFu;
                hasPen = true;
            }
        }
        LayerDescription* slot = NewLayer(int(number), name, fill, hatch, penStyle);
        if (slot && hasPen) {
            slot->penColour = pen;
            slot->RebuildGdiObjects();
        }
    }
}
