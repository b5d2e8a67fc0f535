// Drill (TAP) files: tool lines set the drill diameter, hole lines give X and Y in the
// fixed-digit format with implied decimals that the user confirms in a dialog.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "LayoutFileReaders.h"
#include "ReaderContext.h"
#include "ReaderSupport.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/VEXLayout.h"
#include "ui/ReaderFileDialogs.h"
#include "ui/WaitCursor.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::int32_t kDefaultDiameter = 50000;   // 0.5 mm
constexpr std::size_t kLineLimit = 199;

// Database units per file unit; decimals outside 0..6 take the nearest supported scale.
double TapScale(const DrillFileOptions& o) {
    static constexpr double scales[7] = {100000, 10000, 1000, 100, 10, 1, 0.1};
    const int d = o.DecimalDigits < 0 ? 0 : o.DecimalDigits > 6 ? 6 : o.DecimalDigits;
    return scales[d] * (o.Inches ? 25.4 : 1.0);
}

class TapReader {
public:
    TapReader(const ReaderContext& context, std::FILE* file, const DrillFileOptions& options)
        : context_(context), errors_(context), file_(file), options_(options), scale_(TapScale(options)) {}

    void Read() {
        std::string line;
        while (ReadLine(line)) {
            ++lineNumber_;
            if (!line.empty() && line[0] == ';') continue;
            Scan(line);
        }
    }

private:
    // A line without its line feed, cut to the buffer's 199 characters; false at the end.
    bool ReadLine(std::string& line) {
        line.clear();
        int c;
        bool any = false;
        while ((c = std::fgetc(file_)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (line.size() < kLineLimit) line.push_back(char(c));
        }
        return any;
    }

    // Digits after X or Y, padded to the format's digit count; false when the value leaves
    // the 32-bit range.
    bool Coordinate(const std::string& line, std::size_t& k, std::int64_t& value) {
        bool negative = false;
        if (k < line.size() && line[k] == '-') negative = true, ++k;
        std::int64_t n = std::int64_t(options_.IntegerDigits) + options_.DecimalDigits;
        value = 0;
        bool inRange = true;
        for (; k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])); ++k, --n) {
            value = value * 10 + (line[k] - '0');
            if (value > INT32_MAX) inRange = false, value = INT32_MAX;
        }
        for (; n >= 1 && inRange; --n) {
            value *= 10;
            if (value > INT32_MAX) inRange = false;
        }
        if (negative) value = -value;
        return inRange;
    }

    void Scan(const std::string& line) {
        bool seen = false, inRange = true;
        std::int64_t x = x_, y = y_;
        for (std::size_t k = 0; k < line.size();) {
            const char c = char(std::toupper(static_cast<unsigned char>(line[k++])));
            const std::string_view rest = std::string_view(line).substr(k);
            if (c == 'X' || c == 'Y') {
                std::int64_t v;
                if (!Coordinate(line, k, v)) inRange = false;
                (c == 'X' ? x : y) = v;
                seen = true;
            } else if (c == 'T') {
                const long long tool = ParseLeadingInteger(rest);
                if (tool >= INT32_MIN / 10000 && tool <= INT32_MAX / 10000) diameter_ = std::int32_t(tool * 10000);
                else OutOfRange();
            } else if (c == 'C') {
                double v = 0;
                if (!ParseLeadingDouble(rest, v)) v = 0;
                std::int32_t d;
                if (RoundHalfAwayToInt32(v * (options_.Inches ? 2540000.0 : 100000.0), d)) diameter_ = d;
                else OutOfRange();
            }
        }
        if (!seen) return;
        x_ = x, y_ = y;
        std::int32_t cx, cy;
        if (!inRange || !RoundHalfAwayToInt32(double(x) * scale_, cx) ||
            !RoundHalfAwayToInt32(double(y) * scale_, cy)) {
            OutOfRange();
            return;
        }
        if (diameter_ < 1) diameter_ = kDefaultDiameter;
        context_.Layout().AddCircle(cx, cy, diameter_ / 2, 1);
    }

    void OutOfRange() { errors_.Error("range", CFormat("Value out of range in line %ld.", lineNumber_)); }

    const ReaderContext& context_;
    OnceErrors errors_;
    std::FILE* file_;
    DrillFileOptions options_;
    double scale_;
    std::int32_t diameter_ = kDefaultDiameter;
    // A hole line that gives only one coordinate keeps the other from the hole before.
    std::int64_t x_ = 0, y_ = 0;
    long lineNumber_ = 0;
};

}  // namespace

int LoadTapFile(VEXLayout& layout, const std::string& path) {
    const ReaderContext context(layout, path);
    DrillFileOptions& settings = ReaderDrillOptions();
    if (context.Layers()) {
        TapFileFields fields = TapFileSetup(settings);
        if (ShowTapFileDialog(fields)) TapFileOk(fields, settings);
        DefineReaderLayer(context, 1, "Drill holes", false);
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return 0;
    WaitCursor wait;
    TapReader(context, file.get(), settings).Read();
    layout.UpdateExtent();
    return 1;
}
