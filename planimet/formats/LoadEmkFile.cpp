// EMK pattern-generator files: letters set the next flash's centre, size and angle, S
// exposes it. One EMK unit is 0.1 um, ten of the store's units.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>

#include "LayoutFileReaders.h"
#include "ReaderContext.h"
#include "ReaderSupport.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/VEXLayout.h"
#include "ui/WaitCursor.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Works with one character of look-ahead: current_ holds the first character not yet handled. The
// fields keep their values between flashes, so an S needs just the letters that changed:
// "X100Y200S" reuses the W, V and U read before it.
class EmkReader {
public:
    EmkReader(const ReaderContext& context, std::FILE* file) : context_(context), errors_(context), file_(file) {}

    void Read() {
        VEXLayout& layout = context_.Layout();
        current_ = Next();
        while (current_ != EOF && current_ != 'Z') {
            switch (current_) {
            case 'X': Value(x_); break;
            case 'Y': Value(y_); break;
            case 'W': Value(w_); break;
            case 'V': Value(v_); break;
            case 'U': Angle(); break;
            case 'S':
                // A turned flash is stored by centre, size and direction, an unturned one by its
                // corners: x 1000 with w 200 runs from 900 to 1100.
                if (u_ != 0)
                    layout.AddBox(x_, y_, std::uint32_t(w_), std::uint32_t(v_), PackDirection(dx_, dy_), 1);
                else
                    layout.AddRectangle(x_ - w_ / 2, y_ - v_ / 2, x_ + w_ / 2, y_ + v_ / 2, 1);
                // The number readers leave the next character in current_. S has no number, so
                // without this step the loop would expose the same flash forever.
                current_ = Next();
                break;
            default: current_ = Next(); break;
            }
        }
    }

private:
    int Next() {
        const int c = std::fgetc(file_);
        if (c == '\n') ++line_;
        return c;
    }

    // The character after the letter starts the number whatever it is; digits follow.
    // Leaves the first character after the number current.
    std::int64_t Number() {
        std::string text;
        int c = Next();
        if (c != EOF) text.push_back(char(c));
        for (c = Next(); c >= '0' && c <= '9'; c = Next()) text.push_back(char(c));
        current_ = c;
        return ParseLeadingInteger(text);
    }

    void Value(std::int32_t& field) {
        const std::int64_t n = Number();
        // Testing before multiplying keeps n * 10 within 32 bits: 214748364 passes, 214748365 is
        // reported and the field keeps its old value.
        if (n >= INT32_MIN / 10 && n <= INT32_MAX / 10) field = std::int32_t(n * 10);
        else errors_.Error("range", CFormat("Value out of range in line %ld.", line_));
    }

    void Angle() {
        const std::int64_t u = Number();
        if (!FitsInt32Value(u)) {
            errors_.Error("range", CFormat("Value out of range in line %ld.", line_));
            return;
        }
        u_ = std::int32_t(u);
        // U counts tenths of a degree: 450 is a quarter of pi, which makes dx_ and dy_ 7071 each
        // on the scale of 10000.
        const double a = double(u_) * std::numbers::pi / 1800.0;
        dx_ = int(RoundHalfAway(std::cos(a) * 10000));
        dy_ = int(RoundHalfAway(std::sin(a) * 10000));
    }

    static bool FitsInt32Value(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

    const ReaderContext& context_;
    OnceErrors errors_;
    std::FILE* file_;
    int current_ = EOF;
    long line_ = 1;
    std::int32_t x_ = 0, y_ = 0, w_ = 0, v_ = 0, u_ = 0;
    int dx_ = 1, dy_ = 0;
};

}  // namespace

// Returns 0 if the file cannot be opened, else 1, even when values were out of range.
int LoadEmkFile(VEXLayout& layout, const std::string& path) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return 0;
    const ReaderContext context(layout, path);
    DefineReaderLayer(context, 1, "Layer 1", true);
    WaitCursor wait;
    EmkReader(context, file.get()).Read();
    layout.UpdateExtent();
    return 1;
}
