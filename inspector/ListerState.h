#pragma once
// What the lister carries from one record of the loop to the next, and how a record moves
// it. The lines of a record depend on the state before it only, so that the state alone can
// be carried ahead of the lines. Inline: a scan of the whole stream runs through it.
#include "GdsNumbers.h"
#include "GdsRecordReader.h"

struct ListerState {
    bool stop = false;
    bool inStructure = false;
    bool mainStructure = false;  // the structure "Vexlay Main"
    bool groupStructure = false;
    unsigned elementType = 0;  // record type of the current element, 0 after ENDEL
    long layer = -1;           // -1: none yet in this element
    long typeNumber = -1;      // DATATYPE, TEXTTYPE, NODETYPE or BOXTYPE: one shared slot
};

// STRNAME: the main structure, a group structure or another one.
const char* TakeStructureName(ListerState& state, const GdsRecordView& record);

// DATATYPE, TEXTTYPE, NODETYPE and BOXTYPE fill the same slot; a second one stops.
inline const char* TakeTypeNumber(ListerState& state, const GdsRecordView& record, const char* duplicateBox) {
    if (record.size < 2) return nullptr;  // listed as too short, the slot stays
    const bool duplicate = state.typeNumber != -1;
    state.typeNumber = long(GdsUInt16(record.data));
    if (!duplicate) return nullptr;
    state.stop = true;
    return duplicateBox;
}

// Moves the state over one record of the loop. Returns the box the record shows (null for
// none); a record with a box, and ENDLIB, set the stop flag.
inline const char* Advance(ListerState& state, const GdsRecordView& record) {
    switch (record.type) {
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x15: case 0x2D:
        // BOUNDARY, PATH, SREF, AREF, TEXT, NODE and BOX begin an element; TEXTNODE does not
        state.elementType = record.type;
        state.layer = -1;
        state.typeNumber = -1;
        return nullptr;
    case 0x00: case 0x01: case 0x02: case 0x03: {
        static const char* const boxes[] = {"Unexpected HEADER record.", "Unexpected BGNLIB record.",
                                            "Unexpected LIBNAME record.", "Unexpected UNITS record."};
        state.stop = true;
        return boxes[record.type];
    }
    case 0x04:
        state.stop = true;
        return nullptr;
    case 0x05: {
        const bool open = state.inStructure || state.mainStructure;
        state.inStructure = true;
        state.groupStructure = false;
        state.mainStructure = false;
        if (!open) return nullptr;
        state.stop = true;
        return "Missing ENDSTR record.";
    }
    case 0x06: return TakeStructureName(state, record);
    case 0x07: {
        const bool open = state.inStructure || state.mainStructure;
        state.inStructure = state.mainStructure = state.groupStructure = false;
        if (open) return nullptr;
        state.stop = true;
        return "ENDSTR record without BGNSTR.";
    }
    case 0x0D: {
        if (record.size < 2) return nullptr;
        const bool duplicate = state.layer != -1;
        state.layer = long(GdsUInt16(record.data));
        if (!duplicate) return nullptr;
        state.stop = true;
        return "Duplicate LAYER record.";
    }
    case 0x0E: return TakeTypeNumber(state, record, "Duplicate DATATYPE record.");
    case 0x16: return TakeTypeNumber(state, record, "Duplicate TEXTTYPE record.");
    case 0x2A: return TakeTypeNumber(state, record, "Duplicate NODETYPE record.");
    case 0x2E: return TakeTypeNumber(state, record, "Duplicate BOXTYPE record.");
    case 0x11:
        state.elementType = 0;
        return nullptr;
    case 0x12:
        if (record.dataType == 0x06) return nullptr;
        state.stop = true;
        return "SNAME record without data.";
    default: return nullptr;
    }
}
