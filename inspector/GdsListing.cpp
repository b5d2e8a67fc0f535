#include "GdsListing.h"

#include "BinaryFile.h"
#include "GdsNumbers.h"
#include "ListingBuffer.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "Rounding.h"
#include "WaitCursor.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxLine = 399;

const char kStructureBanner[] = "=====BEGIN OF NEW STRUCTURE DEFINITION====================";
const char kLibraryEndBanner[] = "=====END OF LIBRARY=======================================";

// Records that list a fixed text and change nothing; kinds with values are handled apart.
struct FixedRecord {
    const char* text;
    bool flagged;
};

const FixedRecord* FixedText(unsigned type) {
    static const FixedRecord presentation{"PRESENTATION (ignored)", false};
    static const FixedRecord spacing{"SPACING (ignored)", false};
    static const FixedRecord string{"STRING (ignored)", false};
    static const FixedRecord uinteger{"UINTEGER (ignored by Vexlay)", false};
    static const FixedRecord ustring{"USTRING (ignored by Vexlay)", false};
    static const FixedRecord reflibs{"REFLIBS (ignored by Vexlay)", true};
    static const FixedRecord fonts{"FONTS (ignored by Vexlay)", true};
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
    case 0x17: return &presentation;
    case 0x18: return &spacing;
    case 0x19: return &string;
    case 0x1D: return &uinteger;
    case 0x1E: return &ustring;
    case 0x1F: return &reflibs;
    case 0x20: return &fonts;
    default: break;
    }
    if (type >= 0x22 && type <= 0x29) return &high[type - 0x22];
    if (type == 0x2B || type == 0x2C) return &props[type - 0x2B];
    if (type >= 0x2F && type <= 0x3B) return &tail[type - 0x2F];
    return nullptr;
}

const char* ElementBanner(unsigned type) {
    switch (type) {
    case 0x08: return "-----BEGIN OF NEW ELEMENT: BOUNDARY-----------------------";
    case 0x09: return "-----BEGIN OF NEW ELEMENT: PATH---------------------------";
    case 0x0A: return "-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------";
    case 0x0B: return "-----BEGIN OF NEW ELEMENT: ARRAY--------------------------";
    case 0x0C: return "-----BEGIN OF NEW ELEMENT: TEXT---------------------------";
    case 0x14: return "-----BEGIN OF NEW ELEMENT: TEXTNODE-----------------------";
    case 0x15: return "-----BEGIN OF NEW ELEMENT: NODE---------------------------";
    case 0x2D: return "-----BEGIN OF NEW ELEMENT: BOX----------------------------";
    default: return nullptr;
    }
}

class GdsLister {
public:
    GdsLister(const std::string& path, ListingBuffer& listing) : path_(path), listing_(listing) {}

    bool Run();

private:
    enum class ReadResult { Ok, NoLength, BadLength, Short };

    // -- line building: one line at a time, cut at kMaxLine characters
    void StartRecordLine() {
        length_ = 0;
        Add("%02X%02X ", type_, dataType_);
    }
    template <class... A>
    void Add(std::string_view format, const A&... args) {
        const std::size_t room = kMaxLine - length_;
        const std::size_t n = CFormatTo(line_ + length_, room + 1, format, args...);
        length_ += n < room ? n : room;
    }
    // Bytes from the file as text: the name ends at its first NUL, control bytes show as '?'
    // so that every entry stays one line; '~' is a blank where the readers make it one.
    void AddName(std::string_view name) {
        for (char c : name) {
            if (length_ >= kMaxLine) break;
            const unsigned char u = static_cast<unsigned char>(c);
            line_[length_++] = u < 0x20 || u == 0x7F ? '?' : c;
        }
    }
    void Flag() {
        if (length_ > 4) line_[4] = '>';
    }
    void Emit() { listing_.Append(std::string_view(line_, length_)); }
    template <class... A>
    void EmitText(std::string_view format, const A&... args) {
        length_ = 0;
        Add(format, args...);
        Emit();
    }
    void Box(const char* text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::None); }
    template <class... A>
    bool Fail(std::string_view format, const A&... args) {
        EmitText(format, args...);
        Box(std::string(line_, length_).c_str());
        return false;
    }

    // -- records
    ReadResult ReadRecord();
    std::string_view Data() const { return {reinterpret_cast<const char*>(record_.data()) + 2, dataSize_}; }
    const std::uint8_t* DataBytes() const { return record_.data() + 2; }
    std::string_view NameOf() const {
        std::string_view name = Data();
        return name.substr(0, std::min(name.find('\0'), name.size()));
    }
    std::string NameWithBlanks() const {
        std::string name(NameOf());
        for (char& c : name)
            if (c == '~') c = ' ';
        return name;
    }
    // A record too short for the value it must hold is flagged instead of decoded.
    bool Holds(std::size_t bytes, const char* name);

    bool ListHeader();
    void ListRecord();
    void ListXY();
    void ListLayer();
    void ListTypeNumber(const char* name, bool showDuplicate, const char* duplicateBox);
    void StartElement() {
        elementType_ = type_;
        layer_ = -1;
        typeNumber_ = -1;
    }

    const std::string& path_;
    ListingBuffer& listing_;
    BinaryInputFile in_;
    std::vector<std::uint8_t> record_ = std::vector<std::uint8_t>(256);
    std::size_t dataSize_ = 0;
    unsigned type_ = 0;
    unsigned dataType_ = 0;

    char line_[kMaxLine + 1];
    std::size_t length_ = 0;

    bool stop_ = false;
    bool inStructure_ = false;
    bool mainStructure_ = false;
    bool groupStructure_ = false;
    unsigned elementType_ = 0;
    long layer_ = -1;
    long typeNumber_ = -1;
    double scale_ = 0;  // hundredths of a micrometre per database unit
};

GdsLister::ReadResult GdsLister::ReadRecord() {
    std::uint8_t head[2];
    if (!in_.ReadExact(head, 2)) return ReadResult::NoLength;
    const unsigned length = GdsUInt16(head);
    if (length < 4) return ReadResult::BadLength;
    const std::size_t rest = length - 2;
    if (record_.size() < rest) record_.resize(rest);
    if (!in_.ReadExact(record_.data(), rest)) return ReadResult::Short;
    type_ = record_[0];
    dataType_ = record_[1];
    dataSize_ = rest - 2;
    return ReadResult::Ok;
}

bool GdsLister::Holds(std::size_t bytes, const char* name) {
    if (dataSize_ >= bytes) return true;
    Add("%s", name);
    Flag();
    Emit();
    EmitText("     Record too short: %zu of %zu data bytes, value not shown", dataSize_, bytes);
    return false;
}

bool GdsLister::ListHeader() {
    std::uint8_t head[6];
    if (!in_.ReadExact(head, 6) || head[0] != 0x00 || head[1] != 0x06 || head[2] != 0x00 ||
        head[3] != 0x02) {
        length_ = 0;
        Add("The file ");
        AddName(path_);
        Add(" is not a valid GDS-II file.");
        Emit();
        Box(std::string(line_, length_).c_str());
        return false;
    }
    EmitText("0002 HEADER, GDS-II version: %d", head[4] * 256 + head[5]);

    std::uint8_t size[2];
    if (!in_.ReadExact(size, 2)) return Fail("Missing BGNLIB record.");
    if (GdsUInt16(size) != 28) return Fail("Illegal size of BGNLIB record: %d", GdsUInt16(size));
    std::uint8_t bgnlib[26];
    if (!in_.ReadExact(bgnlib, 26) || bgnlib[0] != 0x01 || bgnlib[1] != 0x02)
        return Fail("Missing BGNLIB record.");
    EmitText("0102 BGNLIB");
    const std::uint8_t* d = bgnlib + 2;
    EmitText("     Last mod. date/time:   %02d-%02d-%02d %02d:%02d:%02d", GdsUInt16(d), GdsUInt16(d + 2),
             GdsUInt16(d + 4), GdsUInt16(d + 6), GdsUInt16(d + 8), GdsUInt16(d + 10));
    d += 12;
    EmitText("     Last access date/time: %02d-%02d-%02d %02d:%02d:%02d", GdsUInt16(d), GdsUInt16(d + 2),
             GdsUInt16(d + 4), GdsUInt16(d + 6), GdsUInt16(d + 8), GdsUInt16(d + 10));

    if (ReadRecord() != ReadResult::Ok || type_ != 0x02 || dataType_ != 0x06)
        return Fail("Missing LIBNAME record.");
    length_ = 0;
    Add("0206 LIBNAME, Library name: ");
    AddName(NameOf());
    Emit();

    for (;;) {
        if (ReadRecord() != ReadResult::Ok) return Fail("Missing UNITS record.");
        if (type_ == 0x03 && dataType_ == 0x05) break;
        EmitText("%2X%2X (Ignored by Vexlay)", type_, dataType_);
    }
    length_ = 0;
    Add("0305 ");
    if (!Holds(16, "UNITS")) return Fail("Missing UNITS record.");
    Add("UNITS");
    Emit();
    EmitText("     Database unit in user units: %le", DecodeGdsReal(DataBytes()));
    const double meters = DecodeGdsReal(DataBytes() + 8);
    EmitText("     Database unit in meters:     %le", meters);
    scale_ = meters * 1e8;
    return true;
}

void GdsLister::ListLayer() {
    if (!Holds(2, "LAYER")) return;
    const unsigned value = GdsUInt16(DataBytes());
    const bool duplicate = layer_ != -1;
    Add("LAYER, ");
    if (duplicate) Add("(duplicate) ");
    if (value == 0) {
        Add("index: 0 (will be renumbered in Vexlay 2.x)");
        Flag();
    } else if (value <= 255) {
        Add("index: %d", value);
    } else {
        Add("index: %d (interpreted as 255 by Vexlay 2.x)", value);
        Flag();
    }
    Emit();
    layer_ = long(value);
    if (duplicate) {
        Box("Duplicate LAYER record.");
        stop_ = true;
    }
}

// DATATYPE, TEXTTYPE, NODETYPE and BOXTYPE share one slot in an element.
void GdsLister::ListTypeNumber(const char* name, bool showDuplicate, const char* duplicateBox) {
    if (!Holds(2, name)) return;
    const unsigned value = GdsUInt16(DataBytes());
    const bool duplicate = typeNumber_ != -1;
    Add("%s", name);
    if (showDuplicate) {
        Add(", ");
        if (duplicate) Add("(duplicate) ");
        Add("%d", value);
    } else {
        Add(" %d", value);
    }
    Emit();
    typeNumber_ = long(value);
    if (duplicate) {
        Box(duplicateBox);
        stop_ = true;
    }
}

void GdsLister::ListXY() {
    const std::size_t points = dataSize_ / 8;
    Add("XY, ");
    if (points >= 2) {
        Add("%zu points", points);
        if (dataSize_ % 8 != 0) Flag();
        Emit();
    } else if (points == 0) {
        Add("no points");
        Flag();
        Emit();
    } else {
        // the single point in whole micrometres
        const double x = double(RoundHalfAwaySaturated(GdsInt32(DataBytes()) * scale_ * 0.01));
        const double y = double(RoundHalfAwaySaturated(GdsInt32(DataBytes() + 4) * scale_ * 0.01));
        switch (elementType_) {
        case 0x08: case 0x09: case 0x2D: Add("only 1 node: (%.2lf,%.2lf)", x, y); Flag(); break;
        case 0x0A: Add("position: (%.2lf,%.2lf)", x, y); break;
        case 0x0B: Add("array, only 1 node: (%.2lf,%.2lf)", x, y); Flag(); break;
        case 0x0C: Add("position: (%.2lf,%.2lf), ignored by Vexlay", x, y); break;
        case 0x15: Add("position: (%.2lf,%.2lf), ignored by Vexlay", x, y); Flag(); break;
        default: Add("unknown element, ignored by Vexlay"); Flag(); break;
        }
        if (dataSize_ % 8 != 0) Flag();
        Emit();
    }
    if (dataSize_ % 8 != 0) EmitText("     Record size is not a whole number of points: %zu data bytes", dataSize_);
}

void GdsLister::ListRecord() {
    StartRecordLine();
    if (const char* banner = ElementBanner(type_)) {
        // the banner goes before the line of the record it announces
        length_ = 0;
        Add("%s", banner);
        Emit();
        StartRecordLine();
        if (type_ != 0x14) StartElement();
    }
    switch (type_) {
    case 0x00: case 0x01: case 0x02: case 0x03: {
        static const char* const names[] = {"HEADER", "BGNLIB", "LIBNAME", "UNITS"};
        static const char* const boxes[] = {"Unexpected HEADER record.", "Unexpected BGNLIB record.",
                                            "Unexpected LIBNAME record.", "Unexpected UNITS record."};
        Add("%s", names[type_]);
        Flag();
        Emit();
        Box(boxes[type_]);
        stop_ = true;
        break;
    }
    case 0x04:
        EmitText("%s", kLibraryEndBanner);
        StartRecordLine();
        Add("ENDLIB");
        Emit();
        stop_ = true;
        break;
    case 0x05: {
        length_ = 0;
        Add("%s", kStructureBanner);
        Emit();
        StartRecordLine();
        Add("BGNSTR");
        Emit();
        if (inStructure_ || mainStructure_) {
            EmitText("     Missing ENDSTR record!");
            Box("Missing ENDSTR record.");
            stop_ = true;
        }
        inStructure_ = true;
        groupStructure_ = false;
        mainStructure_ = false;
        break;
    }
    case 0x06: {
        if (dataType_ != 0x06) {
            Add("STRNAME record without data.");
            Emit();
            Box("STRNAME record without data.");
            stop_ = true;
            break;
        }
        const std::string name = NameWithBlanks();
        Add("STRNAME, structure name: ");
        AddName(name);
        Emit();
        if (name == "Vexlay Main") {
            inStructure_ = false;
            mainStructure_ = true;
            EmitText("     Vexlay will recognize this as the top symbol");
        } else if (name.starts_with("Vex Group")) {
            groupStructure_ = true;
            EmitText("     Vexlay group with index: %ld", ParseLeadingInteger(std::string_view(name).substr(9)));
        } else {
            groupStructure_ = false;
        }
        break;
    }
    case 0x07:
        Add("ENDSTR");
        Emit();
        if (!inStructure_ && !mainStructure_) {
            EmitText("ENDSTR record without BGNSTR.");
            Box("ENDSTR record without BGNSTR.");
            stop_ = true;
        }
        inStructure_ = mainStructure_ = groupStructure_ = false;
        break;
    case 0x08: Add("BOUNDARY"); Emit(); break;
    case 0x09: Add("PATH"); Emit(); break;
    case 0x0A: Add("SREF"); Emit(); break;
    case 0x0B: Add("AREF"); Emit(); break;
    case 0x0C: Add("TEXT"); Flag(); Emit(); break;
    case 0x0D: ListLayer(); break;
    case 0x0E: ListTypeNumber("DATATYPE", true, "Duplicate DATATYPE record."); break;
    case 0x0F:
        if (Holds(4, "WIDTH")) {
            Add("WIDTH, value: %ld", RoundHalfAwaySaturated(GdsInt32(DataBytes()) * scale_));
            Emit();
        }
        break;
    case 0x10: ListXY(); break;
    case 0x11:
        Add("ENDEL");
        Emit();
        elementType_ = 0;
        break;
    case 0x12: {
        if (dataType_ != 0x06) {
            Add("SNAME record without data.");
            Emit();
            Box("SNAME record without data.");
            stop_ = true;
            break;
        }
        const std::string name = NameWithBlanks();
        Add("SNAME, name: ");
        AddName(name);
        if (name.starts_with("Vex Group"))
            Add(" (Vexlay group with index: %ld)", ParseLeadingInteger(std::string_view(name).substr(9)));
        Emit();
        break;
    }
    case 0x13:
        if (Holds(4, "COLROW")) {
            Add("COLROW, columns: %d, rows: %d", GdsUInt16(DataBytes()), GdsUInt16(DataBytes() + 2));
            Emit();
        }
        break;
    case 0x14: Add("TEXTNODE (not used in GDS-II)"); Emit(); break;
    case 0x15: Add("NODE"); Flag(); Emit(); break;
    case 0x16: ListTypeNumber("TEXTTYPE", false, "Duplicate TEXTTYPE record."); break;
    case 0x1A:
        if (Holds(2, "STRANS")) {
            const unsigned bits = GdsUInt16(DataBytes());
            Add("STRANS");
            if (bits & 0x8000) Add(", reflected");
            if (bits & 0x0004) Add(", absolute magnification");
            if (bits & 0x0002) Add(", absolute angle");
            if (bits & 0x0006) Flag();
            Emit();
        }
        break;
    case 0x1B:
        if (Holds(8, "MAG")) {
            Add("MAG, magnification factor: %lg", DecodeGdsReal(DataBytes()));
            Emit();
        }
        break;
    case 0x1C:
        if (Holds(8, "ANGLE")) {
            Add("ANGLE, rotation angle: %lg degrees", DecodeGdsReal(DataBytes()));
            Emit();
        }
        break;
    case 0x21:
        if (Holds(2, "PATHTYPE")) {
            Add("PATHTYPE %d", GdsUInt16(DataBytes()));
            Emit();
        }
        break;
    case 0x2A: ListTypeNumber("NODETYPE", false, "Duplicate NODETYPE record."); break;
    case 0x2D: Add("BOX"); Emit(); break;
    case 0x2E: ListTypeNumber("BOXTYPE", false, "Duplicate BOXTYPE record."); break;
    default:
        if (const FixedRecord* fixed = FixedText(type_)) {
            Add("%s", fixed->text);
            if (fixed->flagged) Flag();
        } else {
            Add("Unrecognized record!");
            Flag();
        }
        Emit();
        break;
    }
}

bool GdsLister::Run() {
    listing_.Clear();
    length_ = 0;
    Add("File: ");
    AddName(path_);
    // the entry's own line feed always survives the cut, so that it shows as two lines
    if (length_ >= kMaxLine) length_ = kMaxLine - 1;
    line_[length_++] = '\n';
    Emit();
    if (!in_.Open(path_)) return Fail("Cannot open file!");
    WaitCursor wait;
    if (!ListHeader()) return false;
    while (!stop_) {
        if (ReadRecord() != ReadResult::Ok) break;  // the end of the stream, or a broken length
        ListRecord();
    }
    return true;
}

}  // namespace

bool ListGdsRecords(const std::string& path, ListingBuffer& listing) {
    GdsLister lister(path, listing);
    return lister.Run();
}

bool ListGdsRecords(const std::string& path) { return ListGdsRecords(path, Listing()); }
