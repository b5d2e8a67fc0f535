#include "GdsListing.h"

#include "BinaryFile.h"
#include "GdsNumbers.h"
#include "GdsRecordReader.h"
#include "ListingBuffer.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "Rounding.h"
#include "WaitCursor.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMaxLine = 399;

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

// The banner appended before the line of the record it announces.
const char* BannerOf(unsigned type) {
    switch (type) {
    case 0x04: return "=====END OF LIBRARY=======================================";
    case 0x05: return "=====BEGIN OF NEW STRUCTURE DEFINITION====================";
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

// BOUNDARY, PATH, SREF, AREF, TEXT, NODE and BOX begin an element; TEXTNODE does not.
bool StartsElement(unsigned type) {
    switch (type) {
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x15: case 0x2D: return true;
    default: return false;
    }
}

// The name ends at its first NUL.
std::string_view NameOf(const GdsRecordView& record) {
    const std::string_view name(reinterpret_cast<const char*>(record.data), record.size);
    return name.substr(0, std::min(name.find('\0'), name.size()));
}

std::string NameWithBlanks(const GdsRecordView& record) {
    std::string name(NameOf(record));
    std::replace(name.begin(), name.end(), '~', ' ');
    return name;
}

// What the lister carries from one record to the next.
struct ListerState {
    bool stop = false;
    bool inStructure = false;
    bool mainStructure = false;  // the structure "Vexlay Main"
    bool groupStructure = false;
    unsigned elementType = 0;  // record type of the current element, 0 after ENDEL
    long layer = -1;           // -1: none yet in this element
    long typeNumber = -1;      // DATATYPE, TEXTTYPE, NODETYPE or BOXTYPE: one shared slot
};

// DATATYPE, TEXTTYPE, NODETYPE and BOXTYPE fill the same slot; a second one stops.
const char* TakeTypeNumber(ListerState& state, const GdsRecordView& record, const char* duplicateBox) {
    if (record.size < 2) return nullptr;  // listed as too short, the slot stays
    const bool duplicate = state.typeNumber != -1;
    state.typeNumber = long(GdsUInt16(record.data));
    if (!duplicate) return nullptr;
    state.stop = true;
    return duplicateBox;
}

// Moves the state over one record of the loop. Returns the box the record shows (null for
// none); a record with a box, and ENDLIB, set the stop flag. The lines of a record depend on
// the state before it only, so that the state alone can be carried ahead of the lines.
const char* Advance(ListerState& state, const GdsRecordView& record) {
    if (StartsElement(record.type)) {
        state.elementType = record.type;
        state.layer = -1;
        state.typeNumber = -1;
    }
    switch (record.type) {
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
    case 0x06: {
        if (record.dataType != 0x06) {
            state.stop = true;
            return "STRNAME record without data.";
        }
        const std::string name = NameWithBlanks(record);
        if (name == "Vexlay Main") {
            state.inStructure = false;
            state.mainStructure = true;
        } else {
            state.groupStructure = name.starts_with("Vex Group");
        }
        return nullptr;
    }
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

// Builds one line at a time, cut at kMaxLine characters, and appends it to a listing.
class LineWriter {
public:
    explicit LineWriter(ListingBuffer& listing) : listing_(listing) {}

    void Start() { length_ = 0; }
    // "%02X%02X "
    void StartRecord(unsigned type, unsigned dataType) {
        static const char hex[] = "0123456789ABCDEF";
        line_[0] = hex[(type >> 4) & 0xF];
        line_[1] = hex[type & 0xF];
        line_[2] = hex[(dataType >> 4) & 0xF];
        line_[3] = hex[dataType & 0xF];
        line_[4] = ' ';
        length_ = 5;
    }
    void Put(std::string_view text) {
        const std::size_t n = std::min(text.size(), kMaxLine - length_);
        std::memcpy(line_ + length_, text.data(), n);
        length_ += n;
    }
    // "%d", "%ld", "%zu"
    void PutNumber(std::integral auto value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Put(std::string_view(digits, std::size_t(end - digits)));
    }
    template <class... A>
    void Add(std::string_view format, const A&... args) {
        const std::size_t room = kMaxLine - length_;
        const std::size_t n = CFormatTo(line_ + length_, room + 1, format, args...);
        length_ += n < room ? n : room;
    }
    // Bytes from the file as text: control bytes show as '?' so that every entry stays one line.
    void AddName(std::string_view name) {
        for (char c : name) {
            if (length_ >= kMaxLine) break;
            const unsigned char u = static_cast<unsigned char>(c);
            line_[length_++] = u < 0x20 || u == 0x7F ? '?' : c;
        }
    }
    // The entry's own line feed always survives the cut.
    void EndWithLineFeed() {
        if (length_ >= kMaxLine) length_ = kMaxLine - 1;
        line_[length_++] = '\n';
    }
    void Flag() {
        if (length_ > 4) line_[4] = '>';
    }
    void Emit() { listing_.Append(Text()); }
    void EmitFixed(std::string_view text) {
        Start();
        Put(text);
        Emit();
    }
    template <class... A>
    void EmitText(std::string_view format, const A&... args) {
        Start();
        Add(format, args...);
        Emit();
    }
    std::string_view Text() const { return {line_, length_}; }

private:
    ListingBuffer& listing_;
    char line_[kMaxLine + 1];
    std::size_t length_ = 0;
};

// A record too short for the value it must hold is flagged instead of decoded.
bool Holds(LineWriter& w, const GdsRecordView& record, std::size_t bytes, const char* name) {
    if (record.size >= bytes) return true;
    w.Put(name);
    w.Flag();
    w.Emit();
    w.EmitText("     Record too short: %zu of %zu data bytes, value not shown", record.size, bytes);
    return false;
}

void ListLayer(LineWriter& w, const GdsRecordView& record, const ListerState& before) {
    if (!Holds(w, record, 2, "LAYER")) return;
    const unsigned value = GdsUInt16(record.data);
    w.Put("LAYER, ");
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

void ListTypeNumber(LineWriter& w, const GdsRecordView& record, const ListerState& before, const char* name,
                    bool showDuplicate) {
    if (!Holds(w, record, 2, name)) return;
    w.Put(name);
    if (showDuplicate) {
        w.Put(", ");
        if (before.typeNumber != -1) w.Put("(duplicate) ");
    } else {
        w.Put(" ");
    }
    w.PutNumber(GdsUInt16(record.data));
    w.Emit();
}

void ListXY(LineWriter& w, const GdsRecordView& record, unsigned elementType, double scale) {
    const std::size_t points = record.size / 8;
    const bool partPoint = record.size % 8 != 0;
    w.Put("XY, ");
    if (points >= 2) {
        w.PutNumber(points);
        w.Put(" points");
    } else if (points == 0) {
        w.Put("no points");
        w.Flag();
    } else {
        // the single point in whole micrometres
        const double x = double(RoundHalfAwaySaturated(GdsInt32(record.data) * scale * 0.01));
        const double y = double(RoundHalfAwaySaturated(GdsInt32(record.data + 4) * scale * 0.01));
        switch (elementType) {
        case 0x08: case 0x09: case 0x2D: w.Add("only 1 node: (%.2lf,%.2lf)", x, y); w.Flag(); break;
        case 0x0A: w.Add("position: (%.2lf,%.2lf)", x, y); break;
        case 0x0B: w.Add("array, only 1 node: (%.2lf,%.2lf)", x, y); w.Flag(); break;
        case 0x0C: w.Add("position: (%.2lf,%.2lf), ignored by Vexlay", x, y); break;
        case 0x15: w.Add("position: (%.2lf,%.2lf), ignored by Vexlay", x, y); w.Flag(); break;
        default: w.Add("unknown element, ignored by Vexlay"); w.Flag(); break;
        }
    }
    if (partPoint) w.Flag();
    w.Emit();
    if (partPoint) w.EmitText("     Record size is not a whole number of points: %zu data bytes", record.size);
}

// Appends the lines of one record of the loop: its banner, its line and its remarks.
void ListRecord(LineWriter& w, const GdsRecordView& record, const ListerState& before, double scale) {
    const unsigned type = record.type;
    if (const char* banner = BannerOf(type)) w.EmitFixed(banner);
    w.StartRecord(type, record.dataType);
    switch (type) {
    case 0x00: case 0x01: case 0x02: case 0x03: {
        static const char* const names[] = {"HEADER", "BGNLIB", "LIBNAME", "UNITS"};
        w.Put(names[type]);
        w.Flag();
        w.Emit();
        break;
    }
    case 0x04: w.Put("ENDLIB"); w.Emit(); break;
    case 0x05:
        w.Put("BGNSTR");
        w.Emit();
        if (before.inStructure || before.mainStructure) w.EmitFixed("     Missing ENDSTR record!");
        break;
    case 0x06: {
        if (record.dataType != 0x06) {
            w.Put("STRNAME record without data.");
            w.Emit();
            break;
        }
        const std::string name = NameWithBlanks(record);
        w.Put("STRNAME, structure name: ");
        w.AddName(name);
        w.Emit();
        if (name == "Vexlay Main")
            w.EmitFixed("     Vexlay will recognize this as the top symbol");
        else if (name.starts_with("Vex Group"))
            w.EmitText("     Vexlay group with index: %ld", ParseLeadingInteger(std::string_view(name).substr(9)));
        break;
    }
    case 0x07:
        w.Put("ENDSTR");
        w.Emit();
        if (!before.inStructure && !before.mainStructure) w.EmitFixed("ENDSTR record without BGNSTR.");
        break;
    case 0x08: w.Put("BOUNDARY"); w.Emit(); break;
    case 0x09: w.Put("PATH"); w.Emit(); break;
    case 0x0A: w.Put("SREF"); w.Emit(); break;
    case 0x0B: w.Put("AREF"); w.Emit(); break;
    case 0x0C: w.Put("TEXT"); w.Flag(); w.Emit(); break;
    case 0x0D: ListLayer(w, record, before); break;
    case 0x0E: ListTypeNumber(w, record, before, "DATATYPE", true); break;
    case 0x0F:
        if (Holds(w, record, 4, "WIDTH")) {
            w.Put("WIDTH, value: ");
            w.PutNumber(RoundHalfAwaySaturated(GdsInt32(record.data) * scale));
            w.Emit();
        }
        break;
    case 0x10: ListXY(w, record, before.elementType, scale); break;
    case 0x11: w.Put("ENDEL"); w.Emit(); break;
    case 0x12: {
        if (record.dataType != 0x06) {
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
    case 0x13:
        if (Holds(w, record, 4, "COLROW")) {
            w.Add("COLROW, columns: %d, rows: %d", GdsUInt16(record.data), GdsUInt16(record.data + 2));
            w.Emit();
        }
        break;
    case 0x14: w.Put("TEXTNODE (not used in GDS-II)"); w.Emit(); break;
    case 0x15: w.Put("NODE"); w.Flag(); w.Emit(); break;
    case 0x16: ListTypeNumber(w, record, before, "TEXTTYPE", false); break;
    case 0x1A:
        if (Holds(w, record, 2, "STRANS")) {
            const unsigned bits = GdsUInt16(record.data);
            w.Put("STRANS");
            if (bits & 0x8000) w.Put(", reflected");
            if (bits & 0x0004) w.Put(", absolute magnification");
            if (bits & 0x0002) w.Put(", absolute angle");
            if (bits & 0x0006) w.Flag();
            w.Emit();
        }
        break;
    case 0x1B:
        if (Holds(w, record, 8, "MAG")) {
            w.Add("MAG, magnification factor: %lg", DecodeGdsReal(record.data));
            w.Emit();
        }
        break;
    case 0x1C:
        if (Holds(w, record, 8, "ANGLE")) {
            w.Add("ANGLE, rotation angle: %lg degrees", DecodeGdsReal(record.data));
            w.Emit();
        }
        break;
    case 0x21:
        if (Holds(w, record, 2, "PATHTYPE")) {
            w.Put("PATHTYPE ");
            w.PutNumber(GdsUInt16(record.data));
            w.Emit();
        }
        break;
    case 0x2A: ListTypeNumber(w, record, before, "NODETYPE", false); break;
    case 0x2D: w.Put("BOX"); w.Emit(); break;
    case 0x2E: ListTypeNumber(w, record, before, "BOXTYPE", false); break;
    default:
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
struct Chunk {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    ListerState state;
    ListingBuffer lines;
    std::vector<const char*> boxes;
};

class GdsLister {
public:
    GdsLister(const std::string& path, ListingBuffer& listing, const ListingOptions& options)
        : path_(path), listing_(listing), threads_(options.threads),
          chunkBytes_(std::max<std::size_t>(options.chunkBytes, 1)), writer_(listing) {}

    bool Run();

private:
    void Box(const char* text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::None); }
    template <class... A>
    bool Fail(std::string_view format, const A&... args) {
        writer_.EmitText(format, args...);
        Box(std::string(writer_.Text()).c_str());
        return false;
    }

    bool ListHeader(GdsRecordReader& reader);
    void ListSequentially(GdsRecordReader& reader);
    void ListInParallel(GdsRecordReader& reader, unsigned threads);
    void ListChunk(Chunk& chunk) const;

    const std::string& path_;
    ListingBuffer& listing_;
    const unsigned threads_;
    const std::size_t chunkBytes_;
    BinaryInputFile file_;
    LineWriter writer_;
    double scale_ = 0;  // hundredths of a micrometre per database unit
};

bool GdsLister::ListHeader(GdsRecordReader& reader) {
    std::uint8_t head[6];
    if (!reader.ReadExact(head, 6) || head[0] != 0x00 || head[1] != 0x06 || head[2] != 0x00 || head[3] != 0x02) {
        writer_.Start();
        writer_.Put("The file ");
        writer_.AddName(path_);
        writer_.Put(" is not a valid GDS-II file.");
        writer_.Emit();
        Box(std::string(writer_.Text()).c_str());
        return false;
    }
    writer_.EmitText("0002 HEADER, GDS-II version: %d", head[4] * 256 + head[5]);

    std::uint8_t size[2];
    if (!reader.ReadExact(size, 2)) return Fail("Missing BGNLIB record.");
    if (GdsUInt16(size) != 28) return Fail("Illegal size of BGNLIB record: %d", GdsUInt16(size));
    std::uint8_t bgnlib[26];
    if (!reader.ReadExact(bgnlib, 26) || bgnlib[0] != 0x01 || bgnlib[1] != 0x02) return Fail("Missing BGNLIB record.");
    writer_.EmitFixed("0102 BGNLIB");
    const std::uint8_t* d = bgnlib + 2;
    writer_.EmitText("     Last mod. date/time:   %02d-%02d-%02d %02d:%02d:%02d", GdsUInt16(d), GdsUInt16(d + 2),
                     GdsUInt16(d + 4), GdsUInt16(d + 6), GdsUInt16(d + 8), GdsUInt16(d + 10));
    d += 12;
    writer_.EmitText("     Last access date/time: %02d-%02d-%02d %02d:%02d:%02d", GdsUInt16(d), GdsUInt16(d + 2),
                     GdsUInt16(d + 4), GdsUInt16(d + 6), GdsUInt16(d + 8), GdsUInt16(d + 10));

    GdsRecordView record;
    if (reader.Next(record) != GdsRecordReader::Result::Ok || record.type != 0x02 || record.dataType != 0x06)
        return Fail("Missing LIBNAME record.");
    writer_.Start();
    writer_.Put("0206 LIBNAME, Library name: ");
    writer_.AddName(NameOf(record));
    writer_.Emit();

    for (;;) {
        if (reader.Next(record) != GdsRecordReader::Result::Ok) return Fail("Missing UNITS record.");
        if (record.type == 0x03 && record.dataType == 0x05) break;
        writer_.EmitText("%2X%2X (Ignored by Vexlay)", record.type, record.dataType);
    }
    writer_.Start();
    writer_.Put("0305 ");
    if (!Holds(writer_, record, 16, "UNITS")) return Fail("Missing UNITS record.");
    writer_.Put("UNITS");
    writer_.Emit();
    writer_.EmitText("     Database unit in user units: %le", DecodeGdsReal(record.data));
    const double meters = DecodeGdsReal(record.data + 8);
    writer_.EmitText("     Database unit in meters:     %le", meters);
    scale_ = meters * 1e8;
    return true;
}

void GdsLister::ListSequentially(GdsRecordReader& reader) {
    ListerState state;
    GdsRecordView record;
    // the end of the stream, or a broken length, ends the loop as a stop does
    while (!state.stop && reader.Next(record) == GdsRecordReader::Result::Ok) {
        const ListerState before = state;
        const char* box = Advance(state, record);
        ListRecord(writer_, record, before, scale_);
        if (box) Box(box);
    }
}

void GdsLister::ListChunk(Chunk& chunk) const {
    GdsRecordReader reader(file_, chunk.start, chunk.end);
    LineWriter writer(chunk.lines);
    ListerState state = chunk.state;
    GdsRecordView record;
    while (reader.Next(record) == GdsRecordReader::Result::Ok) {
        const ListerState before = state;
        if (const char* box = Advance(state, record)) chunk.boxes.push_back(box);
        ListRecord(writer, record, before, scale_);
    }
    chunk.lines.Seal();
}

// Chunks handed from the scanning thread to the listing threads, in the order of the stream.
class ChunkQueue {
public:
    void Add(std::uint64_t start, std::uint64_t end, const ListerState& state) {
        {
            std::lock_guard lock(mutex_);
            Chunk& chunk = chunks_.emplace_back();  // references to earlier chunks stay valid
            chunk.start = start;
            chunk.end = end;
            chunk.state = state;
        }
        ready_.notify_one();
    }
    // No chunk comes after this.
    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    // The next chunk to list; null once the queue is closed and every chunk is taken.
    Chunk* Take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return taken_ < chunks_.size() || closed_; });
        return taken_ < chunks_.size() ? &chunks_[taken_++] : nullptr;
    }
    // The first failure of a listing thread, for the caller to rethrow.
    void Failed(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
    }
    // Only once every thread has ended:
    std::exception_ptr Failure() const { return failure_; }
    std::deque<Chunk>& Chunks() { return chunks_; }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk> chunks_;
    std::size_t taken_ = 0;
    bool closed_ = false;
    std::exception_ptr failure_;
};

// The scan of one pass over the records, on the calling thread, finds where the loop ends
// and the state at the start of each chunk; other threads list the chunks meanwhile, and
// the lists are joined in order. The listing is the one a single pass gives; the boxes show,
// from the calling thread and in order, once every line is in.
void GdsLister::ListInParallel(GdsRecordReader& reader, unsigned threads) {
    ChunkQueue queue;
    auto work = [&] {
        while (Chunk* chunk = queue.Take()) {
            try {
                ListChunk(*chunk);
            } catch (...) {
                queue.Failed(std::current_exception());
            }
        }
    };
    {
        std::vector<std::jthread> workers;  // joined when the scope ends, after the queue is closed
        struct CloseOnExit {
            ChunkQueue& queue;
            ~CloseOnExit() { queue.Close(); }
        } closer{queue};
        try {
            workers.reserve(threads - 1);
            for (unsigned k = 1; k < threads; ++k) workers.emplace_back(work);
        } catch (const std::system_error&) {
            // fewer threads list the same chunks
        }

        ListerState state;
        ListerState chunkState;
        std::uint64_t chunkStart = reader.Offset();
        std::uint64_t end = chunkStart;
        GdsRecordView record;
        for (;;) {
            const std::uint64_t at = reader.Offset();
            if (at - chunkStart >= chunkBytes_) {
                queue.Add(chunkStart, at, chunkState);
                chunkStart = at;
                chunkState = state;
            }
            if (reader.Next(record) != GdsRecordReader::Result::Ok) {
                end = at;  // the record that cannot be read is not listed
                break;
            }
            Advance(state, record);
            if (state.stop) {
                end = reader.Offset();
                break;
            }
        }
        if (end > chunkStart) queue.Add(chunkStart, end, chunkState);
        queue.Close();
        work();  // this thread lists chunks too
    }
    if (queue.Failure()) std::rethrow_exception(queue.Failure());

    for (Chunk& chunk : queue.Chunks()) listing_.Splice(std::move(chunk.lines));
    for (const Chunk& chunk : queue.Chunks())
        for (const char* box : chunk.boxes) Box(box);
}

bool GdsLister::Run() {
    listing_.Clear();
    writer_.Start();
    writer_.Put("File: ");
    writer_.AddName(path_);
    writer_.EndWithLineFeed();
    writer_.Emit();
    if (!file_.Open(path_)) return Fail("Cannot open file!");
    WaitCursor wait;
    GdsRecordReader reader(file_);
    if (!ListHeader(reader)) return false;
    const unsigned threads = threads_ > 0 ? threads_ : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t size = file_.Size();
    const std::uint64_t rest = size > reader.Offset() ? size - reader.Offset() : 0;
    if (threads > 1 && rest > chunkBytes_)
        ListInParallel(reader, threads);
    else
        ListSequentially(reader);
    listing_.Seal();
    return true;
}

}  // namespace

bool ListGdsRecords(const std::string& path, ListingBuffer& listing, const ListingOptions& options) {
    GdsLister lister(path, listing, options);
    return lister.Run();
}

bool ListGdsRecords(const std::string& path) { return ListGdsRecords(path, Listing()); }
