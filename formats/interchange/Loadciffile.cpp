/*
 * Reads a CIF text file into a layout, one statement at a time. LoadCifFile runs a Reader, in
 * which CharSource delivers characters, Statement dispatches on the first letter and Scan picks
 * out the numbers. Comments that begin with a Vex keyword carry what plain CIF cannot, and
 * Extension turns them into rings, arc wires, texts and groups. Layer, wire style, font and text
 * matrix hold from one statement to the next, so the order in the file matters. New records pass
 * through Made, which tracks membership in texts and groups, and CutOwners corrects their counts
 * after the last statement.
 */
#include "Loadciffile.h"

#include "common/BinaryFile.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitmembers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Characters of the file as text mode gives them: a CR before an LF is dropped.
class CharSource {
public:
    explicit CharSource(BinaryInputFile& f) : file_(f) {}
    // Asks for two characters so that a CR at the end of the buffer still sees the LF behind it. A
    // CR without an LF is returned as it is. Returns -1 at the end of the file.
    int Peek() {
        if (!Fill(2)) return -1;
        if (buf_[pos_] == '\r' && end_ - pos_ >= 2 && buf_[pos_ + 1] == '\n') ++pos_;
        return (unsigned char)buf_[pos_];
    }
    int Get() {
        const int c = Peek();
        if (c >= 0) {
            ++pos_;
            // A CR that Peek dropped is not counted, so progress on a file with CR LF line ends
            // stops a little short of 100 percent.
            ++taken_;
        }
        return c;
    }
    std::uint64_t Taken() const { return taken_; }

private:
    // At least `n` characters buffered unless the file ends first; false when none is left.
    bool Fill(std::size_t n) {
        if (end_ - pos_ >= n) return true;
        if (!eof_) {
            if (buf_.size() < (1u << 16)) buf_.resize(1u << 16);
            // The unread rest moves to the front before more is read. Peek asks for two
            // characters, so at most one is left here and the read has room; a read of zero bytes
            // can therefore be taken as the end of the file.
            std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
            const std::size_t got = file_.Read(buf_.data() + end_, buf_.size() - end_);
            if (got == 0) eof_ = true;
            end_ += got;
        }
        // True with a single character left even if two were asked for, or the last character of
        // the file would be lost.
        return end_ > pos_;
    }

    BinaryInputFile& file_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    std::uint64_t taken_ = 0;
};

// A cursor over the text of one statement or comment, with the reader's number rules.
struct Scan {
    // A reference: the text must outlive the cursor.
    const std::string& s;
    std::size_t pos = 0;
    // Set by a number that does not fit and not cleared again, so a caller may read all its
    // numbers and test once. Such a number reads as 0 and Int still returns true, so values must
    // not be used before that test.
    bool overflow = false;

    int At() const { return pos < s.size() ? (unsigned char)s[pos] : -1; }
    void SkipBlanks() {
        while (pos < s.size() && IsBlank((unsigned char)s[pos])) ++pos;
    }
    // A number starts at '-' or a digit; everything else separates numbers. The digits and
    // minus signs right after a number belong to it, so 10-20 is the one number 10.
    bool Int(std::int32_t& v) {
        while (pos < s.size() && s[pos] != '-' && !IsDigit((unsigned char)s[pos])) ++pos;
        if (pos >= s.size()) return false;
        bool negative = false;
        // A minus without digits behind it is the number 0: "- 3" reads as 0 and then 3.
        if (s[pos] == '-') negative = true, ++pos;
        long long value = 0;
        bool big = false;
        while (pos < s.size() && IsDigit((unsigned char)s[pos])) {
            value = value * 10 + (s[pos] - '0');
            // Held at 2147483648 so that a long row of digits cannot overflow the sum. The sign is
            // applied before the last test because the range is uneven: -2147483648 passes,
            // 2147483648 does not.
            if (value > 2147483648LL) big = true, value = 2147483648LL;
            ++pos;
        }
        while (pos < s.size() && (IsDigit((unsigned char)s[pos]) || s[pos] == '-')) ++pos;
        if (negative) value = -value;
        if (big || value > 2147483647LL) {
            overflow = true;
            value = 0;
        }
        v = std::int32_t(value);
        return true;
    }
};

// The state of one run over one file. Load is meant to run once on an object, because the
// statement count, the layer, the open owners and the rest are set up by the members' initial
// values and not reset.
class Reader {
public:
    Reader(Layout& layout, const std::string& fileName) : layout_(layout), fileName_(fileName) {}

    bool Load() {
        BinaryInputFile file;
        // The one failure that makes Load return false. Errors inside the file are shown as
        // messages and what could be read stays in the layout.
        if (!file.Open(fileName_)) return false;
        fileSize_ = double(file.Size());
        // Progress divides by the size, so it must not be zero.
        if (fileSize_ <= 0) fileSize_ = 100;
        CharSource in(file);
        // Points to a local of Load, so the other methods may be used only while Load runs.
        in_ = &in;
        // Symbols already in the layout count as well, so that a file read into a filled layout
        // does not produce a name twice.
        for (const auto& s : layout_.Symbols()) names_[s->Name()] = s.get();
        // Elements outside any DS and DF pair go into the symbol with id -1.
        main_ = layout_.SymbolById(-1);
        current_ = main_;
        font_ = VexMainForm().Settings.TextFont;

        SkipBlanks();
        if (in.Peek() == '(') {
            std::string text;
            ReadComment(text);
            ++statement_;
            const std::size_t at = text.find("Vexlay");
            if (at != std::string::npos) {
                double v = 0;
                ParseLeadingDouble(std::string_view(text).substr(at + 6), v);
                // A version read as 2.1 is kept as 210. Values that are not finite or too large
                // become 0, since converting them to int would be undefined. Without the word in
                // the opening comment version_ stays -1, which the version tests below treat
                // differently from 0.
                version_ = std::isfinite(v) && std::fabs(v) < 1e7 ? int(v * 100) : 0;
            }
        }
        while (!endSeen_ && in.Peek() >= 0) {
            Progress();
            // Null when the layout has no main symbol or a new symbol could not be made. There is
            // nowhere to put elements then, so one message is shown and reading ends.
            if (!current_) {
                std::string text;
                ReadStatement(text);
                ++statement_;
                StatementError("Syntax error.\nStatement: %ld\n%.200s", text);
                break;
            }
            if (!Statement()) break;
        }
        // A statement without its ';' (E alone needs none) or an open comment: the file was
        // cut short. What was read stays.
        if (cutStatement_ > 0)
            Error(CFormat("Unexpected end of file.\nStatement: %ld\n%.200s", long(cutStatement_), cutText_));
        // Must come before CutOwners: the counts of texts that are still open are written into
        // their records here, and CutOwners checks the records.
        CloseAll();
        CutOwners();
        return true;
    }

private:
    // ---- messages ----
    void Error(const std::string& text) {
        // Nine messages are shown at most; further errors are counted and reading goes on without
        // a box for each.
        if (++errorCount_ <= 9) ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
    }
    // `format` must take a long and then a string, in this order; NumberedError's takes the long
    // alone.
    void StatementError(const char* format, const std::string& text) {
        Error(CFormat(format, long(statement_), text));
    }
    void NumberedError(const char* format) { Error(CFormat(format, long(statement_))); }

    void Progress() {
        const int percent = int(RoundHalfAway(100.0 * double(in_->Taken()) / fileSize_));
        // The bar is touched when the whole percent changes, not for each statement.
        if (percent != lastPercent_) {
            VexMainForm().SetProgressBar(percent);
            lastPercent_ = percent;
        }
    }

    // ---- characters ----
    void SkipBlanks() {
        while (IsBlank(in_->Peek())) in_->Get();
    }
    // Up to and including the next ';' (or the end), then the blanks after it.
    void ReadStatement(std::string& text) {
        text.clear();
        for (int c;;) {
            if ((c = in_->Get()) < 0) {
                // The caller still gets the text read so far. Statement carries it out, so a last
                // box with all its numbers but no ';' is made as well as reported.
                Cut(text);
                return;
            }
            text.push_back(char(c));
            if (c == ';') break;
        }
        // Leaves the source at the first character of what follows. Statement, Flash and
        // DefinitionStart look at that character to tell what comes next.
        SkipBlanks();
    }
    // From the '(' to its matching ')', then a ';' if one follows: other tools often end a
    // comment with the line, and what comes next is a statement of its own. False when the
    // file ends inside the comment.
    bool ReadComment(std::string& text) {
        text.clear();
        // Drops the opening parenthesis. The outer pair is not part of `text` but inner ones are:
        // "(a (b) c)" gives "a (b) c".
        in_->Get();
        int depth = 1;
        for (;;) {
            const int c = in_->Get();
            if (c < 0) {
                Cut("(" + text);
                return false;
            }
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
            text.push_back(char(c));
        }
        SkipBlanks();
        if (in_->Peek() == ';') {
            in_->Get();
            SkipBlanks();
        }
        return true;
    }
    // The file ended inside the statement being read (the one after `statement_`).
    void Cut(const std::string& text) {
        cutStatement_ = statement_ + 1;
        cutText_ = text;
    }

    // ---- statements ----
    // False when reading must stop.
    bool Statement() {
        // Not a blank, since each read before this one skipped the blanks behind it.
        const int first = in_->Peek();
        if (first == '(') {
            std::string text;
            if (!ReadComment(text)) return false;
            ++statement_;
            Extension(text);
            return true;
        }
        std::string text;
        ReadStatement(text);
        ++statement_;
        switch (first) {
        // User extensions are skipped. A 9 statement directly after DS does not get here:
        // DefinitionStart has read it as the symbol's name.
        case '0': case '1': case '2': case '9': break;
        case 'B': Box(text); break;
        case 'C': Call(text); break;
        // The second letter must follow at once: "D S" with a blank between is a syntax error.
        case 'D':
            if (text.size() > 1 && text[1] == 'S') DefinitionStart(text);
            else if (text.size() > 1 && text[1] == 'F') DefinitionFinish();
            else StatementError("Syntax error.\nStatement: %ld\n%.200s", text);
            break;
        case 'E':
            // Ends the loop in Load, so text after E is not read.
            endSeen_ = true;
            cutStatement_ = 0;   // E needs no ';'
            break;
        case 'L': LayerStatement(text); break;
        case 'P': Polygon(text); break;
        case 'R': Flash(text); break;
        case 'W': Wire(text); break;
        default: StatementError("Syntax error.\nStatement: %ld\n%.200s", text); break;
        }
        return true;
    }

    // A CIF length in nm; false (after a message) when it does not fit.
    bool Scaled(double v, std::int32_t& out, const std::string& text) {
        // scale_ is nm per CIF unit: at the usual 10 a length of 25 becomes 250 nm. Rounding
        // happens once, here, which is why callers halve lengths as doubles before the call.
        if (RoundHalfAwayToInt32(v * scale_, out)) return true;
        StatementError("Coordinate out of range.\nStatement: %ld\n%.200s", text);
        return false;
    }
    bool Overflowed(const Scan& sc, const std::string& text) {
        if (!sc.overflow) return false;
        StatementError("Number out of range.\nStatement: %ld\n%.200s", text);
        return true;
    }

    bool LayerReady(const std::string& text) {
        // Negative after an L without a name or when no layer slot was free. Elements are then
        // reported and left out until another L statement names a usable layer.
        if (layer_ < 0) {
            StatementError("Missing layer specification.\nStatement: %ld\n%.200s", text);
            return false;
        }
        // Elements before any L statement land on the start layer; it must exist for them.
        if (!layout_.Layer(layer_)) layout_.NewLayer(layer_, std::nullopt, -1, 0, 0);
        return true;
    }

    // A text or group whose count runs past the records that follow it in its symbol is cut
    // to its members, once the whole file is read; the message names its statement.
    void Owner(RecordIndex r) {
        // The symbol and the statement number are kept because both have moved on by the time
        // CutOwners writes its message.
        if (r != NoRecord) owners_.push_back({current_, r, statement_});
    }
    void CutOwners() {
        std::unordered_map<SymbolDescription*, std::vector<RecordIndex>> cut;
        for (const auto& s : layout_.Symbols()) {
            // Runs over all symbols, but messages are shown for the owners this reader made. The
            // list of cut records must be in ascending order for the binary search below.
            auto c = CutMemberCounts(*s);
            if (!c.empty()) cut[s.get()] = std::move(c);
        }
        for (const MadeOwner& o : owners_) {
            const auto it = cut.find(o.symbol);
            if (it == cut.end() || !std::binary_search(it->second.begin(), it->second.end(), o.r)) continue;
            const bool group = HeaderKind(o.symbol->Header(o.r)) == DPGROUP;
            Error(CFormat(group ? "Too few elements after group statement# %ld\nThe group is cut to the elements that follow it"
                                : "Too few polygons after text statement# %ld\nThe text is cut to the polygons that follow it",
                          o.statement));
        }
    }

    // An entry for a text or group whose members are still being read. Its record index is valid
    // in current_, so open_ must be emptied before current_ changes.
    struct OpenOwner {
        RecordIndex r;
        long remaining;       // direct members still to come
        long long ordinal;    // of the owner among the records made
    };

    // Every new record may be a member of the text or group before it. A text or group
    // (`owns` its count of direct members) is open until its members, and theirs, are read.
    void Made(RecordIndex r, long owns = 0) {
        if (r == NoRecord) return;
        ++made_;
        // The innermost open owner gets the record as a direct member, even when the record is
        // itself a text or group. This comes before the push below, or an owner would become its
        // own member.
        if (!open_.empty()) {
            std::int32_t& h = current_->RecordWords(r)[0];
            h = std::int32_t(std::uint32_t(h) | DPMEMBER);
            --open_.back().remaining;
        }
        if (owns > 0) open_.push_back({r, owns, made_});
        // A loop, because one record can complete several owners. In a group whose last member is
        // a text, the group has nothing left to come once the text is made, but it waits beneath
        // the text until the text's own members are read; then both close.
        while (!open_.empty() && open_.back().remaining <= 0) {
            Close(open_.back());
            open_.pop_back();
        }
    }
    // A text's count in the file is of its direct members, as a group's object count; the
    // record keeps the records it owns at every level, as a group's record count does.
    void Close(const OpenOwner& o) {
        std::int32_t* w = current_->RecordWords(o.r);
        // Take a text that is record 5 and owns two members: a text 6 with polygons 7 to 9, and
        // polygon 10. The inner one stores 9 - 6 = 3, the outer one 10 - 5 = 5. If a text claims 5
        // polygons and 2 follow, 2 + 3 still to come keeps the claim at 5. Group records keep the
        // counts they were made with.
        if (HeaderKind(w[0]) == DPTEXT)
            w[3] = std::int32_t(std::min<long long>(made_ - o.ordinal + o.remaining, INT32_MAX));
    }
    // Members end with their definition; the counts still open keep what they claim beyond
    // the records read, so that they are cut with a message.
    void CloseAll() {
        while (!open_.empty()) {
            Close(open_.back());
            open_.pop_back();
        }
    }

    void Box(const std::string& text) {
        Scan sc{text};
        sc.pos = 1;
        // The last two are the direction, (1, 0) unless the statement gives one. The first four
        // numbers are required.
        std::int32_t v[6] = {0, 0, 0, 0, 1, 0};
        static const char* const missing[4] = {
            "Unexpected end of box statement# %ld\nLength of box expected",
            "Unexpected end of box statement# %ld\nWidth of box expected",
            "Unexpected end of box statement# %ld\nX coordinate of box expected",
            "Unexpected end of box statement# %ld\nY coordinate of box expected"};
        for (int i = 0; i < 4; ++i)
            if (!sc.Int(v[i])) return NumberedError(missing[i]);
        for (int i = 4; i < 6 && sc.Int(v[i]); ++i) {
        }
        if (Overflowed(sc, text) || !LayerReady(text)) return;
        // A direction along the x axis, either way, leaves the box upright, so it can be a plain
        // rectangle.
        if (v[5] == 0) {
            // Halved after scaling: an odd length keeps its size wherever the scale allows.
            const double hl = v[0] / 2.0, hw = v[1] / 2.0;
            // At scale 10 a length of 5 around 0 runs from -25 to 25 nm, the full 50.
            std::int32_t c[4];
            if (!Scaled(v[2] - hl, c[0], text) || !Scaled(v[3] - hw, c[1], text) ||
                !Scaled(v[2] + hl, c[2], text) || !Scaled(v[3] + hw, c[3], text))
                return;
            Made(current_->AddRectangle(c[0], c[1], c[2], c[3], layer_));
            return;
        }
        // Direction 0 1 gives 90 degrees; the length of the vector does not matter.
        const double angle = std::atan2(double(v[5]), double(v[4])) * DegreesPerRadian;
        // Files of these two versions give the sizes of a turned box in the other order. Upright
        // boxes, handled above, are not affected.
        const bool swapped = version_ == 200 || version_ == 210;
        std::int32_t cx, cy, length, width;
        if (!Scaled(v[2], cx, text) || !Scaled(v[3], cy, text) ||
            !Scaled(swapped ? v[1] : v[0], length, text) || !Scaled(swapped ? v[0] : v[1], width, text))
            return;
        Made(current_->AddBox(cx, cy, length, width, angle, layer_));
    }

    // The coordinate pairs of a P or W statement, scaled; false after a message.
    bool Pairs(Scan& sc, const std::string& text, const char* kind) {
        // One buffer shared by polygons and wires: its content holds until the next call.
        points_.clear();
        std::int32_t x, y;
        while (sc.Int(x)) {
            if (!sc.Int(y)) {
                Error(CFormat("Unexpected end of %s statement# %ld\nCannot read nodes", kind,
                              long(statement_)));
                return false;
            }
            std::int32_t sx, sy;
            // Tested for each pair, because a number that did not fit has been read as 0 and would
            // pass the scaling.
            if (Overflowed(sc, text) || !Scaled(x, sx, text) || !Scaled(y, sy, text)) return false;
            points_.push_back(sx);
            points_.push_back(sy);
        }
        return !Overflowed(sc, text);
    }

    void Polygon(const std::string& text) {
        Scan sc{text};
        sc.pos = 1;
        if (!Pairs(sc, text, "polygon")) return;
        const int n = int(points_.size() / 2);
        // A statement without points makes no record and gives no message.
        if (n == 0 || !LayerReady(text)) return;
        // Unlike a wire, a polygon cannot be continued in a second record, so it is left out as a
        // whole.
        if (n > MaxPolygonPoints) {
            Error(CFormat("Polygon statement# %ld has %d nodes; at most %d can be stored.",
                          long(statement_), n, MaxPolygonPoints));
            return;
        }
        Made(current_->AddPolygon(points_.data(), n, layer_));
    }

    void Wire(const std::string& text) {
        Scan sc{text};
        sc.pos = 1;
        std::int32_t w;
        if (!sc.Int(w)) return NumberedError("Unexpected end of wire statement# %ld\nWidth of wire expected");
        std::int32_t width;
        // The sign of the width is dropped. The value goes to double first because -2147483648 has
        // no positive int32.
        if (Overflowed(sc, text) || !Scaled(std::fabs(double(w)), width, text)) return;
        if (width > 0x0FFFFFFF) {
            StatementError("Coordinate out of range.\nStatement: %ld\n%.200s", text);
            return;
        }
        if (!Pairs(sc, text, "wire")) return;
        const int n = int(points_.size() / 2);
        if (n == 0 || !LayerReady(text)) return;
        // A wire longer than a record holds goes on in further wires that share the joint.
        for (int first = 0;;) {
            // If a record held 100 points, a wire of 250 would start its pieces at 0, 99 and 198
            // with 100, 100 and 52 points. Each piece begins with the last point of the one
            // before, so the line has no gap.
            const int count = std::min(MaxWirePoints, n - first);
            Made(current_->AddWire(points_.data() + 2 * first, count, width, wireStyle_, layer_));
            if (first + count >= n) break;
            first += count - 1;
        }
    }

    void MakeCircle(double r, std::int32_t x, std::int32_t y, const std::string& text) {
        std::int32_t cx, cy, radius;
        if (!Scaled(x, cx, text) || !Scaled(y, cy, text) || !Scaled(r, radius, text)) return;
        Made(current_->AddCircle(cx, cy, radius, layer_));
    }

    // Two flashes in a row may stand for one ring, so a flash followed by another R waits in
    // pending_ until that one is read. As it waits only when R is the next character, the very
    // next statement comes back here and settles it.
    void Flash(const std::string& text) {
        Scan sc{text};
        sc.pos = 1;
        std::int32_t d, x, y;
        const char* missing = nullptr;
        if (!sc.Int(d)) missing = "Unexpected end of RoundFlash statement# %ld\nRadius of roundflash expected";
        else if (!sc.Int(x)) missing = "Unexpected end of RoundFlash statement# %ld\nX coordinate of roundflash expected";
        else if (!sc.Int(y)) missing = "Unexpected end of RoundFlash statement# %ld\nY coordinate of roundflash expected";
        if (missing || Overflowed(sc, text) || !LayerReady(text)) {
            if (missing) NumberedError(missing);
            pending_.reset();
            return;
        }
        // The radius is halved after scaling, so that an odd diameter keeps its size.
        const double r = version_ == 200 ? d : d / 2.0;
        if (pending_) {
            const Pending p = *pending_;
            pending_.reset();
            // True also for files without a version (-1), but not for an unreadable one (0).
            // Flashes around the same centre then become a ring whose radius is the mean of
            // theirs: 50 and 30 give 40. Both are used up, so a third flash starts afresh.
            const bool ringRule = version_ != 0 && version_ < 240;
            if (ringRule && p.x == x && p.y == y) {
                std::int32_t cx, cy, radius, width;
                if (!Scaled(x, cx, text) || !Scaled(y, cy, text) ||
                    !RoundHalfAwayToInt32(std::fabs(r + p.r) * scale_ * 0.5, radius) ||
                    !RoundHalfAwayToInt32(std::fabs(r - p.r) * scale_ * 0.5, width)) {
                    StatementError("Coordinate out of range.\nStatement: %ld\n%.200s", text);
                    return;
                }
                Made(current_->AddRing(cx, cy, radius, width, layer_));
                return;
            }
            // No ring: the waiting circle is made first, which keeps the records in the order of
            // the file. The current flash may then wait in its turn.
            MakeCircle(p.r, p.x, p.y, p.text);
        }
        if (in_->Peek() == 'R') {
            pending_ = Pending{r, x, y, text};
            return;
        }
        MakeCircle(r, x, y, text);
    }

    void Call(const std::string& text) {
        Scan sc{text};
        sc.pos = 1;
        std::int32_t id;
        if (!sc.Int(id)) return NumberedError("Unexpected end of call statement# %ld\nSymbol index expected");
        // Maps x to a*x + c*y + tx and y to b*x + d*y + ty. The operations are applied from left
        // to right, each to the result so far, so the translation collected up to then is
        // mirrored, turned and scaled along. With scale 10, "T 10 0 R 0 1" first gives tx = 100,
        // ty = 0 and after the rotation tx = 0, ty = 100.
        TransformMatrix m;
        const auto fail = [&](const char* what) {
            Error(CFormat("Unexpected end of symbol call statement# %ld\n%s", long(statement_), what));
        };
        for (;;) {
            sc.SkipBlanks();
            const int c = sc.At();
            if (c == 'M') {
                ++sc.pos;
                while (sc.At() >= 0 && sc.At() != 'X' && sc.At() != 'Y') ++sc.pos;
                if (sc.At() < 0) return fail("Mirror direction X or Y expected");
                if (sc.At() == 'X') m.a = -m.a, m.c = -m.c, m.tx = -m.tx;
                else m.b = -m.b, m.d = -m.d, m.ty = -m.ty;
                ++sc.pos;
            } else if (c == 'R') {
                ++sc.pos;
                std::int32_t dx, dy;
                if (!sc.Int(dx)) return fail("X coordinate for rotation expected");
                if (!sc.Int(dy)) return fail("Y coordinate for rotation expected");
                // Only the angle of the direction counts: R 0 5 turns as R 0 1 does. A zero vector
                // has no angle and would divide by zero.
                const double u = std::hypot(double(dx), double(dy));
                if (u == 0) {
                    NumberedError("Invalid rotation in symbol call statement# %ld");
                    return;
                }
                const double co = dx / u, si = dy / u;
                // A copy, because both new rows need both old ones.
                const TransformMatrix o = m;
                m.a = co * o.a - si * o.b, m.c = co * o.c - si * o.d, m.tx = co * o.tx - si * o.ty;
                m.b = si * o.a + co * o.b, m.d = si * o.c + co * o.d, m.ty = si * o.tx + co * o.ty;
            } else if (c == 'S') {
                ++sc.pos;
                double f[2];
                for (int i = 0; i < 2; ++i) {
                    while (sc.At() == ' ' || sc.At() == ',') ++sc.pos;
                    std::size_t used = 0;
                    // The factors may have a fraction. Int would take 0.5 for the two numbers 0
                    // and 5.
                    if (!ParseLeadingDouble(std::string_view(text).substr(std::min(sc.pos, text.size())), f[i], &used) ||
                        !std::isfinite(f[i]))
                        return fail(i == 0 ? "X factor for scaling expected" : "Y factor for scaling expected");
                    sc.pos += used;
                }
                m.a *= f[0], m.c *= f[0], m.tx *= f[0];
                m.b *= f[1], m.d *= f[1], m.ty *= f[1];
            } else if (c == 'T') {
                ++sc.pos;
                std::int32_t x, y;
                if (!sc.Int(x)) return fail("X coordinate of translation expected");
                if (!sc.Int(y)) return fail("Y coordinate of translation expected");
                // In nm and as a double: places on the way may exceed the coordinate range as long
                // as the final one fits.
                m.tx += x * scale_;
                m.ty += y * scale_;
            } else {
                // The ';', the end of the text or any other character ends the list of operations.
                break;
            }
        }
        if (Overflowed(sc, text)) return;
        // The place must be a coordinate, and the scale no larger than a number of the file.
        std::int32_t tx, ty;
        if (!RoundHalfAwayToInt32(m.tx, tx) || !RoundHalfAwayToInt32(m.ty, ty))
            return StatementError("Coordinate out of range.\nStatement: %ld\n%.200s", text);
        // The writer's scales and direction of a call at that limit come back a few units in
        // the last place above it: those are let through.
        constexpr double largest = 2147483647.0 * (1 + 1e-12);
        // Written as a negated <= so that NaN is refused too. It can arise when huge factors
        // multiply to infinity and meet a zero.
        if (!(std::hypot(m.a, m.b) <= largest && std::hypot(m.c, m.d) <= largest))
            return StatementError("Number out of range.\nStatement: %ld\n%.200s", text);
        Made(current_->AddCallTransformed(id, m));
    }

    // Renames a symbol that holds `name` out of the way: name_1, or the next free suffix.
    // Names are only added while a file is read, so the search for a name goes on where it
    // last stopped: many symbols of one name cost one look-up each, not one per namesake.
    std::string FreeName(const std::string& name) {
        if (!names_.count(name)) return name;
        // With "A" and "A_1" taken the result is "A_2". The suffix stays at 2, and the next search
        // for "A" tries it first and moves on if it has been used by then.
        long& k = nextSuffix_.try_emplace(name, 1).first->second;
        for (;; ++k) {
            std::string candidate = name + CFormat("_%ld", k);
            if (!names_.count(candidate)) return candidate;
        }
    }

    void DefinitionStart(const std::string& text) {
        if (inDefinition_) {
            StatementError("Nested symbol definition.\nStatement: %ld\n%.200s", text);
            return;
        }
        // Set before the statement is checked, so that the DF belonging to a faulty DS is not
        // reported as well. After such an error current_ is unchanged and the elements go on into
        // it.
        inDefinition_ = true;
        // Before current_ changes below: the open owners are records of the old symbol.
        CloseAll();
        Scan sc{text};
        sc.pos = 2;
        std::int32_t id, a = 1, b = 1;
        if (!sc.Int(id)) return NumberedError("Missing symbol number in DS statement# %ld");
        scale_ = 10.0;
        // Both factors may be left out (one CIF unit is then 10 nm); one alone is an error.
        if (sc.Int(a)) {
            if (!sc.Int(b)) return NumberedError("Missing scaling factor in DS statement# %ld");
            if (a == 0 || b == 0) return NumberedError("Invalid scaling factor in DS statement# %ld");
        }
        if (Overflowed(sc, text)) return;
        // "DS 3 200 2" gives 10 * 200 / 2 = 1000 nm per unit. The constant makes it floating-point
        // arithmetic, so 1 over 2 gives 5 and not 0.
        scale_ = 10.0 * a / b;

        // A comment between DS and the name is passed over without going to Extension, so that the
        // 9 statement behind it is still found.
        if (in_->Peek() == '(') {
            std::string comment;
            if (ReadComment(comment)) ++statement_;
        }
        std::string name;
        if (in_->Peek() == '9') {
            std::string nine;
            ReadStatement(nine);
            ++statement_;
            std::size_t p = 1;
            while (p < nine.size() && IsBlank((unsigned char)nine[p])) ++p;
            // The name ends at a blank, and '~' stands for a blank inside it: "9 My~Cell;" names
            // the symbol "My Cell".
            while (p < nine.size() && nine[p] != ' ' && nine[p] != ';') {
                name.push_back(nine[p] == '~' ? ' ' : nine[p]);
                ++p;
            }
        }
        SymbolDescription* s = layout_.SymbolById(id);
        if (!s) {
            if (!name.empty()) {
                // The name in the file wins: a symbol that already holds it is renamed. A name
                // made up from the id gives way instead and takes a suffix itself.
                if (SymbolDescription* holder = Named(name)) Rename(*holder, FreeName(name));
            } else {
                name = FreeName(CFormat("Symbol%ld", long(id)));
            }
            // If no symbol comes back, current_ becomes null and Load stops with a message at the
            // next statement.
            s = layout_.NewSymbol(id, name);
            if (s) names_[name] = s;
        }
        // An id that is defined again keeps its symbol and name; its elements grow.
        current_ = s;
    }

    SymbolDescription* Named(const std::string& name) const {
        const auto it = names_.find(name);
        return it == names_.end() ? nullptr : it->second;
    }
    void Rename(SymbolDescription& s, const std::string& name) {
        // The old entry must go while the symbol still has its old name, as that name is the key.
        names_.erase(s.Name());
        s.SetName(name);
        names_[name] = &s;
    }

    void DefinitionFinish() {
        // A DF without a DS is reported but still carried out, which does no more than return to
        // the main symbol and the default scale.
        if (!inDefinition_) NumberedError("Unexpected DF statement.\nStatement: %ld");
        inDefinition_ = false;
        // Writes into records of current_, so it must run before the switch to the main symbol.
        CloseAll();
        current_ = main_;
        scale_ = 10.0;
    }

    int FirstEmptySlot() const {
        for (int n = 0; n < LayerCount; ++n)
            if (!layout_.Layer(n)) return n;
        return -1;
    }

    void LayerStatement(const std::string& text) {
        std::size_t p = 1;
        while (p < text.size() && IsBlank((unsigned char)text[p])) ++p;
        std::string name;
        // Cut to 15 characters before the look-up, so names that agree in their first 15 mean the
        // same layer.
        while (p < text.size() && !IsBlank((unsigned char)text[p]) && text[p] != ';' && name.size() < 15)
            name.push_back(text[p++]);
        if (name.empty()) {
            layer_ = -1;
            return;
        }
        // A layer that exists is used as it is. A layer comment behind the statement does not
        // alter its colours; it is read later as an ordinary comment.
        const int found = layout_.FindLayerByCifName(name);
        if (found >= 0) {
            layer_ = found;
            return;
        }
        std::string comment;
        bool haveComment = false;
        if (in_->Peek() == '(') {
            haveComment = ReadComment(comment);
            ++statement_;
            if (haveComment) {
                const int slot = LayerComment(comment, name);
                // -1 means that the comment describes no layer or that its layer could not be
                // placed; a layer with default looks is tried below.
                if (slot >= 0) {
                    layer_ = slot;
                    return;
                }
            }
        }
        const int slot = FirstEmptySlot();
        if (slot < 0) {
            StatementError("Too many layers.\nStatement: %ld\n%.200s", text);
            layer_ = -1;
        } else {
            LayerDescription* l = layout_.NewLayer(slot, name, -1, 0, 0);
            l->cifName = name;
            layer_ = slot;
        }
        // After layer_ is set, because the comment may be a ring or a text that belongs on the new
        // layer.
        if (haveComment) Extension(comment);
    }

    // "(Vexlay: [number] name/fillword penword)": the slot it fills, or -1 when the comment
    // is no layer comment.
    int LayerComment(const std::string& text, const std::string& cifName) {
        const std::size_t at = text.find("Vexlay:");
        if (at == std::string::npos) return -1;
        std::size_t p = at + 7;
        const auto blanks = [&] {
            while (p < text.size() && IsBlank((unsigned char)text[p])) ++p;
        };
        blanks();
        long wanted = -1;
        // Before version 270 there is no number, and digits at this place belong to the layer's
        // name.
        if (version_ >= 270 && p < text.size() && IsDigit((unsigned char)text[p])) {
            wanted = 0;
            while (p < text.size() && IsDigit((unsigned char)text[p])) {
                // Stops growing once it reaches 100000, so that many digits cannot overflow it;
                // the rest are still stepped over.
                if (wanted < 100000) wanted = wanted * 10 + (text[p] - '0');
                ++p;
            }
        }
        blanks();
        std::string name;
        while (p < text.size() && text[p] != '/') {
            if (name.size() < 127) name.push_back(text[p] == '~' ? ' ' : text[p]);
            ++p;
        }
        std::int32_t fill = -1;
        int hatch = 0, style = 0;
        std::optional<std::uint32_t> pen;
        if (p < text.size() && text[p] == '/') {
            ++p;
            std::size_t used = 0;
            // The low 24 bits are the fill colour, the next four the hatch and the top four the
            // style: 2300FF00 gives fill 00FF00, hatch 3 and style 2. A hatch above 6 becomes -1
            // and a style above 4 becomes 0.
            const std::uint32_t word = Hex(text, p, used);
            p += used;
            fill = std::int32_t(word & 0xFFFFFF);
            const int h = int((word >> 24) & 0xF), s = int(word >> 28);
            hatch = h <= 6 ? h : -1;
            style = s <= 4 ? s : 0;
            blanks();
            if (p < text.size() && text[p] != ')' && text[p] != ';') {
                const std::uint32_t penWord = Hex(text, p, used);
                // Without a hex digit there is no pen word, and the new layer keeps the pen it was
                // made with.
                if (used > 0) pen = penWord & 0xFFFFFF;
            }
        }
        if (wanted > 255) return -1;
        // The number in the file is a wish: if that slot is taken, the first empty one is used.
        int slot = wanted >= 0 && !layout_.Layer(int(wanted)) ? int(wanted) : FirstEmptySlot();
        if (slot < 0) return -1;
        LayerDescription* l = layout_.NewLayer(slot, name, fill, hatch, style);
        l->cifName = cifName;
        if (pen) {
            l->penColour = *pen;
            l->RebuildGdiObjects();
        }
        return slot;
    }

    static std::uint32_t Hex(const std::string& s, std::size_t p, std::size_t& used) {
        std::uint32_t v = 0;
        used = 0;
        while (p + used < s.size() && std::isxdigit((unsigned char)s[p + used])) {
            const char c = char(std::tolower((unsigned char)s[p + used]));
            // More than eight digits push the first ones out, so the last eight remain.
            v = v << 4 | std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
            ++used;
        }
        return v;
    }

    // ---- extension comments ----
    static bool StartsWithNoCase(const std::string& s, const char* word) {
        const std::size_t n = std::strlen(word);
        if (s.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower((unsigned char)s[i]) != std::tolower((unsigned char)word[i])) return false;
        return true;
    }

    // Reads up to n numbers; returns how many were there.
    static int Numbers(Scan& sc, std::int32_t* out, int n) {
        // The count is also the index of the first number missing, which the callers use to pick
        // their message.
        int i = 0;
        while (i < n && sc.Int(out[i])) ++i;
        return i;
    }

    // The statement after a ring or arc-wire comment repeats it for other readers.
    void SkipApproximation(int letter) {
        // Skipped only if the expected letter follows; any other statement is left for Statement
        // to read. The ring and arc-wire branches call this after making their record, so the
        // shape does not come in twice.
        if (in_->Peek() != letter) return;
        std::string text;
        ReadStatement(text);
        ++statement_;
    }

    void Extension(const std::string& text) {
        if (!StartsWithNoCase(text, "Vex")) return;
        // Each branch sets the position to the length of its keyword before reading numbers. A
        // comment that matches none of them is ignored without a message.
        Scan sc{text};
        if (StartsWithNoCase(text, "VexRing")) {
            sc.pos = 7;
            std::int32_t v[4];
            static const char* const missing[4] = {
                "Unexpected end of ring statement# %ld\nWidth of ring expected",
                "Unexpected end of ring statement# %ld\nX coordinate of ring expected",
                "Unexpected end of ring statement# %ld\nY coordinate of ring expected",
                "Unexpected end of ring statement# %ld\nRadius of ring expected"};
            const int got = Numbers(sc, v, 4);
            if (got < 4) return NumberedError(missing[got]);
            if (Overflowed(sc, text) || !LayerReady(text)) return;
            std::int32_t cx, cy, r, w;
            // The file gives width, centre x, centre y and radius; the record takes the centre
            // first. Signs of width and radius are dropped.
            if (!Scaled(v[1], cx, text) || !Scaled(v[2], cy, text) ||
                !Scaled(std::fabs(double(v[3])), r, text) || !Scaled(std::fabs(double(v[0])), w, text))
                return;
            Made(current_->AddRing(cx, cy, r, w, layer_));
            SkipApproximation('W');
        } else if (StartsWithNoCase(text, "VexArcWire")) {
            sc.pos = 10;
            std::int32_t v[7];
            static const char* const what[7] = {"Width of arcwire", "Xstart coordinate of arcwire",
                                                "Ystart coordinate of arcwire", "Xc coordinate of arcwire",
                                                "Yc coordinate of arcwire", "Xend coordinate of arcwire",
                                                "Yend coordinate of arcwire"};
            const int got = Numbers(sc, v, 7);
            if (got < 7) {
                Error(CFormat("Unexpected end of arcwire statement# %ld\n%s expected", long(statement_), what[got]));
                return;
            }
            if (Overflowed(sc, text) || !LayerReady(text)) return;
            // The file has width, start, centre and end, while the call takes centre, start, end
            // and width. The numbers go in as they stand, without scale_, as they do for texts and
            // groups.
            Made(current_->AddArcWire(v[3], v[4], v[1], v[2], v[5], v[6], v[0], layer_));
            SkipApproximation('P');
        } else if (StartsWithNoCase(text, "VexFont")) {
            sc.pos = 7;
            std::int32_t w[15];
            const int got = Numbers(sc, w, 15);
            std::int32_t words[15];
            // Starts from the current font, so a short comment changes the words it has and keeps
            // the others. The result applies to the texts that follow.
            WriteFontBytes(words, font_);
            std::copy(w, w + got, words);
            font_ = ReadFontBytes(words);
            if (got < 15) NumberedError("Unexpected end of statement# %ld\nMissing font information");
        } else if (StartsWithNoCase(text, "VexTransform")) {
            sc.pos = 12;
            std::int32_t w[12];
            const int got = Numbers(sc, w, 12);
            // Starts from the identity, and later comments overwrite the words they give. Until
            // the first such comment, texts keep the matrix their record was made with.
            if (!matrix_) {
                matrix_.emplace();
                WriteMatrix(matrix_->data(), TransformMatrix{});
            }
            std::copy(w, w + got, matrix_->begin());
            if (got < 12) NumberedError("Unexpected end of statement# %ld\nMissing transformation matrix");
        } else if (StartsWithNoCase(text, "VexText")) {
            sc.pos = 7;
            std::int32_t v[5];
            static const char* const missing[5] = {
                "Unexpected end of text statement# %ld\nX position of text expected",
                "Unexpected end of text statement# %ld\nY position of text expected",
                "Unexpected end of text statement# %ldNumber of polygons expected",
                "Unexpected end of text statement# %ldHeight expected",
                "Unexpected end of text statement# %ldNumber of characters expected"};
            const int got = Numbers(sc, v, 5);
            if (got < 5) return NumberedError(missing[got]);
            if (Overflowed(sc, text) || !LayerReady(text)) return;
            // One separator after the last number is dropped and the rest is kept as it stands, so
            // a text may begin with blanks.
            const std::string chars = sc.pos + 1 <= text.size() ? text.substr(sc.pos + 1) : std::string();
            const RecordIndex r = current_->AddTextRecord(v[0], v[1], v[2], chars, v[3], font_, layer_);
            if (r == NoRecord) return;
            std::int32_t* w = current_->RecordWords(r);
            // The position and polygon count are set to exactly what the file says. If the count
            // is positive, Close later replaces w[3] by the number of records owned at all levels.
            w[1] = v[0], w[2] = v[1], w[3] = v[2];
            if (matrix_) std::copy(matrix_->begin(), matrix_->end(), w + TextMatrixWord);
            Owner(r);
            Made(r, v[2]);
        } else if (StartsWithNoCase(text, "VexGroup")) {
            sc.pos = 8;
            std::int32_t v[4];
            static const char* const missing[4] = {
                "Unexpected end of group statement# %ld\nX position of group expected",
                "Unexpected end of group statement# %ld\nY position of group expected",
                "Unexpected end of group statement# %ld\nNumber of elements of group expected",
                "Unexpected end of group statement# %ld\nNumber of objects of group expected"};
            const int got = Numbers(sc, v, 4);
            if (got < 4) return NumberedError(missing[got]);
            if (Overflowed(sc, text)) return;
            const RecordIndex r = current_->AddGroupRecord(v[0], v[1], v[2], v[3]);
            Owner(r);
            // Opened with the count of direct objects, v[3]; the count of elements at every level,
            // v[2], is already in the record.
            Made(r, v[3]);
        } else if (StartsWithNoCase(text, "VexWireStyle")) {
            sc.pos = 12;
            std::int32_t style;
            if (!sc.Int(style)) return NumberedError("Unexpected end of statement# %ld\nMissing wire style information");
            // Round, flat and extended are the ends a wire has: any other would make wires
            // without an outline, which the GDS-II writer then writes extended.
            if (Overflowed(sc, text)) return;
            if (style < WireEndRound || style > WireEndExtended) {
                Error(CFormat("Unknown wire style in statement# %ld\nThe wires keep their end style.", long(statement_)));
                return;
            }
            wireStyle_ = style;
        }
    }

    struct MadeOwner {
        SymbolDescription* symbol;
        RecordIndex r;
        long statement;
    };
    struct Pending {
        double r;
        std::int32_t x, y;
        std::string text;
    };

    Layout& layout_;
    // A reference to the caller's string, which must live as long as the reader.
    const std::string& fileName_;
    CharSource* in_ = nullptr;
    double fileSize_ = 100;
    int lastPercent_ = -1;
    long statement_ = 0;
    long cutStatement_ = 0;   // the statement the file ended in, 0 when none
    std::string cutText_;
    int errorCount_ = 0;
    // Version times 100; -1 without a version comment, 0 when its number is unusable.
    int version_ = -1;
    // Where elements go until the first L statement; negative while there is no usable layer.
    int layer_ = 1;
    SymbolDescription* main_ = nullptr;
    SymbolDescription* current_ = nullptr;
    bool inDefinition_ = false, endSeen_ = false;
    // nm per CIF unit: set by DS, back to 10 at DF.
    double scale_ = 10.0;
    std::optional<Pending> pending_;
    std::vector<std::int32_t> points_;
    int wireStyle_ = 0;
    FontBytes font_{};
    std::optional<std::array<std::int32_t, 12>> matrix_;
    std::vector<OpenOwner> open_;   // innermost last
    long long made_ = 0;            // records made so far
    std::vector<MadeOwner> owners_;
    std::unordered_map<std::string, SymbolDescription*> names_;
    std::unordered_map<std::string, long> nextSuffix_;   // FreeName's first suffix to try
};

}  // namespace

LoadCifFile::LoadCifFile(Layout& layout, const std::string& fileName)
    : layout_(layout), fileName_(fileName) {}

// A new Reader for each call, so no state is left over from an earlier one, though the layout
// keeps what was added.
bool LoadCifFile::Load() { return Reader(layout_, fileName_).Load(); }
