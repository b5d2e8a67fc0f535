/*
 * Turns a record type into its name by direct index, so the strings must stand in the order of the
 * GdsRecordType values: 0x10 is index 16, "XY".
 */
#include "GdsRecords.h"

const char* GdsRecordName(unsigned type) {
    // Sixty entries, 0 to 0x3B; a string left out would shift the later names and leave a null
    // pointer at the end.
    static const char* const names[GdsLastRecordType + 1] = {
        "HEADER",    "BGNLIB",   "LIBNAME",   "UNITS",      "ENDLIB",    "BGNSTR",      "STRNAME",
        "ENDSTR",    "BOUNDARY", "PATH",      "SREF",       "AREF",      "TEXT",        "LAYER",
        "DATATYPE",  "WIDTH",    "XY",        "ENDEL",      "SNAME",     "COLROW",      "TEXTNODE",
        "NODE",      "TEXTTYPE", "PRESENTATION", "SPACING", "STRING",    "STRANS",      "MAG",
        "ANGLE",     "UINTEGER", "USTRING",   "REFLIBS",    "FONTS",     "PATHTYPE",    "GENERATIONS",
        "ATTRTABLE", "STYPTABLE", "STRTYPE",  "ELFLAGS",    "ELKEY",     "LINKTYPE",    "LINKKEYS",
        "NODETYPE",  "PROPATTR", "PROPVALUE", "BOX",        "BOXTYPE",   "PLEX",        "BGNEXTN",
        "ENDEXTN",   "TAPENUM",  "TAPECODE",  "STRCLASS",   "RESERVED",  "FORMAT",      "MASK",
        "ENDMASKS",  "LIBDIRSIZE", "SRFNAME", "LIBSECUR"};
    return type <= GdsLastRecordType ? names[type] : nullptr;
}
