#include "Unitundolist.h"

#include "Unitselection.h"

#include "ui/MessageBox.h"
#include "Unitsymbol.h"

#include <algorithm>
#include <limits>
#include <new>

std::int32_t TUndoList::Reserve(int n) {
    if (n < 1) return -1;
    const std::size_t u = std::size_t(wordsInUse_);
    const std::size_t need = u + std::size_t(n) + 1;
    if (need > std::size_t(std::numeric_limits<std::int32_t>::max())) return -1;
    try {
        // Geometric growth: a long session's pushes stay linear.
        if (words_.capacity() < need) words_.reserve(std::max(need + 500, words_.capacity() * 2));
        words_.resize(need);
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    words_[u + std::size_t(n)] = 0;
    wordsInUse_ += n;
    ++recordCount_;
    return std::int32_t(u);
}

bool TUndoList::Push(std::int32_t code, std::int32_t index, std::span<const std::int32_t> record) {
    if (!recording_) return false;
    const int L = 3 + int(record.size());
    const std::int32_t at = Reserve(L);
    if (at < 0) return false;
    std::int32_t* w = words_.data() + at;
    w[0] = code;
    w[1] = index;
    std::copy(record.begin(), record.end(), w + 2);
    w[L - 1] = L;
    hasEntries_ = true;
    return true;
}

bool TUndoList::Pop(std::int32_t& code, std::int32_t& index, std::vector<std::int32_t>& copy) {
    copy.clear();
    if (recordCount_ < 1 || wordsInUse_ < 3) {
        hasEntries_ = false;
        return false;
    }
    const std::int32_t L = words_[std::size_t(wordsInUse_ - 1)];
    if (L < 3 || L > wordsInUse_) {   // a broken list: drop it rather than read outside
        Clear();
        return false;
    }
    wordsInUse_ -= L;
    const std::int32_t* w = words_.data() + wordsInUse_;
    code = w[0];
    index = w[1];
    copy.assign(w + 2, w + L - 1);
    words_[std::size_t(wordsInUse_)] = 0;
    words_.resize(std::size_t(wordsInUse_) + 1);
    if (--recordCount_ == 0) hasEntries_ = false;
    return true;
}

std::int32_t TUndoList::UndoOne() {
    std::int32_t code = 0, index = 0;
    std::vector<std::int32_t> copy;
    if (!Pop(code, index, copy)) return 0;
    switch (code) {
    case UNDO_INSERTED: owner_.UndoInsert(index); break;
    case UNDO_DELETED: owner_.UndoDelete(index, copy); break;
    case UNDO_CHANGED: owner_.UndoChange(index, copy); break;
    case UNDO_STEP: break;
    default: ShowMessageBox("Unknown undo action...", "UndoList", MsgButtons::Ok, MsgIcon::Error);
    }
    return code;
}

// The deletions at the end of the list whose indexes never decrease from the oldest to the
// newest (one delete of many records pushes such a run) go back in one pass over the buffer.
int TUndoList::UndoDeletedRun() {
    std::int32_t at = wordsInUse_;
    std::int32_t newer = std::numeric_limits<std::int32_t>::max();
    int n = 0;
    while (n < recordCount_ && at >= 4) {
        const std::int32_t L = words_[std::size_t(at - 1)];
        if (L < 4 || L > at) break;
        const std::int32_t* w = words_.data() + (at - L);
        if (w[0] != UNDO_DELETED || w[1] > newer || HeaderLength(w[2]) != L - 3) break;
        if (n == 0 && w[1] > owner_.WordsInUse()) return 0;   // left to UndoOne, which skips it
        newer = w[1];
        at -= L;
        ++n;
    }
    if (n < 2) return 0;
    return owner_.UndoDeleteRun(EntriesFrom(at, n)) ? DropEntriesFrom(at, n) : 0;
}

// The changes at the end of the list whose records lie apart in ascending order from the
// oldest to the newest (one edit of many records pushes such a run): undoing them newest
// first never moves an older one, so all go back in one pass over the buffer. An older
// change at the index of the one after it (a box turned into a polygon, then scaled) is
// undone last in the same place: its copy is the one that goes back.
int TUndoList::UndoChangedRun() {
    std::int32_t at = wordsInUse_;
    std::int32_t newer = owner_.WordsInUse();
    std::int32_t newerIndex = -1;
    int n = 0;
    while (n < recordCount_ && at >= 4) {
        const std::int32_t L = words_[std::size_t(at - 1)];
        if (L < 4 || L > at) break;
        const std::int32_t* w = words_.data() + (at - L);
        if (w[0] != UNDO_CHANGED || HeaderLength(w[2]) != L - 3) break;
        if (w[1] != newerIndex) {
            if (!owner_.IsValidRecord(w[1])) break;
            const int len = HeaderLength(owner_.Header(w[1]));
            if (len < 1 || std::int64_t(w[1]) + len > newer) break;
        }
        newer = newerIndex = w[1];
        at -= L;
        ++n;
    }
    if (n < 2) return 0;
    std::vector<RestoredRecord> run = EntriesFrom(at, n);
    run.erase(std::unique(run.begin(), run.end(),
                          [](const RestoredRecord& a, const RestoredRecord& b) { return a.index == b.index; }),
              run.end());
    return owner_.ReplaceRecords(run) ? DropEntriesFrom(at, n) : 0;
}

// The n entries from word at to the end, oldest first, as the records they keep.
std::vector<RestoredRecord> TUndoList::EntriesFrom(std::int32_t at, int n) const {
    std::vector<RestoredRecord> run;
    run.reserve(std::size_t(n));
    for (std::int32_t p = at; p < wordsInUse_;) {
        const std::int32_t* w = words_.data() + p;
        const int len = HeaderLength(w[2]);
        run.push_back({w[1], std::span<const std::int32_t>(w + 2, std::size_t(len))});
        p += len + 3;
    }
    return run;
}

int TUndoList::DropEntriesFrom(std::int32_t at, int n) {
    wordsInUse_ = at;
    words_[std::size_t(wordsInUse_)] = 0;
    words_.resize(std::size_t(wordsInUse_) + 1);
    recordCount_ -= n;
    if (recordCount_ == 0) hasEntries_ = false;
    return n;
}

// The calls that undoing back to the last step mark would put back (deleted or changed
// records that were calls). Other symbols may have gained calls of this one since.
std::vector<std::int32_t> TUndoList::CallsOfLastStep() const {
    std::vector<std::int32_t> called;
    for (std::int32_t at = wordsInUse_; at >= 3;) {
        const std::int32_t L = words_[std::size_t(at - 1)];
        if (L < 3 || L > at) break;
        const std::int32_t* w = words_.data() + (at - L);
        if (w[0] == UNDO_STEP) break;
        if ((w[0] == UNDO_DELETED || w[0] == UNDO_CHANGED) && L - 3 > CallIdWord &&
            HeaderKind(w[2]) == DPSYMBOL)
            called.push_back(w[2 + CallIdWord]);
        at -= L;
    }
    return called;
}

// A step that would bring back a call closing a cycle is refused whole and stays on the
// list, so that nothing is lost and it can be undone once the other call is gone.
void TUndoList::UndoStep() {
    if (owner_.CallsWouldCycle(CallsOfLastStep())) {
        ShowMessageBox(ParentIntoChildMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    owner_.DeselectAll();
    for (;;) {
        if (UndoDeletedRun() > 0) continue;
        if (UndoChangedRun() > 0) continue;
        const std::int32_t code = UndoOne();
        if (code == UNDO_STEP || code == 0) break;
    }
    UpdateSelection(owner_);  // the whole summary: count, extent, status text, node handles
}

void TUndoList::Clear() {
    std::vector<std::int32_t>().swap(words_);
    hasEntries_ = false;
    wordsInUse_ = 0;
    recordCount_ = 0;
}
