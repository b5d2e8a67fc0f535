#pragma once
// Mann files for optical pattern generators: lines of flash records (centre X, Y, sizes W
// and H, angle A; values modal; ";" exposes), comments from a double quote to the end of the
// line, ended by "$". The single-quadrant dialect holds positive integers in micrometres or
// tenths of a mil (a last digit 2 or 7 stands for .25 or .75); the four-quadrant dialect
// holds signed decimals in millimetres or inches around a centre at (0, 0) and names its unit
// system in a first comment line "T360M" or "T360E". Both directions show the Mann options
// dialog first; its fields are the program-wide ones that the settings file keeps.
#include "Flashwriter.h"
#include "Mannoptions.h"

#include <cstdint>
#include <string>

class Layout;
class SafeFileWriter;

inline constexpr const char* MannNegativeWarning = "File contains negative coordinate values.";

class LoadManFile {
public:
    LoadManFile(Layout& layout, std::string fileName, MannOptionsFields& options);
    // The file's dialect and unit system go into the dialog first: a four-quadrant header
    // always, a single-quadrant file only over a four-quadrant setting. False without a
    // main symbol, when the file does not open, the dialog is cancelled or a field is refused.
    // Flashes beyond the coordinate range are left out with one message. Both dialects are
    // divided by the scaling factor, as the writer multiplies by it.
    bool Load();
    bool LoadWithoutDialog();

private:
    bool Read(bool dialog);

    Layout& layout_;
    std::string fileName_;
    MannOptionsFields& options_;
};

class ExportManFile : private FlashWriter {
public:
    ExportManFile(Layout& layout, std::string fileName, int layer, MannOptionsFields& options);
    // True when the file was written. False without a main symbol, when the dialog is
    // cancelled or refuses its fields, or when the file cannot be created or written (with
    // a message; the old file is kept). Afterwards at most one warning: negative coordinates,
    // else raised flashes, else approximated polygons.
    bool Export();
    bool ExportWithoutDialog();

private:
    void FlashRecord(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int u) override;
    // A coordinate or size in resolution units as the dialect writes it.
    std::string Number(std::int64_t units) const;
    void Field(char letter, const std::string& value, std::string& last, std::string& record);
    void Put(const std::string& text);

    Layout& layout_;
    std::string fileName_;
    int layer_;
    MannOptionsFields& options_;
    MannValues values_;
    std::int64_t maxCoordinate_ = 0;   // resolution units
    int decimals_ = 4;                 // four quadrant
    bool negative_ = false;
    std::string lastX_, lastY_, lastW_, lastH_, lastA_;
    std::string out_;
    SafeFileWriter* file_ = nullptr;
    bool writeFailed_ = false;
};

// Hundredths of a mil as the single-quadrant English dialect writes them: tenths of a mil,
// where a last digit 2 or 7 is read as 25 or 75 hundredths. A value between is written as
// the nearest one the dialect holds.
std::int64_t MannTenthsOfMil(std::int64_t hundredths);
