#include "ReaderFileDialogs.h"

namespace {
ReaderFileDialogService* gReaderDialogs = nullptr;

template <typename Fields, typename Show>
bool Run(Fields& fields, Show show) {
    if (!gReaderDialogs) return false;
    Fields edited = fields;
    if (!show(edited)) return false;
    fields = edited;
    return true;
}
}  // namespace

void InstallReaderFileDialogService(ReaderFileDialogService* service) { gReaderDialogs = service; }

ReaderFileDialogService* InstalledReaderFileDialogService() { return gReaderDialogs; }

bool ShowTapFileDialog(TapFileFields& fields) {
    return Run(fields, [](TapFileFields& f) { return gReaderDialogs->ShowTapFile(f); });
}

bool ShowVexFileDialog(VexFileFields& fields) {
    return Run(fields, [](VexFileFields& f) { return gReaderDialogs->ShowVexFile(f); });
}
