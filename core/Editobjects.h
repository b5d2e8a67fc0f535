#pragma once
// Edits of the elements of a symbol in place: delete, duplicate, change layer, move, rotate,
// scale (mirroring is scaling by -1), grow or shrink, replace. Every change pushes its undo
// record before it touches a record; the command pushes the step mark first. Texts and
// groups carry their members along.
//
// An edit whose result would not fit the record (a coordinate outside the int32 range, a
// width beyond 28 bits, a polygon of fewer than three points) leaves the record as it was.
#include "Unitsymbol.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

// ---- selection operations; each ends with UpdateSelection ----
void DeleteSelection(SymbolDescription& symbol);
// The copies are selected, the sources no longer.
void DuplicateSelection(SymbolDescription& symbol);
// With keepSource the selection is duplicated first and the copies change.
void SetSelectionLayer(SymbolDescription& symbol, int layer, bool keepSource);
void MoveSelection(SymbolDescription& symbol, std::int32_t dx, std::int32_t dy, bool keepSource);
void RotateSelection(SymbolDescription& symbol, double cx, double cy, double angle, bool keepSource);
void ScaleSelection(SymbolDescription& symbol, double cx, double cy, double sx, double sy,
                    bool keepSource);
void GrowSelection(SymbolDescription& symbol, std::int32_t distance, bool keepSource);
// As MoveSelection(symbol, dx, dy, true) once for each step 0..steps-1, `offset(step)` giving
// (dx, dy): the same records, undo entries and selection, in time that grows with the copies
// made, not with the buffer at every step.
void MoveCopiesOfSelection(SymbolDescription& symbol, int steps,
                           const std::function<std::pair<std::int32_t, std::int32_t>(int step)>& offset);

// ---- record operations; each returns the record ----
// Removes the record and the members of a text or group; returns the record now at its
// place, NoRecord at the end of the buffer.
RecordIndex DeleteRecord(SymbolDescription& symbol, RecordIndex r);
// Appends a copy (with members); the source loses DPSELECTED. Returns the source.
RecordIndex DuplicateRecord(SymbolDescription& symbol, RecordIndex r);
RecordIndex SetRecordLayer(SymbolDescription& symbol, RecordIndex r, int layer);
RecordIndex MoveRecord(SymbolDescription& symbol, RecordIndex r, std::int32_t dx, std::int32_t dy);
RecordIndex MoveMembers(SymbolDescription& symbol, RecordIndex owner, std::int32_t count,
                        std::int32_t dx, std::int32_t dy);
// Angles in degrees, counter-clockwise.
RecordIndex RotateRecord(SymbolDescription& symbol, RecordIndex r, double cx, double cy, double angle);
RecordIndex RotateMembers(SymbolDescription& symbol, RecordIndex owner, std::int32_t count,
                          double cx, double cy, double angle);
RecordIndex ScaleRecord(SymbolDescription& symbol, RecordIndex r, double cx, double cy, double sx,
                        double sy);
RecordIndex ScaleMembers(SymbolDescription& symbol, RecordIndex owner, std::int32_t count,
                         double cx, double cy, double sx, double sy);
// Positive distances grow, negative shrink.
RecordIndex GrowRecord(SymbolDescription& symbol, RecordIndex r, std::int32_t distance);
// Puts the new words over the record (UNDO_CHANGED first), then recomputes the selection.
RecordIndex ReplaceRecord(SymbolDescription& symbol, RecordIndex r,
                          std::span<const std::int32_t> newRecord);

// Moves the record alone, not the members of a text or group (a walk that reaches every
// record moves those itself).
RecordIndex MoveRecordOnly(SymbolDescription& symbol, RecordIndex r, std::int32_t dx, std::int32_t dy);
// Every selected object with its members, in one pass over the buffer, without the
// selection summary (DeleteSelection also recomputes it and the child list).
void DeleteSelectedRecords(SymbolDescription& symbol);
// Removes just this record (UNDO_DELETED); the records after it stay, members or not.
RecordIndex DeleteHeaderOnly(SymbolDescription& symbol, RecordIndex r);
// Appends the words as one record (UNDO_INSERTED), growing the extent unless it is the header
// of a text or group.
RecordIndex AppendRecordWords(SymbolDescription& symbol, std::span<const std::int32_t> words);

void RotatePoint(std::int32_t& x, std::int32_t& y, double cx, double cy, double angle);
void RotateMatrix(TransformMatrix& m, double cx, double cy, double angle);
