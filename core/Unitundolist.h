#pragma once
// The undo stack of one symbol: records [code][index][copy of an element record][L] back to
// back, L being the record's own length so that the stack pops from its end. Indexes are
// word indexes of the symbol's buffer as it was when the record was pushed; undo reverses
// strictly newest first, so each index is valid when its record is reversed.
#include <cstdint>
#include <span>
#include <vector>

class SymbolDescription;
struct RestoredRecord;

enum UndoCode : std::int32_t {
    UNDO_INSERTED = 100,   // a record was appended at the index
    UNDO_DELETED = 200,    // a record was removed from the index (copy: the record)
    UNDO_CHANGED = 300,    // the record at the index changed (copy: the record before)
    UNDO_STEP = 900,       // start of one user operation
};

class TUndoList {
public:
    explicit TUndoList(SymbolDescription& owner) : owner_(owner) {}
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    bool HasEntries() const { return hasEntries_; }
    bool Recording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }
    int RecordCount() const { return recordCount_; }
    int WordsInUse() const { return wordsInUse_; }
    // The records as stored (without the terminating 0).
    std::span<const std::int32_t> Words() const {
        return std::span<const std::int32_t>(words_.data(), std::size_t(wordsInUse_));
    }

    // Room for one n-word undo record at the end; -1 when memory runs out.
    std::int32_t Reserve(int n);
    // Stores [code][index][copy][L] while recording; false (nothing stored) otherwise.
    // `record` is a whole element record (length from its header) or empty.
    bool Push(std::int32_t code, std::int32_t index, std::span<const std::int32_t> record = {});
    // Removes the last record; false when the list is empty.
    bool Pop(std::int32_t& code, std::int32_t& index, std::vector<std::int32_t>& copy);

    bool PushInserted(std::int32_t index) { return Push(UNDO_INSERTED, index); }
    bool PushDeleted(std::int32_t index, std::span<const std::int32_t> record) {
        return Push(UNDO_DELETED, index, record);
    }
    // The caller passes the record before changing it.
    bool PushChanged(std::int32_t index, std::span<const std::int32_t> record) {
        return Push(UNDO_CHANGED, index, record);
    }
    bool PushStepMark() { return Push(UNDO_STEP, 0); }

    // Pops one record and reverses it; its code, 0 when the list was empty.
    std::int32_t UndoOne();
    // Deselects everything, reverses back to and including the last step mark, then
    // recomputes the selection from the restored records. Refused with a message, nothing
    // changed, when a call it would restore would make the symbol call itself.
    void UndoStep();
    // Empties the list; the recording flag stays.
    void Clear();

private:
    int UndoDeletedRun();
    int UndoChangedRun();
    std::vector<RestoredRecord> EntriesFrom(std::int32_t at, int n) const;
    // Removes the n entries from word at on; returns n.
    int DropEntriesFrom(std::int32_t at, int n);
    std::vector<std::int32_t> CallsOfLastStep() const;

    SymbolDescription& owner_;
    bool hasEntries_ = false;
    bool recording_ = false;
    std::vector<std::int32_t> words_;   // words in use, then a 0
    std::int32_t wordsInUse_ = 0;
    std::int32_t recordCount_ = 0;
};
