#pragma once
// The area calculator's DXF unit dialog ("Import DXF format..."): how many micrometres one
// DXF drawing unit is. The fields are the controls' contents; filling them from the reader's
// record and storing them back is the caller's. The program installs the Qt form; tests
// install ScriptedDxfFileDialog.
#include <string>

inline constexpr const char* DxfFileCaption = "Import DXF format...";
inline constexpr const char* DxfFilePrompt = "Select the unit size in this DXF file in micrometers:";

struct DxfFileFields {
    int unitButton = 0;          // checked radio: 0 "1000", 1 "1", 2 "Custom:", -1 none
    std::string custom;          // edit 4093, µm; enabled only while "Custom:" is checked
    bool operator==(const DxfFileFields&) const = default;
};

class DxfFileDialogService {
public:
    virtual ~DxfFileDialogService() = default;
    // Modal; true for OK, the fields then hold the controls.
    virtual bool ShowDxfFile(DxfFileFields& fields) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallDxfFileDialogService(DxfFileDialogService* service);
DxfFileDialogService* InstalledDxfFileDialogService();

// Without an installed service the dialog counts as cancelled; Cancel leaves the fields.
bool ShowDxfFileDialog(DxfFileFields& fields);
