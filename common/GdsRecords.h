#pragma once
// The vocabulary of a GDS-II stream: record types, data types, and the two together.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

// The third byte of a record.
enum GdsRecordType : std::uint8_t {
    GDS_HEADER = 0x00, GDS_BGNLIB = 0x01, GDS_LIBNAME = 0x02, GDS_UNITS = 0x03,
    GDS_ENDLIB = 0x04, GDS_BGNSTR = 0x05, GDS_STRNAME = 0x06, GDS_ENDSTR = 0x07,
    GDS_BOUNDARY = 0x08, GDS_PATH = 0x09, GDS_SREF = 0x0A, GDS_AREF = 0x0B,
    GDS_TEXT = 0x0C, GDS_LAYER = 0x0D, GDS_DATATYPE = 0x0E, GDS_WIDTH = 0x0F,
    GDS_XY = 0x10, GDS_ENDEL = 0x11, GDS_SNAME = 0x12, GDS_COLROW = 0x13,
    GDS_TEXTNODE = 0x14, GDS_NODE = 0x15, GDS_TEXTTYPE = 0x16, GDS_PRESENTATION = 0x17,
    GDS_SPACING = 0x18, GDS_STRING = 0x19, GDS_STRANS = 0x1A, GDS_MAG = 0x1B,
    GDS_ANGLE = 0x1C, GDS_UINTEGER = 0x1D, GDS_USTRING = 0x1E, GDS_REFLIBS = 0x1F,
    GDS_FONTS = 0x20, GDS_PATHTYPE = 0x21, GDS_GENERATIONS = 0x22, GDS_ATTRTABLE = 0x23,
    GDS_STYPTABLE = 0x24, GDS_STRTYPE = 0x25, GDS_ELFLAGS = 0x26, GDS_ELKEY = 0x27,
    GDS_LINKTYPE = 0x28, GDS_LINKKEYS = 0x29, GDS_NODETYPE = 0x2A, GDS_PROPATTR = 0x2B,
    GDS_PROPVALUE = 0x2C, GDS_BOX = 0x2D, GDS_BOXTYPE = 0x2E, GDS_PLEX = 0x2F,
    GDS_BGNEXTN = 0x30, GDS_ENDEXTN = 0x31, GDS_TAPENUM = 0x32, GDS_TAPECODE = 0x33,
    GDS_STRCLASS = 0x34, GDS_RESERVED = 0x35, GDS_FORMAT = 0x36, GDS_MASK = 0x37,
    GDS_ENDMASKS = 0x38, GDS_LIBDIRSIZE = 0x39, GDS_SRFNAME = 0x3A, GDS_LIBSECUR = 0x3B,
};
// Types above this one are no records of the format.
inline constexpr unsigned GdsLastRecordType = GDS_LIBSECUR;

// The largest body a record can frame: its 16-bit length counts the 4 header bytes.
inline constexpr std::size_t GdsMaxBody = 65535 - 4;
// An XY record holds at most this many points.
inline constexpr int GdsMaxXYPoints = int(GdsMaxBody / 8);   // 8191

// The fourth byte of a record: how its data is coded.
enum GdsDataType : std::uint8_t {
    GDS_NODATA = 0, GDS_BITARRAY = 1, GDS_INT16 = 2, GDS_INT32 = 3, GDS_REAL4 = 4,
    GDS_REAL8 = 5, GDS_ASCII = 6,
};

// Record type and data type in one value, as the two bytes after the length read big-endian
// (0x1003: XY of 4-byte integers); every record with the data type that it carries.
enum class GdsRecordId : std::uint16_t {
    Header = 0x0002, BgnLib = 0x0102, LibName = 0x0206, Units = 0x0305,
    EndLib = 0x0400, BgnStr = 0x0502, StrName = 0x0606, EndStr = 0x0700,
    Boundary = 0x0800, Path = 0x0900, Sref = 0x0A00, Aref = 0x0B00,
    Text = 0x0C00, Layer = 0x0D02, DataType = 0x0E02, Width = 0x0F03,
    Xy = 0x1003, EndEl = 0x1100, SName = 0x1206, ColRow = 0x1302,
    TextNode = 0x1400, Node = 0x1500, TextType = 0x1602, Presentation = 0x1701,
    Spacing = 0x1802, String = 0x1906, Strans = 0x1A01, Mag = 0x1B05,
    Angle = 0x1C05, UInteger = 0x1D03, UString = 0x1E06, RefLibs = 0x1F06,
    Fonts = 0x2006, PathType = 0x2102, Generations = 0x2202, AttrTable = 0x2306,
    StypTable = 0x2406, StrType = 0x2502, ElFlags = 0x2601, ElKey = 0x2703,
    LinkType = 0x2802, LinkKeys = 0x2903, NodeType = 0x2A02, PropAttr = 0x2B02,
    PropValue = 0x2C06, Box = 0x2D00, BoxType = 0x2E02, Plex = 0x2F03,
    BgnExtn = 0x3003, EndExtn = 0x3103, TapeNum = 0x3202, TapeCode = 0x3302,
    StrClass = 0x3401, Reserved = 0x3503, Format = 0x3602, Mask = 0x3706,
    EndMasks = 0x3800, LibDirSize = 0x3902, SrfName = 0x3A06, LibSecur = 0x3B02,
};

constexpr GdsRecordId GdsRecordIdOf(unsigned type, unsigned dataType) {
    return GdsRecordId((type & 0xFF) << 8 | (dataType & 0xFF));
}

// "HEADER" to "LIBSECUR"; empty for a type above GdsLastRecordType.
inline std::string_view GdsRecordName(unsigned type) {
    static constexpr std::string_view names[GdsLastRecordType + 1] = {
        "HEADER",    "BGNLIB",   "LIBNAME",   "UNITS",      "ENDLIB",    "BGNSTR",      "STRNAME",
        "ENDSTR",    "BOUNDARY", "PATH",      "SREF",       "AREF",      "TEXT",        "LAYER",
        "DATATYPE",  "WIDTH",    "XY",        "ENDEL",      "SNAME",     "COLROW",      "TEXTNODE",
        "NODE",      "TEXTTYPE", "PRESENTATION", "SPACING", "STRING",    "STRANS",      "MAG",
        "ANGLE",     "UINTEGER", "USTRING",   "REFLIBS",    "FONTS",     "PATHTYPE",    "GENERATIONS",
        "ATTRTABLE", "STYPTABLE", "STRTYPE",  "ELFLAGS",    "ELKEY",     "LINKTYPE",    "LINKKEYS",
        "NODETYPE",  "PROPATTR", "PROPVALUE", "BOX",        "BOXTYPE",   "PLEX",        "BGNEXTN",
        "ENDEXTN",   "TAPENUM",  "TAPECODE",  "STRCLASS",   "RESERVED",  "FORMAT",      "MASK",
        "ENDMASKS",  "LIBDIRSIZE", "SRFNAME", "LIBSECUR"};
    return type <= GdsLastRecordType ? names[type] : std::string_view();
}

// How a failing test shows a type or an id: "XY", "XY/INT32 (0x1003)"; a type the format
// does not have as "TYPE61".
inline void PrintTo(GdsRecordType type, std::ostream* os) {
    const std::string_view name = GdsRecordName(type);
    if (name.empty()) *os << "TYPE" << unsigned(type);
    else *os << name;
}
inline void PrintTo(GdsRecordId id, std::ostream* os) {
    static constexpr std::string_view dataTypes[] = {"NODATA", "BITARRAY", "INT16", "INT32",
                                                     "REAL4",  "REAL8",    "ASCII"};
    static constexpr char hex[] = "0123456789ABCDEF";
    const unsigned value = unsigned(id), dataType = value & 0xFF;
    PrintTo(GdsRecordType(value >> 8), os);
    *os << "/";
    if (dataType <= GDS_ASCII) *os << dataTypes[dataType];
    else *os << "DATA" << dataType;
    *os << " (0x" << hex[value >> 12] << hex[(value >> 8) & 15] << hex[(value >> 4) & 15] << hex[value & 15]
        << ")";
}
