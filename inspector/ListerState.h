#pragma once
// What the lister carries from one record of the loop to the next, and how a record moves
// it. The lines of a record depend on the state before it only, so that the state alone can
// be carried ahead of the lines. Inline: a scan of the whole stream runs through it.
#include "common/GdsNumbers.h"
#include "common/GdsRecordReader.h"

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
const char* TakeStructureName(ListerState& state, const GdsRecord& record);

// DATATYPE, TEXTTYPE, NODETYPE and BOXTYPE fill the same slot; a second one stops.
inline const char* TakeTypeNumber(ListerState& state, const GdsRecord& record, const char* duplicateBox) {
    if (record.data.size() < 2) return nullptr;  // listed as too short, the slot stays
    const bool duplicate = state.typeNumber != -1;
    state.typeNumber = long(GdsUInt16(record.data.data()));
    if (!duplicate) return nullptr;
    state.stop = true;
    return duplicateBox;
}

// Moves the state over one record of the loop. Returns the box the record shows (null for
// none); a record with a box, and ENDLIB, set the stop flag.
inline const char* Advance(ListerState& state, const GdsRecord& record) {
    switch (record.type) {
    case GDS_BOUNDARY: case GDS_PATH: case GDS_SREF: case GDS_AREF: case GDS_TEXT: case GDS_NODE: case GDS_BOX:
        // these begin an element; TEXTNODE does not
        state.elementType = record.type;
        state.layer = -1;
        state.typeNumber = -1;
        return nullptr;
    case GDS_HEADER: case GDS_BGNLIB: case GDS_LIBNAME: case GDS_UNITS: {
        static const char* const boxes[] = {"Unexpected HEADER record.", "Unexpected BGNLIB record.",
                                            "Unexpected LIBNAME record.", "Unexpected UNITS record."};
        state.stop = true;
        return boxes[record.type];
    }
    case GDS_ENDLIB:
        state.stop = true;
        return nullptr;
    case GDS_BGNSTR: {
        const bool open = state.inStructure || state.mainStructure;
        state.inStructure = true;
        state.groupStructure = false;
        state.mainStructure = false;
        if (!open) return nullptr;
        state.stop = true;
        return "Missing ENDSTR record.";
    }
    case GDS_STRNAME: return TakeStructureName(state, record);
    case GDS_ENDSTR: {
        const bool open = state.inStructure || state.mainStructure;
        state.inStructure = state.mainStructure = state.groupStructure = false;
        if (open) return nullptr;
        state.stop = true;
        return "ENDSTR record without BGNSTR.";
    }
    case GDS_LAYER: {
        if (record.data.size() < 2) return nullptr;
        const bool duplicate = state.layer != -1;
        state.layer = long(GdsUInt16(record.data.data()));
        if (!duplicate) return nullptr;
        state.stop = true;
        return "Duplicate LAYER record.";
    }
    case GDS_DATATYPE: return TakeTypeNumber(state, record, "Duplicate DATATYPE record.");
    case GDS_TEXTTYPE: return TakeTypeNumber(state, record, "Duplicate TEXTTYPE record.");
    case GDS_NODETYPE: return TakeTypeNumber(state, record, "Duplicate NODETYPE record.");
    case GDS_BOXTYPE: return TakeTypeNumber(state, record, "Duplicate BOXTYPE record.");
    case GDS_ENDEL:
        state.elementType = 0;
        return nullptr;
    case GDS_SNAME:
        if (record.dataType == GDS_ASCII) return nullptr;
        state.stop = true;
        return "SNAME record without data.";
    default: return nullptr;
    }
}
