/*
 * Each guard keeps the service it began on, so both calls reach the same one.
 */
#include "WaitCursor.h"

namespace {
CursorService* gCursors = nullptr;
}

void InstallCursorService(CursorService* service) { gCursors = service; }

WaitCursor::WaitCursor() : service_(gCursors) {
    if (service_) service_->BeginWait();
}

WaitCursor::~WaitCursor() {
    if (service_) service_->EndWait();
}
