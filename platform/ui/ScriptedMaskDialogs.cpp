/*
 * Each dialog records its fields, then leaves the answer to Take, which pops one entry and
 * overwrites the fields if the entry carries some.
 */
#include "ScriptedMaskDialogs.h"

ScriptedMaskDialogs::ScriptedMaskDialogs() : previous_(InstalledMaskDialogService()) {
    InstallMaskDialogService(this);
}

ScriptedMaskDialogs::~ScriptedMaskDialogs() { InstallMaskDialogService(previous_); }

bool ScriptedMaskDialogs::ShowTapOptions(TapOptionsFields& fields) {
    // Must come before Take, or the log would hold the typed values.
    shownTap_.push_back(fields);
    return Take(tap_, fields);
}

bool ScriptedMaskDialogs::ShowEmkOptions(EmkOptionsFields& fields) {
    shownEmk_.push_back(fields);
    return Take(emk_, fields);
}

bool ScriptedMaskDialogs::ShowMannOptions(MannOptionsFields& fields) {
    shownMann_.push_back(fields);
    return Take(mann_, fields);
}
