/*
 * Holds the pointer to the installed dialog service and implements the list changes of the
 * plain-data combo box.
 */
#include "Elementdialogs.h"

#include <algorithm>

namespace {
ElementDialogService* installed = nullptr;
}

void InstallElementDialogService(ElementDialogService* service) { installed = service; }
ElementDialogService* InstalledElementDialogService() { return installed; }

void ComboList::Clear() {
    items.clear();
    selected = -1;
}

void ComboList::Add(const std::string& text) {
    if (!sorted) return items.push_back(text);
    // upper_bound puts an equal text after those already there.
    items.insert(std::upper_bound(items.begin(), items.end(), text), text);
}

void ComboList::SetSorted(bool on) {
    sorted = on;
    if (on) std::sort(items.begin(), items.end());
}
