#pragma once
// EMK flash files for optical pattern generators: a stream of flash records (centre X, Y,
// sizes W, V along the flash's own axes, angle U in 0.1 degree, "S" to expose) in an integer
// machine unit, values modal, in 800-character blocks each starting with "<" and padded with
// ".", ended by "Z.". Both directions show the EMK options dialog first; its fields are the
// program-wide `EmkOptionsFields`, which keep the last values typed while the program runs.
#include "Flashwriter.h"
#include "ui/MaskDialogs.h"

#include <cstdint>
#include <string>

class Layout;
class SafeFileWriter;

inline constexpr const char* EmkUnitMessage = "Unit must be a positive value";
inline constexpr const char* EmkMaxFlashMessage = "Maximum flash size must be a positive value";

class LoadEmkFile {
public:
    LoadEmkFile(Layout& layout, std::string fileName, EmkOptionsFields& options);
    // False without a main symbol, when the dialog is cancelled, a field does not convert or
    // the file does not open. Flashes beyond the coordinate range are left out with one
    // message.
    bool Load();
    bool LoadWithoutDialog();

private:
    Layout& layout_;
    std::string fileName_;
    EmkOptionsFields& options_;
};

class ExportEmkFile : private FlashWriter {
public:
    ExportEmkFile(Layout& layout, std::string fileName, int layer, EmkOptionsFields& options);
    // True when the file was written. False without a main symbol, when the dialog is
    // cancelled or refuses its fields (a unit or maximum flash that is not positive), or when
    // the file cannot be created or written (with a message; the old file is kept).
    bool Export();
    bool ExportWithoutDialog();

    static constexpr int BlockLength = 800;

private:
    void FlashRecord(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t v, int u) override;
    void Put(const std::string& text);

    Layout& layout_;
    std::string fileName_;
    int layer_;
    EmkOptionsFields& options_;
    int column_ = 0;
    std::int64_t lastX_ = -1, lastY_ = -1, lastW_ = -1, lastV_ = -1, lastU_ = -1;
    std::string out_;
    SafeFileWriter* file_ = nullptr;
    bool writeFailed_ = false;
};
