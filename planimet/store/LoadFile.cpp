// Opening a layout file: the reader by extension, and the check of the symbol hierarchy.
#include <array>
#include <cctype>
#include <unordered_set>

#include "LayoutReaders.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "StoreInternals.h"

namespace {

// Chooses a reader function by the last four characters of a path, and walks symbol references to
// find missing, empty and circular symbols. Table entries start with null readers, so until
// SetLayoutReader has filled one, LoadFile refuses its extension like an unknown one. CheckSymbols
// starts the walk and CheckSymbol does it; they share a CheckState through check_, which remembers
// the symbols done and those reported missing. The walk also writes to symbols_: it cuts circular
// references and sets a warning flag.
struct ReaderEntry {
    const char* extension;
    LayoutReader reader;
};

// Built on the first call, so a reader can be set even during another file's static
// initialisation.
std::array<ReaderEntry, 8>& ReaderTable() {
    static std::array<ReaderEntry, 8> table = {{{".CIF", nullptr},
                                                {".GDS", nullptr},
                                                {".DXF", nullptr},
                                                {".VEX", nullptr},
                                                {".LIB", nullptr},
                                                {".EMK", nullptr},
                                                {".GBR", nullptr},
                                                {".TAP", nullptr}}};
    return table;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // toupper is undefined for negative values, so a char above 127 has to pass through unsigned
    // char.
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(a[k])) != std::toupper(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

ReaderEntry* Find(std::string_view extension) {
    for (ReaderEntry& e : ReaderTable())
        if (SameIgnoringCase(e.extension, extension)) return &e;
    return nullptr;
}

constexpr const char* kExtensionMessage =
    "Invalid or missing file extension! VEX can only recognize files with extension *.cif, "
    "*.gds, *.dxf, *.vex, *.lib, *.emk, *gbr and *.tap!";

}  // namespace

bool SetLayoutReader(std::string_view extension, LayoutReader reader) {
    ReaderEntry* e = Find(extension);
    if (!e) return false;
    e->reader = reader;
    return true;
}

// Null means either an unknown extension or an entry without a reader.
LayoutReader GetLayoutReader(std::string_view extension) {
    const ReaderEntry* e = Find(extension);
    return e ? e->reader : nullptr;
}

int VEXLayout::LoadFile(const std::string& path) {
    // For a path such as "abc", size() - 4 would wrap around and substr would throw.
    if (path.size() >= 4) {
        const ReaderEntry* e = Find(std::string_view(path).substr(path.size() - 4));
        if (e && e->reader) return e->reader(*this, path);
    }
    ShowMessageBox(kExtensionMessage, "Error", MsgButtons::Ok, MsgIcon::None);
    return 0;
}

// Each symbol is examined once per check; its messages come once because the cut and the
// warning flag stay, and a missing symbol is reported once however often it is placed.
// Depth first with a stack of its own; 1 when a reference was cut in what was examined.
int VEXLayout::CheckSymbol(std::int32_t id, std::unordered_set<std::int32_t>& onPath) {
    CheckState& st = *check_;
    struct Frame {
        std::int32_t id;
        std::size_t offset;   // of the next record from the symbol's start
        int result;
    };
    std::vector<Frame> stack;
    // A symbol with records gets a frame; one done, missing or empty is settled here.
    const auto enter = [&](std::int32_t s) {
        // A symbol placed many times is walked once, so a cut below it counts only in the result
        // of the walk that met it first.
        if (st.done.count(s)) return;
        const std::int64_t found = FindSymbolPos(s);
        if (found < 0) {
            if (st.missing.insert(s).second)
                Message(CFormat("Symbol with index %ld is missing!", s), "Error");
            return;
        }
        const std::size_t pos = std::size_t(found);
        if (symbols_[pos + ShCount] > 0) {
            onPath.insert(s);
            stack.push_back({s, SymbolHeaderWords, 0});
            return;
        }
        if ((symbols_[pos + ShFlags] & kEmptyWarningGiven) == 0) {
            const std::string name = SymbolName(symbols_.data() + pos);
            Message(CFormat("Empty or missing symbol definition!\nId: %ld, Name: %s", s,
                            name.empty() ? std::string("<no name>") : name),
                    "Warning", true);
            symbols_[pos + ShFlags] |= kEmptyWarningGiven;
        }
        st.done.insert(s);
    };
    enter(id);
    int result = 0;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::size_t pos = std::size_t(FindSymbolPos(f.id));
        const std::size_t m = pos + f.offset;
        // Length 0 marks the symbol's end; a record of length 0 must stop the walk too, or the
        // offset would never advance.
        const std::uint32_t len = m < pos + symbols_[pos + ShSize] ? RecordLength(symbols_[m]) : 0;
        if (len == 0) {
            // Copied because pop_back destroys the frame f refers to.
            const Frame done = f;
            onPath.erase(done.id);
            st.done.insert(done.id);
            stack.pop_back();
            if (stack.empty()) result = done.result;
            else if (done.result == 1) stack.back().result = 1;
            continue;
        }
        // Advanced before enter, whose push_back may move the frames; the walk later resumes at
        // the next record.
        f.offset += len;
        if (RecordType(symbols_[m]) != SymbolRef || len < 18) continue;
        const std::int32_t child = Int(symbols_[m + 5]);
        // If 1 places 2 and 2 places 1, onPath is {1, 2} when 2 is read: the reference inside 2 is
        // cut, and result 1 climbs to symbol 1.
        if (child == f.id || onPath.count(child)) {
            symbols_[m + 5] = Word(-1);
            Message(CFormat("Symbol with reference to itself!\nId: %ld, Name: %s", f.id,
                            SymbolName(symbols_.data() + pos)),
                    "Error");
            f.result = 1;
        } else if (child >= 0) {
            enter(child);   // f is invalid from here
        }
    }
    return result;
}

int VEXLayout::CheckSymbols(std::int32_t id) {
    if (!ListsAvailable()) return 0;
    CheckState state;
    CheckState* outer = check_;
    // A check already running keeps its state; only the call that set check_ clears it, before the
    // local state dies.
    if (!outer) check_ = &state;
    int result = 0;
    // Empty again after each CheckSymbol, since every popped frame removes its id.
    std::unordered_set<std::int32_t> onPath;
    if (id >= 0) {
        result = CheckSymbol(id, onPath);
    } else {
        // Goes on after a cut, so every symbol placed in the layout is examined.
        for (ElementRecord* r = FirstElement(); r; r = NextElement(r))
            if (RecordType(r[0]) == SymbolRef && RecordLength(r[0]) >= 18 && Int(r[5]) >= 0 &&
                CheckSymbol(Int(r[5]), onPath) == 1)
                result = 1;
    }
    if (!outer) check_ = nullptr;
    return result;
}
