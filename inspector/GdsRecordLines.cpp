/*
 * Turns one GDS-II record into its lines of the listing. ListRecord writes a banner where one is
 * due, opens the line with the type numbers, and then picks the text by record type, passing
 * layers, type numbers and coordinates to helpers and the rest without values to a table. What it
 * remarks on depends on the record and on the lister state from before it, which the caller passes
 * in; nothing is kept here between calls. TakeStructureName is the one function that changes that
 * state.
 */
#include "GdsRecordLines.h"

#include "common/GdsNumbers.h"
#include "common/GdsRecords.h"
#include "common/Rounding.h"

#include <cstdint>

namespace {

// Records that list a fixed text and change nothing; kinds with values are handled apart.
struct FixedRecord {
    const char* text;
    bool flagged;
};

// Returns an entry that lives as long as the program, or null for a type without a fixed text.
// ListRecord asks here last, so types with a case of their own do not arrive.
const FixedRecord* FixedText(unsigned type) {
    static const FixedRecord presentation{"PRESENTATION (ignored)", false};
    static const FixedRecord spacing{"SPACING (ignored)", false};
    static const FixedRecord string{"STRING (ignored)", false};
    static const FixedRecord uinteger{"UINTEGER (ignored by Vexlay)", false};
    static const FixedRecord ustring{"USTRING (ignored by Vexlay)", false};
    static const FixedRecord reflibs{"REFLIBS (ignored by Vexlay)", true};
    static const FixedRecord fonts{"FONTS (ignored by Vexlay)", true};
    // The row is found by subtracting the first type, so rows must follow the type numbers without
    // a gap: 0x26 - 0x22 = 4 gives ELFLAGS.
    static const FixedRecord high[] = {
        {"GENERATIONS (ignored by Vexlay)", true},                                    // 0x22
        {"ATTRTABLE (name of attribute definition file, ignored by Vexlay)", true},   // 0x23
        {"STYPTABLE (unreleased feature, ignored by Vexlay)", true},                  // 0x24
        {"STRTYPE (unreleased feature, ignored by Vexlay)", true},                    // 0x25
        {"ELFLAGS (ignored by Vexlay)", true},                                        // 0x26
        {"ELKEY (unreleased feature, ignored by Vexlay)", true},                      // 0x27
        {"LINKTYPE (unreleased feature, ignored by Vexlay)", true},                   // 0x28
        {"LINKKEYS (unreleased feature, ignored by Vexlay)", true},                   // 0x29
    };
    static const FixedRecord props[] = {
        {"PROPATTR (ignored by Vexlay)", true},   // 0x2B
        {"PROPVALUE (ignored by Vexlay)", true},  // 0x2C
    };
    // Starts at 0x2F because 0x2D and 0x2E are BOX and BOXTYPE, which ListRecord handles itself.
    // FORMAT, 0x36, is row 7.
    static const FixedRecord tail[] = {
        {"PLEX (ignored by Vexlay)", true},        // 0x2F
        {"BGNEXTN (ignored by Vexlay)", true},     // 0x30
        {"ENDEXTN (ignored by Vexlay)", true},     // 0x31
        {"TAPENUM (ignored by Vexlay)", true},     // 0x32
        {"TAPECODE (ignored by Vexlay)", true},    // 0x33
        {"STRCLASS (ignored by Vexlay)", true},    // 0x34
        {"RESERVED (ignored by Vexlay)", true},    // 0x35
        {"FORMAT (ignored by Vexlay)", true},      // 0x36
        {"MASK (ignored by Vexlay)", true},        // 0x37
        {"ENDMASKS (ignored by Vexlay)", true},    // 0x38
        {"LIBDIRSIZE (ignored by Vexlay)", true},  // 0x39
        {"SRFNAME (ignored by Vexlay)", true},     // 0x3A
        {"LIBSECUR (ignored by Vexlay)", true},    // 0x3B
    };
    switch (type) {
    case GDS_PRESENTATION: return &presentation;
    case GDS_SPACING: return &spacing;
    case GDS_STRING: return &string;
    case GDS_UINTEGER: return &uinteger;
    case GDS_USTRING: return &ustring;
    case GDS_REFLIBS: return &reflibs;
    case GDS_FONTS: return &fonts;
    default: break;
    }
    if (type >= GDS_GENERATIONS && type <= GDS_LINKKEYS) return &high[type - GDS_GENERATIONS];
    if (type == GDS_PROPATTR || type == GDS_PROPVALUE) return &props[type - GDS_PROPATTR];
    if (type >= GDS_PLEX && type <= GDS_LIBSECUR) return &tail[type - GDS_PLEX];
    return nullptr;
}

// The banner appended before the line of the record it announces.
const char* BannerOf(unsigned type) {
    // The five leading signs reach column 5, where the listing expects the mark that tells library
    // and structure banners from element banners. Null means that the type has no banner.
    switch (type) {
    case GDS_ENDLIB: return "=====END OF LIBRARY=======================================";
    case GDS_BGNSTR: return "=====BEGIN OF NEW STRUCTURE DEFINITION====================";
    case GDS_BOUNDARY: return "-----BEGIN OF NEW ELEMENT: BOUNDARY-----------------------";
    case GDS_PATH: return "-----BEGIN OF NEW ELEMENT: PATH---------------------------";
    case GDS_SREF: return "-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------";
    case GDS_AREF: return "-----BEGIN OF NEW ELEMENT: ARRAY--------------------------";
    case GDS_TEXT: return "-----BEGIN OF NEW ELEMENT: TEXT---------------------------";
    case GDS_TEXTNODE: return "-----BEGIN OF NEW ELEMENT: TEXTNODE-----------------------";
    case GDS_NODE: return "-----BEGIN OF NEW ELEMENT: NODE---------------------------";
    case GDS_BOX: return "-----BEGIN OF NEW ELEMENT: BOX----------------------------";
    default: return nullptr;
    }
}

// Works on a copy, so the record keeps its tildes. With them replaced, "Vexlay~Main" matches the
// name "Vexlay Main" that the callers compare with.
std::string NameWithBlanks(const GdsRecord& record) {
    std::string name(NameOf(record));
    std::replace(name.begin(), name.end(), '~', ' ');
    return name;
}

}  // namespace

// The view points into the record's own data and must not be used after that data changes. GDS-II
// pads odd names with a null byte, so the four bytes of "TOP" and a null give three characters; a
// name without a null is taken whole.
std::string_view NameOf(const GdsRecord& record) {
    const std::string_view name(reinterpret_cast<const char*>(record.data.data()), record.data.size());
    return name.substr(0, std::min(name.find('\0'), name.size()));
}

// Updates the state for a structure name and returns the text of an error box, or null if there is
// none. A record that is not ASCII sets stop, which ends the record loop after this record.
const char* TakeStructureName(ListerState& state, const GdsRecord& record) {
    if (record.dataType != GDS_ASCII) {
        state.stop = true;
        return "STRNAME record without data.";
    }
    const std::string name = NameWithBlanks(record);
    if (name == "Vexlay Main") {
        // The main structure is tracked by its own flag in place of inStructure, so checks for an
        // open structure have to ask both.
        state.inStructure = false;
        state.mainStructure = true;
    } else {
        // Assigned for each other name, so an ordinary structure after a group clears the flag
        // again.
        state.groupStructure = name.starts_with("Vex Group");
    }
    return nullptr;
}

// Guards the decoders, which read a fixed number of bytes. Needs a line already started. On false
// it has finished that line and added the reason, so the caller must write nothing more for the
// record; a one-byte LAYER reports 1 of 2 data bytes. Extra bytes are accepted.
bool Holds(LineWriter& w, const GdsRecord& record, std::size_t bytes) {
    if (record.data.size() >= bytes) return true;
    w.Put(GdsRecordName(record.type));
    w.Flag();
    w.Emit();
    w.EmitText("     Record too short: %zu of %zu data bytes, value not shown", record.data.size(), bytes);
    return false;
}

namespace {

void ListLayer(LineWriter& w, const GdsRecord& record, const ListerState& before) {
    if (!Holds(w, record, 2)) return;
    // Read as unsigned, so a stored -1 shows as 65535 and falls under the remark for values over
    // 255.
    const unsigned value = GdsUInt16(record.data.data());
    w.Put("LAYER, ");
    // -1 stands for no layer met yet. The state must be the one from before this record, or the
    // first layer would already count as a duplicate.
    if (before.layer != -1) w.Put("(duplicate) ");
    if (value == 0) {
        w.Put("index: 0 (will be renumbered in Vexlay 2.x)");
        w.Flag();
    } else {
        w.Put("index: ");
        w.PutNumber(value);
        if (value > 255) {
            w.Put(" (interpreted as 255 by Vexlay 2.x)");
            w.Flag();
        }
    }
    w.Emit();
}

// The name comes from the caller as a constant, so that its copy has a known length.
void ListTypeNumber(LineWriter& w, const GdsRecord& record, const ListerState& before, std::string_view name,
                    bool showDuplicate) {
    if (!Holds(w, record, 2)) return;
    w.Put(name);
    // Chooses the separator too: true gives "DATATYPE, 5", or "DATATYPE, (duplicate) 5" on a
    // second one, and false gives "TEXTTYPE 5" with no remark about repeats.
    if (showDuplicate) {
        w.Put(", ");
        if (before.typeNumber != -1) w.Put("(duplicate) ");
    } else {
        w.Put(" ");
    }
    w.PutNumber(GdsUInt16(record.data.data()));
    w.Emit();
}

void ListXY(LineWriter& w, const GdsRecord& record, unsigned elementType, double scale) {
    // A point is two 4-byte integers. Twenty data bytes make 2 points with 4 bytes left over,
    // which sets partPoint; the whole points are still counted.
    const std::size_t points = record.data.size() / 8;
    const bool partPoint = record.data.size() % 8 != 0;
    w.Put("XY, ");
    if (points >= 2) {
        w.PutNumber(points);
        w.Put(" points");
    } else if (points == 0) {
        w.Put("no points");
        w.Flag();
    } else {
        // the single point in whole micrometres
        const double x = double(RoundHalfAwaySaturated(GdsInt32(record.data.data()) * scale * 0.01));
        // scale gives hundredths of a micrometre, hence the factor 0.01. At a scale of 0.1, a
        // coordinate of 1600 is 1.6 micrometres and prints as 2.00, since rounding comes before
        // the two decimals.
        const double y = double(RoundHalfAwaySaturated(GdsInt32(record.data.data() + 4) * scale * 0.01));
        // One point is a complete position for a reference or a text, so those lines stay
        // unflagged; an outline, a path, a box or an array needs more and is flagged.
        switch (elementType) {
        case GDS_BOUNDARY: case GDS_PATH: case GDS_BOX: w.Add("only 1 node: (%.2lf,%.2lf)", x, y); w.Flag(); break;
        case GDS_SREF: w.Add("position: (%.2lf,%.2lf)", x, y); break;
        case GDS_AREF: w.Add("array, only 1 node: (%.2lf,%.2lf)", x, y); w.Flag(); break;
        case GDS_TEXT: w.Add("position: (%.2lf,%.2lf), ignored by Vexlay", x, y); break;
        case GDS_NODE: w.Add("position: (%.2lf,%.2lf), ignored by Vexlay", x, y); w.Flag(); break;
        default: w.Add("unknown element, ignored by Vexlay"); w.Flag(); break;
        }
    }
    // The flag belongs to the line still being built, so it is set before Emit, and the
    // explanation follows as a line of its own.
    if (partPoint) w.Flag();
    w.Emit();
    if (partPoint) w.EmitText("     Record size is not a whole number of points: %zu data bytes", record.data.size());
}

}  // namespace

// The callers have already advanced their state over this record, so they pass the copy taken
// before it. scale is in hundredths of a micrometre per database unit.
void ListRecord(LineWriter& w, const GdsRecord& record, const ListerState& before, double scale) {
    const unsigned type = record.type;
    // Written before StartRecord, because the banner is a line of its own and must stand above the
    // record's line.
    if (const char* banner = BannerOf(type)) w.EmitFixed(banner);
    w.StartRecord(type, record.dataType);
    switch (type) {
    // ListHeader reads these records before the loop begins, so one that turns up here is out of
    // place and flagged.
    case GDS_HEADER: case GDS_BGNLIB: case GDS_LIBNAME: case GDS_UNITS:
        w.Put(GdsRecordName(type));
        w.Flag();
        w.Emit();
        break;
    case GDS_BGNSTR:
        w.Put(GdsRecordName(type));
        w.Emit();
        // Asks the earlier state, since this record itself opens a structure: one still open at
        // this point was never ended.
        if (before.inStructure || before.mainStructure) w.EmitFixed("     Missing ENDSTR record!");
        break;
    case GDS_STRNAME: {
        // TakeStructureName stops the loop for the same condition, so this is the last record
        // listed.
        if (record.dataType != GDS_ASCII) {
            w.Put("STRNAME record without data.");
            w.Emit();
            break;
        }
        const std::string name = NameWithBlanks(record);
        w.Put("STRNAME, structure name: ");
        w.AddName(name);
        w.Emit();
        // The prefix "Vex Group" has nine characters, so substr(9) leaves what follows it: "Vex
        // Group12" gives 12.
        if (name == "Vexlay Main")
            w.EmitFixed("     Vexlay will recognize this as the top symbol");
        else if (name.starts_with("Vex Group"))
            w.EmitText("     Vexlay group with index: %ld", ParseLeadingInteger(std::string_view(name).substr(9)));
        break;
    }
    case GDS_ENDSTR:
        w.Put(GdsRecordName(type));
        w.Emit();
        // Both flags are needed: with inStructure alone, the end of the main structure would be
        // reported as having no beginning.
        if (!before.inStructure && !before.mainStructure) w.EmitFixed("ENDSTR record without BGNSTR.");
        break;
    // names of the records met most are copied as constants of a known length
    case GDS_ENDLIB: w.Put("ENDLIB"); w.Emit(); break;
    case GDS_BOUNDARY: w.Put("BOUNDARY"); w.Emit(); break;
    case GDS_PATH: w.Put("PATH"); w.Emit(); break;
    case GDS_SREF: w.Put("SREF"); w.Emit(); break;
    case GDS_AREF: w.Put("AREF"); w.Emit(); break;
    case GDS_TEXT: w.Put("TEXT"); w.Flag(); w.Emit(); break;
    case GDS_NODE: w.Put("NODE"); w.Flag(); w.Emit(); break;
    case GDS_ENDEL: w.Put("ENDEL"); w.Emit(); break;
    case GDS_BOX: w.Put("BOX"); w.Emit(); break;
    case GDS_LAYER: ListLayer(w, record, before); break;
    case GDS_DATATYPE: ListTypeNumber(w, record, before, "DATATYPE", true); break;
    case GDS_WIDTH:
        if (Holds(w, record, 4)) {
            w.Put("WIDTH, value: ");
            // The width is read as signed and shown in hundredths of a micrometre, rounded to a
            // whole number: 2000 units at a scale of 0.1 print as 200.
            w.PutNumber(RoundHalfAwaySaturated(GdsInt32(record.data.data()) * scale));
            w.Emit();
        }
        break;
    case GDS_XY: ListXY(w, record, before.elementType, scale); break;
    case GDS_SNAME: {
        if (record.dataType != GDS_ASCII) {
            w.Put("SNAME record without data.");
            w.Emit();
            break;
        }
        const std::string name = NameWithBlanks(record);
        w.Put("SNAME, name: ");
        w.AddName(name);
        if (name.starts_with("Vex Group"))
            w.Add(" (Vexlay group with index: %ld)", ParseLeadingInteger(std::string_view(name).substr(9)));
        w.Emit();
        break;
    }
    case GDS_COLROW:
        // Two 2-byte numbers, columns first.
        if (Holds(w, record, 4)) {
            w.Add("COLROW, columns: %d, rows: %d", GdsUInt16(record.data.data()), GdsUInt16(record.data.data() + 2));
            w.Emit();
        }
        break;
    case GDS_TEXTNODE: w.Put("TEXTNODE (not used in GDS-II)"); w.Emit(); break;
    case GDS_TEXTTYPE: ListTypeNumber(w, record, before, "TEXTTYPE", false); break;
    case GDS_STRANS:
        if (Holds(w, record, 2)) {
            const unsigned bits = GdsUInt16(record.data.data());
            w.Put(GdsRecordName(type));
            if (bits & 0x8000) w.Put(", reflected");
            if (bits & 0x0004) w.Put(", absolute magnification");
            if (bits & 0x0002) w.Put(", absolute angle");
            // 0x0006 joins the two absolute bits, so either one flags the line while reflection
            // alone does not. The value 0x8006 lists all three remarks and is flagged.
            if (bits & 0x0006) w.Flag();
            w.Emit();
        }
        break;
    case GDS_MAG:
        // The value is an eight-byte GDS-II real with a base-16 exponent, not an IEEE double, so
        // it has to go through DecodeGdsReal.
        if (Holds(w, record, 8)) {
            w.Add("MAG, magnification factor: %lg", DecodeGdsReal(record.data.data()));
            w.Emit();
        }
        break;
    case GDS_ANGLE:
        if (Holds(w, record, 8)) {
            w.Add("ANGLE, rotation angle: %lg degrees", DecodeGdsReal(record.data.data()));
            w.Emit();
        }
        break;
    case GDS_PATHTYPE:
        if (Holds(w, record, 2)) {
            w.Put("PATHTYPE ");
            w.PutNumber(GdsUInt16(record.data.data()));
            w.Emit();
        }
        break;
    case GDS_NODETYPE: ListTypeNumber(w, record, before, "NODETYPE", false); break;
    case GDS_BOXTYPE: ListTypeNumber(w, record, before, "BOXTYPE", false); break;
    default:
        // A null here means that neither the cases above nor the tables know the type; it still
        // gets a flagged line, so no record is passed over silently.
        if (const FixedRecord* fixed = FixedText(type)) {
            w.Put(fixed->text);
            if (fixed->flagged) w.Flag();
        } else {
            w.Put("Unrecognized record!");
            w.Flag();
        }
        w.Emit();
        break;
    }
}

// A part of the record loop that one thread lists: whole records from start to end, and
// the lister's state before the first of them.
