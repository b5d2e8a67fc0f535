/*
 * Both dialogs record their fields first and then share Take, each with its own queue.
 */
#include "ScriptedReaderFileDialogs.h"

ScriptedReaderFileDialogs::ScriptedReaderFileDialogs() : previous_(InstalledReaderFileDialogService()) {
    InstallReaderFileDialogService(this);
}

ScriptedReaderFileDialogs::~ScriptedReaderFileDialogs() { InstallReaderFileDialogService(previous_); }

// The template body can stay out of the header because Take is private and used only by the two
// methods below.
template <typename F>
bool ScriptedReaderFileDialogs::Take(std::deque<Answer<F>>& script, F& fields) {
    if (script.empty()) return false;
    // Copied, since pop_front destroys the entry.
    const Answer<F> a = script.front();
    script.pop_front();
    if (!a.ok) return false;
    if (a.fields) fields = *a.fields;
    return true;
}

bool ScriptedReaderFileDialogs::ShowTapFile(TapFileFields& fields) {
    tapShown_.push_back(fields);
    return Take(tap_, fields);
}

bool ScriptedReaderFileDialogs::ShowVexFile(VexFileFields& fields) {
    vexShown_.push_back(fields);
    return Take(vex_, fields);
}
