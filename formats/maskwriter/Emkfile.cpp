/*
 * Reads and writes flash streams, converting between layout nanometres and the machine unit set in
 * the options. Loading is a loop over single letters that keeps the current values and adds a
 * flash at each S. Export checks the fields, passes the scale and size limits to the FlashWriter
 * base and lets it walk the layer; the base calls back FlashRecord for each flash. Text collects
 * in out_ and goes through Put to a SafeFileWriter, which is committed only when every write
 * succeeded.
 */
#include "Emkfile.h"

#include "Flashreader.h"
#include "common/BinaryFile.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitnumbertext.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::size_t FlushBytes = 1 << 20;

// Reports a bad number itself, so callers just return false.
std::optional<double> Field(const std::string& text) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) ShowConversionError(text);
    return v;
}

void ShowError(const std::string& text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }

}  // namespace

LoadEmkFile::LoadEmkFile(Layout& layout, std::string fileName, EmkOptionsFields& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options) {}

bool LoadEmkFile::Load() {
    layout_.NewLayer(0, "Layer 0", -1, 0, 0);
    if (!layout_.SymbolById(-1)) return false;
    if (!ShowEmkOptionsDialog(options_)) return false;
    return LoadWithoutDialog();
}

bool LoadEmkFile::LoadWithoutDialog() {
    layout_.NewLayer(0, "Layer 0", -1, 0, 0);
    SymbolDescription* main = layout_.SymbolById(-1);
    if (!main) return false;
    std::optional<double> unit = Field(options_.unit);
    if (!unit) return false;
    if (options_.mils) *unit *= 25.4;
    BinaryInputFile file;
    if (!file.Open(fileName_)) return false;
    // Nanometres per file unit: 0.5 µm gives 500. A unit that is zero or negative falls back to
    // 100 here, while export refuses it.
    const double scale = *unit > 0 ? *unit * 1000 : 100;
    CharSource in(file);
    std::int64_t x = 0, y = 0, w = 0, v = 0;
    FlashShapes shapes(*main);
    long long u = 0;
    auto scaled = [scale](long long n) { return RoundHalfAwaySaturated(double(n) * scale); };
    int c = in.Get();
    while (c >= 0 && c != 'Z') {
        // Marks that no character has been read ahead. Reading a number goes one character past
        // it, and that character must be handled next or a letter directly after the digits would
        // be lost.
        int next = -2;
        switch (c) {
        case '"':
            // Quoted text is skipped whole, so an S or Z inside it neither exposes nor ends the
            // stream.
            do c = in.Get();
            while (c >= 0 && c != '"');
            break;
        case 'X': x = scaled(ReadFlashInteger(in, next)); break;
        case 'Y': y = scaled(ReadFlashInteger(in, next)); break;
        case 'W': w = scaled(ReadFlashInteger(in, next)); break;
        case 'V': v = scaled(ReadFlashInteger(in, next)); break;
        case 'U': u = ReadFlashInteger(in, next); break;
        // The values stay set for the next S, so a record names just what changes. U is in tenths
        // of a degree: 450 means 45.
        case 'S': shapes.Add(x, y, w, v, double(u) / 10); break;
        default: break;
        }
        c = next == -2 ? in.Get() : next;
    }
    shapes.ReportLeftOut();
    return true;
}

ExportEmkFile::ExportEmkFile(Layout& layout, std::string fileName, int layer, EmkOptionsFields& options)
    : layout_(layout), fileName_(std::move(fileName)), layer_(layer), options_(options) {}

bool ExportEmkFile::Export() {
    if (!layout_.SymbolById(-1)) return false;
    if (!ShowEmkOptionsDialog(options_)) return false;
    return ExportWithoutDialog();
}

bool ExportEmkFile::ExportWithoutDialog() {
    SymbolDescription* main = layout_.SymbolById(-1);
    if (!main) return false;
    const std::optional<double> unitField = Field(options_.unit);
    if (!unitField) return false;
    const std::optional<double> minSize = Field(options_.minFlash);
    if (!minSize) return false;
    const std::optional<double> maxSize = Field(options_.maxFlash);
    if (!maxSize) return false;
    const double unit = *unitField * (options_.mils ? 25.4 : 1);   // µm per EMK unit
    if (!(unit > 0)) {
        ShowError(EmkUnitMessage);
        return false;
    }
    // The flash sizes are in the unit field's own measure.
    const std::int64_t minFlash = FlashRound(*minSize / *unitField);
    // With a unit of 0.1, a maximum of 50 becomes 500 machine units. The test for a positive value
    // comes after this conversion.
    const std::int64_t maxFlash = FlashRound(*maxSize / *unitField);
    if (maxFlash <= 0) {
        ShowError(EmkMaxFlashMessage);
        return false;
    }
    main->ComputeExtent();
    // Layout nanometres to machine units: at 0.5 µm the factor is 0.002, so 1000 nm become 2. It
    // must be set before WriteLayer.
    SetUnits(0.001 / unit, minFlash, maxFlash, false);
    SafeFileWriter file(fileName_);
    if (!file.Open()) {
        ShowError(CFormat("Cannot create the file %s.", fileName_));
        return false;
    }
    file_ = &file;
    Put("<");
    column_ = 1;
    WriteLayer(layout_, layer_);
    // column_ counts the characters of the current block, "<" included. At 798 "Z." just fits; at
    // 799 one dot fills the block and a new one is begun.
    if (column_ + 2 > BlockLength) {   // "Z." would overrun the block
        Put(std::string(std::size_t(BlockLength - column_), '.'));
        Put("<");
        column_ = 1;
    }
    Put("Z.");
    column_ += 2;
    Put(std::string(std::size_t(BlockLength - column_), '.'));
    // The write stands first so that the last text is tried even after an earlier failure, which
    // is kept.
    writeFailed_ = !file.Write(out_) || writeFailed_;
    file_ = nullptr;
    if (writeFailed_ || !file.Commit()) {
        file.Discard();
        ShowError(CFormat("Error while writing the file %s.", fileName_));
        return false;
    }
    if (Increased())
        ShowMessageBox("Some flashes were increased to the minimum flash size.", "Warning", MsgButtons::Ok,
                       MsgIcon::Warning);
    if (Rounded())
        ShowMessageBox("Some rounding errors may have occured during polygon convertion.", "Warning", MsgButtons::Ok,
                       MsgIcon::Warning);
    return true;
}

void ExportEmkFile::Put(const std::string& text) {
    out_ += text;
    if (out_.size() >= FlushBytes) {
        writeFailed_ = !file_->Write(out_) || writeFailed_;
        out_.clear();
    }
}

void ExportEmkFile::FlashRecord(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t v, int u) {
    if (w < minFlash_) w = minFlash_, increased_ = true;
    if (v < minFlash_) v = minFlash_, increased_ = true;
    std::string r;
    if (x != lastX_) r += CFormat("X%lld", (long long)x), lastX_ = x;
    if (y != lastY_) r += CFormat("Y%lld", (long long)y), lastY_ = y;
    if (w != lastW_) r += CFormat("W%lld", (long long)w), lastW_ = w;
    if (v != lastV_) r += CFormat("V%lld", (long long)v), lastV_ = v;
    if (u != lastU_) r += CFormat("U%d", u), lastU_ = u;
    // Nothing differs from the last flash, so the same spot has already been exposed.
    if (r.empty()) return;
    r += 'S';
    const int n = int(r.size());
    // A record is never split between blocks, and one that would fill the block exactly also moves
    // on: at column 790 a record of 10 characters leaves ten dots behind and starts the next
    // block.
    if (column_ + n < BlockLength) {
        Put(r);
        column_ += n;
        return;
    }
    Put(std::string(std::size_t(BlockLength - column_), '.'));
    Put("<");
    Put(r);
    column_ = n + 1;
}
