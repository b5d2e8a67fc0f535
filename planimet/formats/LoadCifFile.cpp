// CIF files: one CIF unit is one store unit (0.01 um) at top level, scaled by a / b inside
// a "DS n a b" definition. Besides standard CIF the comments this system's writers add are
// understood: the version first, the layer comment after an L statement, the ring comment and
// the comment after a call that marks a group call or the call of the main definition.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GroupReferences.h"
#include "LayoutFileReaders.h"
#include "ReaderContext.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/WaitCursor.h"

namespace {

constexpr int kEnd = -1;
// Longer text is still read to its end and only the surplus characters are not stored, so the
// position in the file stays right.
constexpr std::size_t kKeptText = 512;       // names, numbers and comments
constexpr std::size_t kCommentText = 199;    // comment text without its closing parenthesis
constexpr std::size_t kStatementText = 99;   // statement text shown in a syntax error
// Read compares with "greater than", so the eleventh counted message ends the reading. Counted
// warnings add to the same total, plain warnings do not.
constexpr int kMaxErrors = 10;
// Compared without regard to case in two places: the name in the 9 statement after a DS and the
// comment after a call.
constexpr std::string_view kMainSymbol = "VexlayMainSymbol";

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Only the letters A to Z are folded, so the result does not depend on the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[k]) != lower(prefix[k])) return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Text of at most `n` characters, as a fixed char field of n + 1 compares it.
std::string_view Field(std::string_view s, std::size_t n) { return s.substr(0, std::min(s.size(), n)); }

// Numbers are read saturated, so their sum may not fit: a sum beyond the range stays beyond
// it and its element is refused as out of range.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // Two numbers of opposite sign cannot overflow, so on overflow the sign of b alone tells which
    // end of the range was passed.
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// A number read by the number rule: saturated text value, or nothing when it was missing.
using Number = std::optional<std::int64_t>;

// Reads the whole text with one character of look-ahead: c_ is the character at pos_. Statement
// picks a handler by the first letter, and the handler leaves c_ on the closing semicolon, on the
// first character of the next statement, or at the end. Elements go to the Item functions while an
// ordinary definition is open, and to the top level otherwise, which includes the main definition.
class CifReader {
public:
    CifReader(const ReaderContext& ctx, TLayers& layers, std::string text)
        : ctx_(ctx), layout_(ctx.Layout()), layers_(layers), text_(std::move(text)) {}

    void Read();
    bool Ended() const { return ended_; }
    bool LongNames() const { return longNames_; }

private:
    // ---- characters ----
    void Next() {
        if (pos_ < text_.size()) ++pos_;
        // The cast keeps bytes from 0x80 upwards positive, so none of them can be taken for kEnd.
        // At the end of the text further calls change nothing.
        c_ = pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEnd;
    }
    void SkipBlanks() {
        while (IsBlank(c_)) Next();
    }
    void SkipToSemicolon() {
        while (c_ != ';' && c_ != kEnd) Next();
    }
    Number ReadNumber();
    std::string StatementText(std::size_t limit) const;
    // A comment from its '(' to the matching ')': its text without the closing parenthesis,
    // at most kCommentText characters; the current character is then the one after it.
    std::string ReadComment();

    // ---- messages ----
    void Error(const std::string& text) {
        ++errors_;
        ctx_.Error(text);
    }
    // For a warning that counts towards the error limit, while ctx_.Warning called directly does
    // not.
    void CountedWarning(const std::string& text) {
        ++errors_;
        ctx_.Warning(text);
    }
    // A value read or scaled that left the coordinate range refuses the element it belongs to.
    std::optional<std::int32_t> Coordinate(std::int64_t v);
    std::optional<std::int32_t> Scaled(std::int64_t v);
    bool RangeRefused();

    // ---- statements ----
    void Statement();
    void Comment();
    void RingComment(std::string_view text, int layer);
    // The layer of a definition is kept apart from that of the top level, so an L statement inside
    // a definition has no effect after its DF.
    int CurrentLayer() const { return inDefinition_ ? definitionLayer_ : topLayer_; }
    bool HasLayer() const { return CurrentLayer() >= 1 && CurrentLayer() <= 255; }
    bool InBody() const { return inDefinition_; }
    // Inside a definition refused at its DS nothing is kept.
    bool Dropped() const { return inDefinition_ && definitionNumber_ <= 0; }
    void Box();
    bool ReadPairs(std::vector<std::int32_t>& points, const char* kind);
    void Polygon();
    void Wire();
    void AddWire(const std::vector<std::int32_t>& points, std::int32_t width);
    void RoundFlash();
    void AddCircle(std::int64_t x, std::int64_t y, std::int64_t r);
    void Call();
    void Definition();
    void DefinitionStart();
    void Layer();
    int FindShortName(std::string_view name);
    int FindLongName(std::string_view name);
    int CreateLayer(std::string shortName, std::string longName, int number, std::int32_t colour,
                    std::int32_t hatch, std::int32_t pen);
    void WarnIfCut(const char* kind, std::size_t count, int limit);

    const ReaderContext& ctx_;
    VEXLayout& layout_;
    TLayers& layers_;
    std::string text_;
    std::size_t pos_ = 0;
    int c_ = kEnd;
    // Position of the statement's first character, from which StatementText quotes it even after
    // the reader has moved on.
    std::size_t statementStart_ = 0;

    long statement_ = 0;
    int errors_ = 0;
    bool ended_ = false;
    int version_ = 0;
    int topLayer_ = 0;
    int definitionLayer_ = 0;
    bool inDefinition_ = false;
    bool groupDefinition_ = false;
    bool mainDefinition_ = false;
    // Zero after a DS with a number that cannot be used, which makes Dropped true until the
    // definition ends.
    std::int64_t definitionNumber_ = -1;
    // Number of the main definition, whose calls at top level are ignored because its elements are
    // already there.
    std::int64_t mainNumber_ = -1;
    double scale_ = 1.0;
    // Set by any value that does not fit and cleared by RangeRefused, so one statement gives one
    // message however many of its values are too large. Statement clears it too, for the handlers
    // that leave without asking.
    bool outOfRange_ = false;
    // Tells Read whether the last comment met its closing parenthesis or ran into the end of the
    // text.
    bool commentClosed_ = false;
    bool longNames_ = false;
    // Alternating x and y values of the polygon or wire being read.
    std::vector<std::int32_t> points_;
};

// Skip what is neither a digit, '-', ';' nor the end; then the first character and every
// digit after it.
Number CifReader::ReadNumber() {
    while (!IsDigit(c_) && c_ != '-' && c_ != ';' && c_ != kEnd) Next();
    // The semicolon is left in place, so a statement with too few numbers cannot take them from
    // the next one, and a caller that gives up here need not skip anything.
    if (c_ == ';' || c_ == kEnd) return std::nullopt;
    // A minus sign counts only as the first character and otherwise starts the next number:
    // "10-20" gives 10 and then -20.
    std::string digits(1, char(c_));
    Next();
    while (IsDigit(c_)) {
        if (digits.size() < kKeptText) digits.push_back(char(c_));
        Next();
    }
    return ParseLeadingInteger(digits);
}

std::string CifReader::StatementText(std::size_t limit) const {
    // The quoted text includes the semicolon, and runs to the end of the file when there is none,
    // cut to the limit in both cases.
    const std::size_t end = text_.find(';', statementStart_);
    const std::size_t stop = end == std::string::npos ? text_.size() : end + 1;
    return text_.substr(statementStart_, std::min(stop - statementStart_, limit));
}

std::string CifReader::ReadComment() {
    std::string kept;
    int depth = 1;
    commentClosed_ = false;
    Next();
    while (c_ != kEnd) {
        // Inner parentheses are part of the text: "(a(b)c)" gives "a(b)c", because the first
        // closing one only brings the depth from 2 back to 1.
        if (c_ == '(') ++depth;
        if (c_ == ')' && --depth == 0) {
            commentClosed_ = true;
            Next();
            break;
        }
        if (kept.size() < kCommentText) kept.push_back(char(c_));
        Next();
    }
    return kept;
}

std::optional<std::int32_t> CifReader::Coordinate(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) {
        outOfRange_ = true;
        return std::nullopt;
    }
    return std::int32_t(v);
}

std::optional<std::int32_t> CifReader::Scaled(std::int64_t v) {
    // At top level and in the main definition file units are store units, so the value is only
    // checked. In another definition it is multiplied and rounded half away from zero: with "DS 1
    // 1 2" the value 5 becomes 2.5 and then 3, and -5 becomes -3.
    if (!InBody() || mainDefinition_) return Coordinate(v);
    std::int32_t out = 0;
    if (!RoundHalfAwayToInt32(double(v) * scale_, out)) {
        outOfRange_ = true;
        return std::nullopt;
    }
    return out;
}

bool CifReader::RangeRefused() {
    // Has to be asked before the optional results of Scaled or Coordinate are dereferenced: false
    // means that each value converted since the flag was last cleared has a result.
    if (!outOfRange_) return false;
    outOfRange_ = false;
    Error(CFormat("Value out of range in statement# %ld\nThe statement is ignored.", statement_));
    return true;
}

void CifReader::WarnIfCut(const char* kind, std::size_t count, int limit) {
    if (count > std::size_t(limit))
        ctx_.Warning(CFormat("%s in statement# %ld has %ld points.\nOnly the first %d points are kept.", kind,
                             statement_, long(count), limit));
}

void CifReader::Read() {
    c_ = text_.empty() ? kEnd : static_cast<unsigned char>(text_[0]);
    SkipBlanks();
    if (c_ == '(') {
        statement_ = 1;
        // The version is looked for in the raw text from here on, since the text returned by
        // ReadComment is cut at 199 characters.
        const std::size_t open = pos_;
        ReadComment();
        if (commentClosed_) {
            const std::string_view whole(text_.data() + open, pos_ - open);
            const std::size_t at = whole.find("Vexlay");
            if (at != std::string_view::npos) {
                std::string_view rest = whole.substr(at + 6);
                while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
                double v = 0;
                // The version is held in hundredths, so 2.5 becomes 250. The limit of 1e7 keeps
                // the product inside an int, and without a readable number the version stays 0.
                if (ParseLeadingDouble(rest, v) && std::isfinite(v) && std::abs(v) < 1e7) version_ = int(v * 100);
            }
        }
        SkipToSemicolon();
    }
    if (c_ == ';') {
        Next();
        SkipBlanks();
    }
    while (c_ != kEnd && !ended_) {
        ++statement_;
        Statement();
        // Call, Wire and others look beyond their own semicolon for a statement that belongs to
        // them, so c_ may already be on the next statement here.
        if (c_ == ';') {
            Next();
            SkipBlanks();
        }
        if (errors_ > kMaxErrors) {
            ctx_.Error("Too many errors!");
            // Setting ended_ leaves the loop and also keeps LoadCifFile from reporting an
            // unexpected end of file.
            ended_ = true;
        }
    }
}

void CifReader::Statement() {
    statementStart_ = pos_;
    outOfRange_ = false;
    switch (c_) {
    case '(': Comment(); return;
    // Digits start user extensions in CIF. The 9 that names a definition is read by
    // DefinitionStart, so one that arrives here does not name anything and is passed over.
    case '0': case '1': case '2': case '9': SkipToSemicolon(); return;
    case 'B': Box(); return;
    case 'P': Polygon(); return;
    case 'W': Wire(); return;
    case 'R': RoundFlash(); return;
    case 'C': Call(); return;
    case 'D': Definition(); return;
    case 'L': Layer(); return;
    case 'E': ended_ = true; return;
    default:
        Error(CFormat("Syntax error, statement: %ld\n%s", statement_, StatementText(kStatementText)));
        SkipToSemicolon();
        return;
    }
}

void CifReader::Comment() {
    const std::string text = ReadComment();
    // The skip comes first because RingComment expects c_ on the semicolon of the comment, from
    // where it looks for the wire that follows.
    SkipToSemicolon();
    if (text.starts_with("VexRing")) RingComment(text, CurrentLayer());
}

// "VexRing w x y r": a ring on the layer given, whatever it is; the wire that follows it
// outlines the same ring for other readers and is skipped.
void CifReader::RingComment(std::string_view text, int layer) {
    std::int64_t v[4] = {};
    // The numbers start after the seven letters of the keyword.
    std::size_t at = 7;
    for (std::int64_t& value : v) {
        while (at < text.size() && !IsDigit(text[at]) && text[at] != '-' && text[at] != ';') ++at;
        if (at >= text.size() || text[at] == ';') {
            Error(CFormat("Error in Ring statement# %ld\n", statement_));
            return;
        }
        std::size_t end = at + 1;
        while (end < text.size() && IsDigit(text[end])) ++end;
        value = ParseLeadingInteger(text.substr(at, end - at));
        at = end;
    }
    const std::int64_t w = v[0];
    if (!Dropped()) {
        std::optional<std::int32_t> x = Scaled(v[1]), y = Scaled(v[2]), r = Scaled(v[3]), half;
        // Inside a definition the width is scaled and halved with a single rounding: width 3 at
        // scale 5 gives 7.5 and is stored as 8. Rounding the scaled width first would add a second
        // error.
        if (InBody() && !mainDefinition_) {
            std::int32_t h = 0;
            if (RoundHalfAwayToInt32(double(w) * scale_ * 0.5, h)) half = h;
            else outOfRange_ = true;
        } else {
            half = Coordinate(w / 2);
        }
        if (!RangeRefused()) {
            if (InBody() && !mainDefinition_)
                layout_.AddRingItem(std::int32_t(definitionNumber_), *x, *y, *r, *half, layer, groupDefinition_);
            else
                layout_.AddRing(*x, *y, *r, *half, layer);
        }
    }
    if (c_ == ';') Next();
    SkipBlanks();
    // Only a W directly after the comment is skipped. The skip stops on its semicolon, which Read
    // then consumes, and any other statement is left for Read to handle.
    if (c_ == 'W') SkipToSemicolon();
}

void CifReader::Box() {
    if (!HasLayer()) {
        if (InBody())
            Error(CFormat("Box with missing layer specification.\nStatement: %ld, in Symbol %ld\n%s", statement_,
                          long(definitionNumber_), StatementText(kStatementText)));
        else
            Error(CFormat("Box with missing layer specification.\nStatement: %ld\n%s", statement_,
                          StatementText(kStatementText)));
        SkipToSemicolon();
        return;
    }
    Next();
    Number v[4];
    static const char* const kWhat[4] = {"Length of box", "Width of box", "X coordinate of box", "Y coordinate of box"};
    for (int k = 0; k < 4; ++k) {
        v[k] = ReadNumber();
        // ReadNumber has stopped at the semicolon or the end, so the rest of the file is read
        // normally after this return.
        if (!v[k]) {
            Error(CFormat("Unexpected end of box statement# %ld\n%s expected", statement_, kWhat[k]));
            return;
        }
    }
    const Number dxRead = ReadNumber();
    const Number dyRead = dxRead ? ReadNumber() : std::nullopt;
    // Without a direction the box lies along the x axis, as with "1 0". A direction with only its
    // first number counts as having y 0.
    const std::int64_t dx = dxRead.value_or(1), dy = dyRead.value_or(0);
    std::int64_t length = *v[0], width = *v[1];
    const std::int64_t x = *v[2], y = *v[3];
    SkipToSemicolon();
    if (Dropped()) return;
    // A box turned by half a circle covers the same area, so with dy 0 the sign of dx does not
    // matter and a plain rectangle is enough. All other directions, a quarter turn included, are
    // stored as a box with its direction.
    if (dy != 0) {
        // In files of versions 2.00 and 2.10 the two sides of a turned box are taken in the
        // opposite order. Boxes along the axis are not affected.
        if (version_ == 200 || version_ == 210) std::swap(length, width);
        // The direction keeps its angle whatever its length: a vector too long for the
        // packed halves is shortened, not cut to its low bits.
        double px = double(dx), py = double(dy);
        const double longest = std::max(std::abs(px), std::abs(py));
        // The longer part becomes 32767 and the other follows in proportion: 100000 and 50000
        // become 32767 and 16384.
        if (longest > 32767) px = RoundHalfAway(px * 32767 / longest), py = RoundHalfAway(py * 32767 / longest);
        const std::uint32_t direction = PackDirection(int(px), int(py));
        const auto cx = Scaled(x), cy = Scaled(y), l = Scaled(length), w = Scaled(width);
        if (RangeRefused()) return;
        if (InBody() && !mainDefinition_)
            layout_.AddBoxItem(std::int32_t(definitionNumber_), *cx, *cy, std::uint32_t(*l), std::uint32_t(*w),
                               direction, CurrentLayer(), groupDefinition_);
        else
            layout_.AddBox(*cx, *cy, std::uint32_t(*l), std::uint32_t(*w), direction, CurrentLayer());
        return;
    }
    // The edges are worked out in file units and scaled afterwards, so two boxes that share an
    // edge in the file still share it after rounding. At scale 1, length 40 at x 100 gives the
    // edges 80 and 120. Halving before the change of sign keeps even the smallest 64-bit value
    // negatable.
    const auto x1 = Scaled(SaturatingAdd(x, -(length / 2))), y1 = Scaled(SaturatingAdd(y, -(width / 2)));
    const auto x2 = Scaled(SaturatingAdd(x, length / 2)), y2 = Scaled(SaturatingAdd(y, width / 2));
    if (RangeRefused()) return;
    if (InBody() && !mainDefinition_)
        layout_.AddRectangleItem(std::int32_t(definitionNumber_), *x1, *y1, *x2, *y2, CurrentLayer(),
                                 groupDefinition_);
    else
        layout_.AddRectangle(*x1, *y1, *x2, *y2, CurrentLayer());
}

// Pairs up to a missing x; false (with its message) when a y is missing.
bool CifReader::ReadPairs(std::vector<std::int32_t>& points, const char* kind) {
    for (;;) {
        const Number x = ReadNumber();
        if (!x) return true;
        const Number y = ReadNumber();
        if (!y) {
            Error(CFormat("Unexpected end of %s statement# %ld\nY coordinate expected", kind, statement_));
            return false;
        }
        const auto sx = Scaled(*x), sy = Scaled(*y);
        // A value out of range is stored as 0 to keep x and y in step. The zero never reaches the
        // store, because the flag set by Scaled refuses the whole element.
        points.push_back(sx.value_or(0));
        points.push_back(sy.value_or(0));
    }
}

void CifReader::Polygon() {
    if (!HasLayer()) {
        Error(CFormat("Polygon statement# %ld with missing layer specification", statement_));
        SkipToSemicolon();
        return;
    }
    Next();
    points_.clear();
    // The result is not needed: after a missing y the error has been reported, and the complete
    // pairs before it still form the polygon.
    ReadPairs(points_, "Polygon");
    SkipToSemicolon();
    if (Dropped() || RangeRefused()) return;
    const std::size_t count = points_.size() / 2;
    WarnIfCut("Polygon", count, kMaxPolygonPoints);
    // The count is limited before it is narrowed to int, and the points beyond the limit are left
    // out after the warning.
    const int n = int(std::min<std::size_t>(count, kMaxPolygonPoints));
    if (InBody() && !mainDefinition_)
        layout_.AddPolygonItem(std::int32_t(definitionNumber_), points_.data(), n, CurrentLayer(), groupDefinition_);
    else
        layout_.AddPolygon(points_.data(), n, CurrentLayer());
}

void CifReader::AddWire(const std::vector<std::int32_t>& points, std::int32_t width) {
    // Asking RangeRefused also clears the flag, so Wire has to set outOfRange_ to the state of the
    // wire it hands over before each call, and restore that of the next wire afterwards.
    if (Dropped() || RangeRefused()) return;
    const std::size_t count = points.size() / 2;
    WarnIfCut("Wire", count, kMaxWirePoints);
    const int n = int(std::min<std::size_t>(count, kMaxWirePoints));
    // The store takes half the width, so a wire of width 20 is passed on with 10.
    if (InBody() && !mainDefinition_)
        layout_.AddWireItem(std::int32_t(definitionNumber_), points.data(), n, width / 2, CurrentLayer(),
                            groupDefinition_);
    else
        layout_.AddWire(points.data(), n, width / 2, CurrentLayer());
}

// Consecutive W statements of one width, each starting where the one before ended, make
// one wire.
void CifReader::Wire() {
    if (!HasLayer()) {
        Error(CFormat("Wire statement# %ld with missing layer specification", statement_));
        SkipToSemicolon();
        return;
    }
    Next();
    const Number widthRead = ReadNumber();
    if (!widthRead) {
        Error(CFormat("Unexpected end of Wire statement# %ld\nWidth of Wire expected", statement_));
        return;
    }
    std::int32_t width = Scaled(*widthRead).value_or(0);
    points_.clear();
    for (;;) {
        if (!ReadPairs(points_, "Wire")) {
            SkipToSemicolon();
            AddWire(points_, width);
            return;
        }
        if (c_ == ';') Next();
        SkipBlanks();
        // The next statement is already at hand here, so a wire is added only once it is known
        // that nothing continues it.
        if (c_ != 'W') {
            AddWire(points_, width);
            return;
        }
        // Statements joined here do not pass through the loop in Read, so they are counted and
        // their start is noted here, which keeps the numbers in messages right.
        ++statement_;
        statementStart_ = pos_;
        Next();
        // The range of the wire read so far and that of the next statement are kept apart.
        const bool currentOut = outOfRange_;
        outOfRange_ = false;
        const Number w2 = ReadNumber();
        const Number x2 = w2 ? ReadNumber() : std::nullopt;
        const Number y2 = x2 ? ReadNumber() : std::nullopt;
        if (!y2) {
            const char* what = !w2 ? "Width of Wire" : !x2 ? "X coordinate" : "Y coordinate";
            Error(CFormat("Unexpected end of Wire statement# %ld\n%s expected", statement_, what));
            SkipToSemicolon();
            // The faulty statement is left out, but the wire before it is still added and judged
            // by its own range flag alone.
            outOfRange_ = currentOut;
            AddWire(points_, width);
            return;
        }
        const std::int32_t sw = Scaled(*w2).value_or(0), sx = Scaled(*x2).value_or(0), sy = Scaled(*y2).value_or(0);
        const bool nextOut = outOfRange_;
        // "W 20 0 0 100 0; W 20 100 0 100 50;" becomes one wire through 0 0, 100 0 and 100 50: the
        // widths match and the second starts at the last point, which is not stored again. Widths
        // and points are compared after scaling. A wire with a value out of range never joins
        // another, since its zeros could match by chance.
        const bool continues = !currentOut && !nextOut && sw == width && points_.size() >= 2 &&
                               points_[points_.size() - 2] == sx && points_.back() == sy;
        if (!continues) {
            // The old wire is added under its own flag, which AddWire uses up. The flag of the new
            // statement is put back afterwards, so that it refuses the new wire and not the old
            // one.
            outOfRange_ = currentOut;
            AddWire(points_, width);
            outOfRange_ = nextOut;
            points_.clear();
            points_.push_back(sx);
            points_.push_back(sy);
            width = sw;
        }
    }
}

void CifReader::AddCircle(std::int64_t x, std::int64_t y, std::int64_t r) {
    if (Dropped()) return;
    const auto cx = Scaled(x), cy = Scaled(y), radius = Scaled(r);
    if (RangeRefused()) return;
    if (InBody() && !mainDefinition_)
        layout_.AddCircleItem(std::int32_t(definitionNumber_), *cx, *cy, *radius, CurrentLayer(), groupDefinition_);
    else
        layout_.AddCircle(*cx, *cy, *radius, CurrentLayer());
}

// A run of R statements; in files of the early versions two flashes of one centre are the
// outer and inner edge of a ring.
void CifReader::RoundFlash() {
    if (!HasLayer()) {
        Error(CFormat("RoundFlash statement# %ld with missing layer specification", statement_));
        SkipToSemicolon();
        return;
    }
    struct Flash {
        std::int64_t x, y, r;
    };
    // Holds one flash back until the next is read, because only the next can show whether the two
    // form a ring.
    std::optional<Flash> waiting;
    for (;;) {
        Next();
        const Number d = ReadNumber();
        if (!d) {
            Error(CFormat("Unexpected end of RoundFlash statement# %ld\nDiameter of circel expected", statement_));
            return;
        }
        const Number x = ReadNumber();
        if (!x) {
            Error(CFormat("Unexpected end of RoundFlash statement# %ld\nX coordinate of circel expected", statement_));
            return;
        }
        const Number y = ReadNumber();
        if (!y) {
            Error(CFormat("Unexpected end of RoundFlash statement# %ld\nY coordinate of circel expected", statement_));
            return;
        }
        SkipToSemicolon();
        // In version 2.00 the first number is already the radius, while in other files it is the
        // diameter and is halved.
        const Flash current{*x, *y, version_ == 200 ? *d : *d / 2};
        if (waiting && waiting->r >= 1) {
            // Pairs are joined only up to version 2.39. A file without a version has version_ 0
            // and keeps both circles.
            if (waiting->x == current.x && waiting->y == current.y && version_ >= 1 && version_ <= 239) {
                if (Dropped()) return;
                // The ring is stored by its middle line and half its width: radii 50 and 30 have
                // the sum 80 and the difference 20, which gives radius 40 and half width 10. The
                // absolute difference makes the order of the two flashes irrelevant. Doubles are
                // used because two saturated radii would overflow 64 bits.
                const double sum = std::abs(double(waiting->r) + double(current.r));
                const double difference = std::abs(double(waiting->r) - double(current.r));
                const auto cx = Scaled(current.x), cy = Scaled(current.y);
                std::optional<std::int32_t> radius, half;
                std::int32_t v = 0;
                if (!InBody() || mainDefinition_) {
                    // Two saturated radii sum beyond every integer: out of range before the cast.
                    const auto halfOf = [&](double length) {
                        return length / 2 > double(INT32_MAX) ? Coordinate(INT64_MAX) : Coordinate(std::int64_t(length) / 2);
                    };
                    radius = halfOf(sum), half = halfOf(difference);
                } else {
                    if (RoundHalfAwayToInt32(sum * scale_ * 0.5, v)) radius = v;
                    else outOfRange_ = true;
                    if (RoundHalfAwayToInt32(difference * scale_ * 0.5, v)) half = v;
                    else outOfRange_ = true;
                }
                if (RangeRefused()) return;
                if (InBody() && !mainDefinition_)
                    layout_.AddRingItem(std::int32_t(definitionNumber_), *cx, *cy, *radius, *half, CurrentLayer(),
                                        groupDefinition_);
                else
                    layout_.AddRing(*cx, *cy, *radius, *half, CurrentLayer());
                return;
            }
        }
        // The held flash found no partner and becomes a circle before the newer one takes its
        // place, so circles keep the order of the file.
        if (waiting) AddCircle(waiting->x, waiting->y, waiting->r);
        waiting.reset();
        if (c_ == ';') Next();
        SkipBlanks();
        if (c_ != 'R') {
            AddCircle(current.x, current.y, current.r);
            return;
        }
        statementStart_ = pos_;
        waiting = current;
    }
}

void CifReader::Call() {
    Next();
    const Number number = ReadNumber();
    if (!number) {
        Error(CFormat("Unexpected end of Call statement# %ld\nSymbol index expected", statement_));
        return;
    }
    // A point x, y of the symbol goes to a * x + c * y + tx and b * x + d * y + ty. The start is
    // the identity, and each item read is applied after those before it, so their order in the
    // file matters.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // A move inside a definition is written in the units of that definition and is scaled.
    // Rotation, mirroring and scaling have no unit, so the scale does not touch them.
    const double s = InBody() && !mainDefinition_ ? scale_ : 1.0;
    const auto itemError = [&](const char* what) {
        Error(CFormat("Unexpected end of symbol call statement# %ld\n%s expected", statement_, what));
    };
    SkipBlanks();
    bool itemsOk = true;
    while (itemsOk && (c_ == 'T' || c_ == 'M' || c_ == 'R' || c_ == 'S')) {
        const int item = c_;
        Next();
        if (item == 'T') {
            const Number x = ReadNumber();
            if (!x) { itemError("X coordinate of translation"); itemsOk = false; break; }
            const Number y = ReadNumber();
            if (!y) { itemError("Y coordinate of translation"); itemsOk = false; break; }
            tx += double(*x) * s, ty += double(*y) * s;
        } else if (item == 'M') {
            while (c_ != 'X' && c_ != 'Y' && c_ != ';' && c_ != kEnd) Next();
            // Mirroring in x negates everything that makes up the resulting x, including the move
            // collected so far: "T 10 0 M X" ends with tx at -10.
            if (c_ == 'X') a = -a, c = -c, tx = -tx;
            else if (c_ == 'Y') b = -b, d = -d, ty = -ty;
            else { itemError("Mirror direction X or Y"); itemsOk = false; break; }
            Next();
        } else if (item == 'R') {
            const Number p = ReadNumber();
            if (!p) { itemError("X coordinate for rotation"); itemsOk = false; break; }
            const Number q = ReadNumber();
            if (!q) { itemError("Y coordinate for rotation"); itemsOk = false; break; }
            const double len = std::hypot(double(*p), double(*q));
            // A direction of 0 0 has no angle and would divide by zero. The other items of the
            // call still apply.
            if (len == 0) {
                Error(CFormat("Rotation without direction in symbol call statement# %ld\nThe rotation is ignored.",
                              statement_));
            } else {
                const double cs = double(*p) / len, sn = double(*q) / len;
                // The new a, c and tx are held back because the line for b, d and ty still needs
                // the old ones. "T 10 0 R 0 1" has cosine 0 and sine 1, so the move 10, 0 becomes
                // 0, 10.
                const double na = cs * a - sn * b, nc = cs * c - sn * d, ntx = cs * tx - sn * ty;
                b = sn * a + cs * b, d = sn * c + cs * d, ty = sn * tx + cs * ty;
                a = na, c = nc, tx = ntx;
            }
        } else {
            double f[2] = {0, 0};
            for (int k = 0; k < 2 && itemsOk; ++k) {
                while (c_ == ' ') Next();
                // Factors may have decimals, which ReadNumber would split in two, so each is
                // gathered as text up to the next space or semicolon.
                std::string factor;
                while (c_ != ' ' && c_ != ';' && c_ != kEnd) {
                    if (factor.size() < kKeptText) factor.push_back(char(c_));
                    Next();
                }
                if (factor.empty()) {
                    itemError(k == 0 ? "X factor for scaling" : "Y factor for scaling");
                    itemsOk = false;
                    break;
                }
                ParseLeadingDouble(factor, f[k]);
            }
            if (!itemsOk) break;
            // The first factor acts on the resulting x and the second on the resulting y, so moves
            // read earlier are scaled as well.
            a *= f[0], c *= f[0], tx *= f[0];
            b *= f[1], d *= f[1], ty *= f[1];
        }
        SkipBlanks();
    }
    SkipToSemicolon();
    if (c_ == ';') Next();
    SkipBlanks();
    // Kept for the messages below, since statement_ moves on when a comment follows the call.
    const long callStatement = statement_;
    std::string note;
    bool hasNote = false;
    if (c_ == '(') {
        ++statement_;
        hasNote = true;
        int depth = 1;
        Next();
        while (c_ != '(' && c_ != ')' && c_ != ';' && c_ != kEnd) {
            // A tilde in the comment stands for a space.
            if (note.size() < kKeptText) note.push_back(c_ == '~' ? ' ' : char(c_));
            Next();
        }
        // The note ends at the first parenthesis or semicolon, but the comment itself runs to its
        // matching parenthesis. Without this loop a semicolon inside the comment would be taken
        // for the end of the statement.
        while (c_ != kEnd && depth > 0) {
            if (c_ == '(') ++depth;
            else if (c_ == ')') --depth;
            Next();
        }
        SkipToSemicolon();
    }
    // The elements of the main definition went straight to the top level, so carrying out this
    // call would place them twice.
    if (hasNote && EqualsNoCase(note, kMainSymbol)) return;
    if (Dropped()) return;
    if (hasNote && StartsWithNoCase(note, "group")) {
        if (*number <= 0 || *number > INT32_MAX) {
            Error(CFormat("Invalid group number %ld in Call statement# %ld\nThe call is ignored.", long(*number),
                          callStatement));
            return;
        }
        if (InBody() && !mainDefinition_)
            layout_.AddGroupRefItem(std::int32_t(definitionNumber_), std::int32_t(*number), groupDefinition_);
        else
            layout_.AddGroupRef(std::int32_t(*number));
        return;
    }
    if (!InBody() && *number == mainNumber_) return;
    if (*number <= 0 || *number > INT32_MAX) {
        Error(CFormat("Invalid symbol number %ld in Call statement# %ld\nThe call is ignored.", long(*number),
                      callStatement));
        return;
    }
    // An infinite scaling factor leaves the matrix without a meaning as surely as the move.
    const bool finiteMatrix = std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
    // The finite check is needed besides the limits, because a comparison with a value that is not
    // a number is false and would let it through. Such a value arises when an infinite factor
    // meets a 0.
    if (!finiteMatrix || !std::isfinite(tx) || !std::isfinite(ty) || std::abs(tx) > INT32_MAX ||
        std::abs(ty) > INT32_MAX) {
        Error(CFormat("Value out of range in statement# %ld\nThe statement is ignored.", callStatement));
        return;
    }
    if (InBody() && !mainDefinition_)
        layout_.AddSymbolRefItem(std::int32_t(definitionNumber_), std::int32_t(*number), a, b, c, d, tx, ty,
                                 groupDefinition_);
    else
        layout_.AddSymbolRef(std::int32_t(*number), a, b, c, d, tx, ty);
}

void CifReader::Definition() {
    Next();
    while (IsBlank(c_) || (c_ >= 'a' && c_ <= 'z')) Next();
    if (c_ == 'S') {
        if (inDefinition_) {
            Error(CFormat("Nested symbol definition in statement# %ld", statement_));
            return;   // the S starts a statement of its own
        }
        DefinitionStart();
        return;
    }
    if (c_ == 'F') {
        // The main definition clears inDefinition_ at its start, so both flags have to be false
        // before a DF counts as unexpected.
        if (!inDefinition_ && !mainDefinition_) Error(CFormat("Unexpected DF statement# %ld", statement_));
        inDefinition_ = mainDefinition_ = false;
        SkipToSemicolon();
        return;
    }
    Error(CFormat("Syntax error, statement: %ld\n%s", statement_, StatementText(kStatementText)));
    SkipToSemicolon();
}

void CifReader::DefinitionStart() {
    // A main definition left without its DF ends here: what follows is a definition.
    mainDefinition_ = false;
    inDefinition_ = true;
    // A definition starts with the layer in force at top level and may change it without affecting
    // the top level.
    definitionLayer_ = topLayer_;
    Next();
    const Number number = ReadNumber();
    if (!number) {
        Error(CFormat("Missing symbol number in DS statement# %ld", statement_));
        return;
    }
    // A symbol or group id is positive: the definition is read but nothing of it is kept.
    if (*number <= 0 || *number > INT32_MAX) {
        Error(CFormat("Invalid symbol number %ld in DS statement# %ld\nThe definition is ignored.", long(*number),
                      statement_));
        definitionNumber_ = 0;
    } else {
        definitionNumber_ = *number;
    }
    scale_ = 1.0;
    const Number a = ReadNumber();
    const Number b = a ? ReadNumber() : std::nullopt;
    if (a && !b) CountedWarning(CFormat("Missing scaling factor in DS statement# %ld", statement_));
    else if (a && b && *a != 0 && *b != 0) scale_ = double(*a) / double(*b);
    // Cleared for each definition, since only the name in the 9 statement can mark a group.
    groupDefinition_ = false;
    SkipToSemicolon();
    if (c_ == ';') Next();
    SkipBlanks();
    if (c_ == '(') {
        ReadComment();
        SkipToSemicolon();
        if (c_ == ';') Next();
        SkipBlanks();
    }
    // Without a name the definition counts as an ordinary symbol, and c_ is already on its first
    // statement.
    if (c_ != '9') return;
    ++statement_;
    statementStart_ = pos_;
    Next();
    SkipBlanks();
    std::string name;
    // A space ends the name, so the file writes a space within it as a tilde.
    while (c_ != ' ' && c_ != ';' && c_ != kEnd) {
        if (name.size() < kKeptText) name.push_back(c_ == '~' ? ' ' : char(c_));
        Next();
    }
    SkipToSemicolon();
    if (EqualsNoCase(name, kMainSymbol)) {
        mainDefinition_ = true;
        // From here to the DF the main definition is treated as top level: InBody is false, its
        // elements are not scaled and the layer is the top one.
        inDefinition_ = false;
        mainNumber_ = definitionNumber_;
    } else if (StartsWithNoCase(name, "Group")) {
        groupDefinition_ = true;
    } else if (definitionNumber_ > 0) {
        // Only noted here, so that LoadCifFile gives one warning after reading however many names
        // are too long.
        if (name.size() > std::size_t(kMaxSymbolName)) longNames_ = true;
        layout_.InitializeNewSymbol(std::int32_t(definitionNumber_), name.c_str());
    }
}

int CifReader::FindShortName(std::string_view name) {
    // Stored short names hold at most 15 characters, so a longer name cannot match and the search
    // is left to FindLongName.
    if (name.size() > 15) return -1;
    const LayerRecord* r = layers_.Lock();
    for (int n = layers_.IndexAt(1); n >= 0 && n < layers_.Capacity(); n = r[n].next) {
        if (std::string_view(r[n].shortName) == name) return n;
        // The list is expected to run upwards, and stopping at a step back or in place keeps a
        // damaged chain from looping forever.
        if (r[n].next <= n) break;
    }
    return -1;
}

int CifReader::FindLongName(std::string_view name) {
    const LayerRecord* r = layers_.Lock();
    for (int n = layers_.IndexAt(1); n >= 0 && n < layers_.Capacity(); n = r[n].next) {
        // The name is cut to the 63 characters a record can hold, so a longer one still finds the
        // layer made from it.
        if (std::string_view(r[n].name) == Field(name, 63)) return n;
        if (r[n].next <= n) break;
    }
    return -1;
}

int CifReader::CreateLayer(std::string shortName, std::string longName, int number, std::int32_t colour,
                           std::int32_t hatch, std::int32_t pen) {
    if (longName.empty()) longName = shortName;
    const TLayers* current = ctx_.CurrentLayers();
    const TLayers* own = ctx_.OwnLayers();
    // Without a usable number from the file, a layer of the same short name among the current
    // layers lends its number and its style.
    if ((number < 1 || number > 255) && current) {
        for (int k = 1;; ++k) {
            const int n = current->IndexAt(k);
            if (n < 0) break;
            const LayerRecord& r = current->Lock()[n];
            if (std::string_view(r.shortName) == Field(shortName, 15)) {
                number = n;
                current->GetLayer(n, nullptr, &colour, &hatch, &pen);
                break;
            }
        }
    }
    // A number already in use in this table is not shared: the layer moves to a free one, and
    // creation fails when none is left.
    if (number < 1 || number > 255 || layers_.PositionOf(number) >= 0) number = layers_.NextFreeIndex();
    if (number < 1) return -1;
    // A colour of -1 means that neither the file nor the short name gave a style. It is then
    // looked up by the final number, first in the current layers and then in the own ones, which
    // is why the number is settled first.
    if (colour == -1) {
        if (!(current && current->GetLayer(number, nullptr, &colour, &hatch, &pen)) &&
            !(own && own->GetLayer(number, nullptr, &colour, &hatch, &pen)))
            colour = -1, hatch = -1, pen = 0;
    }
    if (!layers_.AddLayer(number, longName, colour, hatch, pen, true)) return -1;
    LayerRecord& r = layers_.Lock()[number];
    const std::string_view cut = Field(shortName, sizeof r.shortName - 1);
    // AddLayer was given only the long name. The field is cleared first, so the copied name ends
    // in a zero and nothing of an earlier name remains.
    std::fill(std::begin(r.shortName), std::end(r.shortName), '\0');
    std::copy(cut.begin(), cut.end(), r.shortName);
    layers_.Unlock();
    return number;
}

void CifReader::Layer() {
    Next();
    SkipBlanks();
    if (c_ == kEnd) {
        Error(CFormat("Unexpected end of file in layer statement# %ld", statement_));
        return;
    }
    std::string name;
    while (c_ != ';' && c_ != kEnd) {
        if (name.size() < kKeptText) name.push_back(char(c_));
        Next();
    }
    if (name.empty()) name.push_back('-');
    // When the short name is known, c_ stays on the semicolon and a comment that follows is read
    // as a statement of its own. Only an unknown name makes this method read the comment.
    int found = FindShortName(name);
    if (found < 0) {
        std::string shortName(Field(name, 15)), longName(Field(name, 63));
        int number = -1;
        std::int32_t colour = -1, hatch = -1, pen = 0;
        bool lookUpLongName = true;
        if (c_ == ';') Next();
        SkipBlanks();
        if (c_ == '(') {
            ++statement_;
            const std::string text = ReadComment();
            SkipToSemicolon();
            if (StartsWithNoCase(text, "Vexlay:")) {
                lookUpLongName = false;
                std::size_t at = 7;
                // From version 2.70 on a layer number stands before the name. In older files
                // digits at this place belong to the name.
                if (version_ >= 270) {
                    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
                    if (at < text.size() && (IsDigit(text[at]) || text[at] == '-')) {
                        std::size_t used = 0;
                        const long long n = ParseLeadingInteger(std::string_view(text).substr(at), &used);
                        // A number outside 1 to 255 becomes -1, which leaves the choice to
                        // CreateLayer.
                        number = n >= 1 && n <= 255 ? int(n) : -1;
                        at += used;
                    }
                }
                while (at < text.size() && IsBlank(text[at])) ++at;
                // The stored name holds 63 characters and its terminator.
                longName.clear();
                while (at < text.size() && text[at] != '/') {
                    if (longName.size() < 63) longName.push_back(text[at] == '~' ? ' ' : text[at]);
                    ++at;
                }
                if (at < text.size() && text[at] == '/') {
                    ++at;
                    while (at < text.size() && IsBlank(text[at])) ++at;
                    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
                    std::uint64_t word = 0;
                    bool any = false;
                    for (; at < text.size(); ++at) {
                        const char h = text[at];
                        const int digit = IsDigit(h) ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                                     : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
                        if (digit < 0) break;
                        // The cap at 32 bits after each digit keeps the next multiplication by 16
                        // inside 64 bits, however many digits follow.
                        word = std::min<std::uint64_t>(word * 16 + std::uint64_t(digit), 0xFFFFFFFFull);
                        any = true;
                    }
                    if (any) {
                        colour = std::int32_t(word & 0xFFFFFF);
                        // The word 32FF8000 gives colour 0xFF8000, hatch 2 and pen 3. A hatch
                        // above 5 becomes -1 and a pen above 4 becomes 0.
                        const int h = int((word >> 24) & 0xF), p = int((word >> 28) & 0xF);
                        hatch = h <= 5 ? h : -1;
                        pen = p <= 4 ? p : 0;
                    }
                }
            } else if (StartsWithNoCase(text, "VexRing")) {
                lookUpLongName = false;
                RingComment(text, CurrentLayer());
            }
        }
        // A layer comment describes a layer of its own, so an existing layer of the same long name
        // is reused only when no such comment was read.
        if (lookUpLongName) found = FindLongName(longName);
        if (found < 0) found = CreateLayer(shortName, longName, number, colour, hatch, pen);
    }
    layers_.Unlock();
    if (found < 0) {
        Error(CFormat("Error in layers statement.\nLayer %s in statement# %ld ignored.", name, statement_));
        return;
    }
    // Changes only the layer of the open definition, so after the DF the top level goes on with
    // the layer it had before.
    if (inDefinition_) definitionLayer_ = found;
    else topLayer_ = found;
}

}  // namespace

// Returns 0 only when the file cannot be opened or there is no layer table. Errors in the text are
// reported on the way, and what could be read is kept with a result of 1.
int LoadCifFile(VEXLayout& layout, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    const ReaderContext ctx(layout, path);
    WaitCursor wait;
    TLayers* layers = ctx.Layers();
    if (!layers) {
        ctx.Error("LoadCifFile: internal error!\nUnable to open the file.");
        return 0;
    }
    // The whole file is held in memory, because messages quote a statement from its start after
    // the reader has passed it.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    CifReader reader(ctx, *layers, std::move(text));
    reader.Read();
    // Has to wait for the end of reading, since a group may be called before its definition has
    // been read, and a copy made earlier would lack its elements.
    SeparateSharedGroups(layout);
    layout.CheckSymbols(-1);
    layout.UpdateExtent();
    if (reader.LongNames())
        ctx.Warning(CFormat("Some symbol names are longer than %d characters; they are shown cut.", kMaxSymbolName));
    // Reading stopped without an E statement, so the text ran out and the file may be cut short.
    // The elements read so far stay in the store.
    if (!reader.Ended()) ctx.Error("Unexpected end-of-file!");
    return 1;
}
