#pragma once
// The two dialogs the area calculator's readers ask before reading: the drill number format
// ("Drill File Options...") and the unit and wire treatment of first-generation layout and
// library files ("Import/export VEX format..."). The fields are the controls' contents;
// filling them from a record and storing them back is the caller's. The program installs
// the Qt forms; tests install ScriptedReaderFileDialogs.
#include <string>

inline constexpr const char* TapFileCaption = "Drill File Options...";
inline constexpr const char* VexFileCaption = "Import/export VEX format...";

struct TapFileFields {
    std::string integerDigits;   // edit 4090, at most 15 characters
    std::string decimalDigits;   // edit 4091, at most 15 characters
    bool inches = true;          // radio 4092; radio 4093 "Millimeters" otherwise
    bool operator==(const TapFileFields&) const = default;
};

struct VexFileFields {
    int unitButton = 0;          // checked radio: 0 "1", 1 "0.1", 2 "0.01", -1 none
    bool wiresAsBoxes = true;    // check box 4093
    bool wiresEnabled = true;    // false: the check box is disabled
    bool operator==(const VexFileFields&) const = default;
};

class ReaderFileDialogService {
public:
    virtual ~ReaderFileDialogService() = default;
    // Modal; true for OK, the fields then hold the controls.
    virtual bool ShowTapFile(TapFileFields& fields) = 0;
    virtual bool ShowVexFile(VexFileFields& fields) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallReaderFileDialogService(ReaderFileDialogService* service);
ReaderFileDialogService* InstalledReaderFileDialogService();

// Without an installed service the dialogs count as cancelled; Cancel leaves the fields.
bool ShowTapFileDialog(TapFileFields& fields);
bool ShowVexFileDialog(VexFileFields& fields);
