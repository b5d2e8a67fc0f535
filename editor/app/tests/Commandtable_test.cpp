// Every item of the menu bar, as the user sees it: caption, shortcut, tool tip, long hint
// and help context, in menu order.
#include "app/Mainform.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {
// Compares the complete menu bar of a freshly built main window with a table written out by hand.
// Walk flattens the live menus into a list of Item rows, depth first, with a row for each
// separator, while the small helpers I, Sep and E build the expected rows in the same form. The
// two lists are then compared index by index, so the order of the items counts as much as their
// texts. A change to a menu needs the same change at the same place in the table.
struct Item {
    // The path is a label for messages and comparison and is not split again:
    // "Edit/Grow/shrink..." is one item of Edit whose caption holds a slash, not an item of a
    // submenu.
    std::string path;       // "File/New"; a submenu's items "View/Symbols/Show interiors"
    std::string caption;
    std::string shortcut;
    // 0 stands for an action without a help context, because an unset property converts to 0.
    int help;
    std::string tip;        // tool tip (before the bar of the hint)
    std::string longHint;   // status text (after it)
    // The defaulted comparison covers all six fields, so a field added to Item is compared without
    // further code, but both Walk and the helpers then have to fill it.
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it when rows differ; the
// messages for missing and extra rows use it too. A row prints as: File/New "&New" [Ctrl+N] 1080
// "New" "Creates a new layout".
std::ostream& operator<<(std::ostream& o, const Item& i) {
    return o << i.path << " \"" << i.caption << "\" [" << i.shortcut << "] " << i.help << " \"" << i.tip << "\" \""
             << i.longHint << "\"";
}

// Works on a copy because remove() changes the string it is called on. Only the ampersands go and
// the dots stay: "Sa&ve layer map..." becomes "Save layer map...".
std::string Plain(const QString& caption) { return QString(caption).remove('&').toStdString(); }

// Appends the rows of one menu to out, a submenu's own row first and its items right after it. The
// prefix must already end in a slash, since captions are added to it as they are.
void Walk(const QMenu* menu, const std::string& prefix, std::vector<Item>& out) {
    for (QAction* a : menu->actions()) {
        // Separators get a row of their own, so one that is missing, doubled or moved fails the
        // test like any other item. The row must equal what Sep builds.
        if (a->isSeparator()) {
            out.push_back({prefix + "-", "", "", 0, "", ""});
            continue;
        }
        const std::string path = prefix + Plain(a->text());
        // PortableText gives "Ctrl+N" whatever the language or platform, so the table holds on
        // each of them. Tool tip and status text are left blank for submenus: Qt derives a tool
        // tip from the caption when none is set, and that would otherwise appear in the rows of
        // plain submenus.
        out.push_back({path, a->text().toStdString(), a->shortcut().toString(QKeySequence::PortableText).toStdString(),
                       a->property("helpContext").toInt(), a->menu() ? "" : a->toolTip().toStdString(),
                       a->menu() ? "" : a->statusTip().toStdString()});
        // Comes after the push, so the submenu's row precedes its items. For "View/Symbols" the
        // items get the prefix "View/Symbols/".
        if (a->menu()) Walk(a->menu(), path + "/", out);
    }
}

// Commands with a hint of one text show it as tool tip and long hint alike.
Item I(std::string path, std::string caption, std::string shortcut, int help, std::string tip, std::string hint = "*") {
    // The default "*" means that the hint repeats the tip, which leaves an empty string free to
    // mean no hint. For "Window/Tile" both fields become "Tile all windows", while "File/New"
    // passes two different texts. The tip is copied and not moved, because the last field may
    // still read it after the tip field has been filled.
    return {std::move(path), std::move(caption), std::move(shortcut), help, tip, hint == "*" ? tip : hint};
}
// Takes the menu's path without the closing slash and adds it here: Sep("View/Background") gives
// "View/Background/-", the path Walk builds from its prefix.
Item Sep(const std::string& menu) { return {menu + "/-", "", "", 0, "", ""}; }
// A command whose caption is its tool tip when it has no hint (Qt's default).
Item E(std::string path, std::string caption, std::string shortcut = "") {
    // Has to be worked out before the caption is moved from in the return. The dots are kept, so
    // "Dup&licate..." expects the tool tip "Duplicate...".
    const std::string plain = QString::fromStdString(caption).remove('&').toStdString();
    // Help context 0 and an empty long hint are expected values too: a command listed this way
    // fails the test as soon as it gets either of them.
    return {std::move(path), std::move(caption), std::move(shortcut), 0, plain, ""};
}
}  // namespace

// Only texts, shortcuts and help contexts are compared. Whether an item is enabled or checked is
// not part of a row, so the window needs no layout and is not shown.
TEST(MenuTable, EveryItemWithCaptionShortcutHintAndHelpContext) {
    TVexMainForm w({{}, {}, false, {}});
    std::vector<Item> shown;
    // Walk uses the menu pointer without a check, so each entry of the menu bar must have a menu.
    for (QAction* top : w.menuBar()->actions()) {
        // The row of a top-level menu has no slash in its path. Shortcut, tool tip and hint are
        // filled in as blank and not read from the action, so a difference there would not be
        // noticed.
        shown.push_back({Plain(top->text()), top->text().toStdString(), "", top->property("helpContext").toInt(), "", ""});
        Walk(top->menu(), Plain(top->text()) + "/", shown);
    }
    const std::vector<Item> expected = {
        {"File", "&File", "", 1070, "", ""},
        I("File/New", "&New", "Ctrl+N", 1080, "New", "Creates a new layout"),
        I("File/Open...", "&Open...", "Ctrl+O", 1090, "Open...", "Opens an existing layout"),
        I("File/Open library...", "Open &library...", "", 1100, "Open library", "Opens a symbol library file"),
        Sep("File"),
        I("File/Save", "&Save", "Ctrl+S", 1110, "Save", "Saves the active layout"),
        I("File/Save as...", "Save &as...", "", 1120, "Save as...", "Saves the active layout with a new name"),
        I("File/Export layer...", "&Export layer...", "", 1125, "Export...",
          "Save a layer in another format (e.g. EMK, MANN, Postscript)"),
        Sep("File"),
        I("File/Read layer map...", "&Read layer map...", "", 1130, "Reads layer settings from a layer map file"),
        I("File/Save layer map...", "Sa&ve layer map...", "", 1140, "Stores layer settings in a layer map file"),
        Sep("File"),
        I("File/Create metafile", "Create &metafile", "", 1150, "Creates a metafile from the active window"),
        Sep("File"),
        I("File/Print...", "&Print...", "Ctrl+P", 1160, "Print", "Prints the active layout"),
        I("File/Print setup...", "P&rint setup...", "", 1170, "Print setup...",
          "Selects printer and sets print characteristics"),
        Sep("File"),
        I("File/Exit", "E&xit", "", 1180, "Exit", "Quits Vexlay and promts to save the open layouts"),
        {"Edit", "&Edit", "", 1190, "", ""},
        I("Edit/Undo", "&Undo", "Ctrl+Z", 1200, "Undo", "Reverses the last operation"),
        Sep("Edit"),
        E("Edit/Cut", "Cu&t", "Ctrl+X"), E("Edit/Copy", "&Copy", "Ctrl+C"), E("Edit/Paste", "&Paste", "Ctrl+V"),
        E("Edit/Delete", "&Delete", "Del"), Sep("Edit"), E("Edit/Duplicate...", "Dup&licate...", "Ctrl+D"),
        E("Edit/Properties...", "&Properties..."), Sep("Edit"), E("Edit/Transform...", "T&ransform..."),
        E("Edit/Move...", "&Move..."), E("Edit/Scale...", "&Scale..."), E("Edit/Rotate...", "&Rotate...", "Ctrl+R"),
        E("Edit/Mirror...", "Mi&rror..."), E("Edit/Mirror horizontal", "Mirror &horizontal", "Ctrl+H"),
        E("Edit/Mirror vertical", "Mirror &vertical", "Ctrl+M"), E("Edit/Grow/shrink...", "&Grow/shrink..."),
        Sep("Edit"),
        {"Edit/Shaping", "&Shaping", "", 0, "", ""},
        E("Edit/Shaping/Merge", "&Merge"), E("Edit/Shaping/Intersect", "&Intersect"), E("Edit/Shaping/XOR", "&XOR"),
        E("Edit/Shaping/Subtract", "&Subtract"), E("Edit/Shaping/Invert...", "I&nvert..."),
        E("Edit/Shaping/Convert into polygon(s)", "&Convert into polygon(s)"),
        E("Edit/Shaping/Connect wires", "Connect &wires"),
        {"Layout", "&Layout", "", 1490, "", ""},
        {"Layout/Snap to", "&Snap to", "", 1500, "", ""},
        I("Layout/Snap to/Snap to grid", "&Snap to grid", "Ctrl+Y", 1510, "Snap to grid", "Snaps all input to grid points"),
        I("Layout/Snap to/Snap to guidelines", "Snap to &guidelines", "", 1520, "Snap to guidelines",
          "Snaps input to guidelines"),
        I("Layout/Snap to/Snap orthogonal", "Snap &orthogonal", "", 1530, "Snap orthogonal",
          "Snaps to angles of 45 or 90 degrees"),
        I("Layout/Single layer", "S&ingle layer", "", 1540, "Single layer",
          "Allows only objects in the current layer to be selected"),
        I("Layout/Lock symbols / groups", "L&ock symbols / groups", "", 1550, "Lock symbols / groups",
          "Disables selection of symbol instances and groups"),
        Sep("Layout"),
        I("Layout/Grid setup...", "&Grid setup...", "", 1560, "Grid setup", "Prompts for a new grid spacing"),
        I("Layout/Grid +", "G&rid +", "", 1570, "Increase grid", "Increases the grid spacing"),
        I("Layout/Grid -", "Gr&id -", "", 1580, "Decrease grid", "Decreases the grid spacing"),
        Sep("Layout"),
        {"Layout/Layers", "&Layers", "", 1590, "", ""},
        I("Layout/Layers/Add layers...", "&Add layers...", "", 1600, "Add layers"),
        I("Layout/Layers/Remove layers...", "&Remove layers...", "", 1610, "Remove layers"),
        I("Layout/Layers/Layer properties...", "&Layer properties...", "", 1620, "Layer properties",
          "Change layer properties like name and color"),
        Sep("Layout"),
        I("Layout/Mask size...", "&Mask size...", "", 1630, "Mask size", "Select mask and wafer size"),
        I("Layout/Preferences...", "&Preferences...", "", 1640, "Preferences", "Select preferences"),
        Sep("Layout"),
        E("Layout/Center at (0,0)", "&Center at (0,0)"), E("Layout/Flatten", "&Flatten"),
        E("Layout/Insert text...", "&Insert text..."),
        {"Arrange", "&Arrange", "", 1690, "", ""},
        E("Arrange/Combine...", "&Combine..."), E("Arrange/Uncombine / ungroup", "&Uncombine / ungroup"),
        E("Arrange/Flatten", "Flatten"), E("Arrange/Group", "&Group"), Sep("Arrange"),
        E("Arrange/Open symbol", "&Open symbol"), E("Arrange/Close symbol", "C&lose symbol"),
        {"View", "&View", "", 1750, "", ""},
        I("View/Zoom in...", "Zoom &in...", "", 1760, "Zoom in...", "Zooms in to a rectangle defined by the mouse pointer"),
        I("View/Zoom out", "Zoom &out", "", 1770, "Zoom out", "Returns to the previous zoom level"),
        I("View/Zoom all", "Zoom &all", "F11", 1780, "Zoom all", "Zooms to show the entire layout"),
        Sep("View"),
        I("View/Show grid", "Show &grid", "Ctrl+G", 1790, "Show grid", "Shows or hides the grid"),
        I("View/Fill", "&Fill", "Ctrl+F", 1800, "Fill", "Enables or disables filling"),
        I("View/Show coordinates", "Show &coordinates", "", 1810, "Show coordinates",
          "Shows or hides the coordinates at the mouse pointer"),
        Sep("View"),
        {"View/Symbols", "&Symbols", "", 1820, "", ""},
        I("View/Symbols/Show interiors", "Show &interiors", "Ctrl+I", 1830, "Show interiors",
          "Shows or hides the symbol interiors"),
        I("View/Symbols/Show borders", "Show &borders", "Ctrl+B", 1840, "Show borders",
          "Shows or hides the dashed symbol outlines"),
        I("View/Symbols/Number of levels...", "&Number of levels...", "", 1850, "Number of levels",
          "Defines the maximum number of nesting levels drawn on the screen"),
        Sep("View"),
        {"View/Background", "&Background", "", 1860, "", ""},
        I("View/Background/Show wafer outline", "Show wafer &outline", "", 1870, "Show wafer outline",
          "Shows or hides the wafer outline"),
        I("View/Background/Show mask dimensions", "Show &mask dimensions", "", 1880, "Show mask dimensions",
          "Shows or hides the mask dimensions"),
        Sep("View/Background"),
        I("View/Background/White", "&White", "", 1890, "White", "Use a white background"),
        I("View/Background/Black", "&Black", "", 1900, "Black", "Use a black background"),
        Sep("View"),
        I("View/Redraw window", "Redraw &window", "F12", 1910, "Redraw window", "Redraws the window contents"),
        {"Window", "&Window", "", 1920, "", ""},
        I("Window/Toolbar", "&Toolbar", "", 1930, "Toolbar", "Show or hide the toolbar"),
        I("Window/Mode selector", "&Mode selector", "", 1940, "Mode selector", "Show or hide the mode selection panel"),
        I("Window/Layers", "&Layers", "", 1950, "Layers", "Show or hide the layer selection panel"),
        I("Window/Libraries", "L&ibraries", "", 1960, "Libraries", "Show or hide the libraries panel"),
        Sep("Window"),
        I("Window/Tile", "&Tile", "", 1970, "Tile all windows"),
        I("Window/Cascade", "&Cascade", "", 1980, "Cascade all windows"),
        I("Window/Arrange All", "&Arrange All", "", 1990, "Arrange minimized windows"),
        {"Help", "&Help", "", 2000, "", ""},
        I("Help/Contents", "&Contents", "", 2010, "Help contents", "Display the help contents screen"),
        I("Help/Search for Help On...", "&Search for Help On...", "", 2020, "Search help file for a topic"),
        I("Help/How to Use Help", "&How to Use Help", "", 2030, "Help on using the help system"),
        Sep("Help"),
        I("Help/About...", "&About...", "", 2040, "Show program information"),
    };
    // Running to the longer length makes surplus rows on either side visible; the shorter one
    // would pass over items added at the end.
    const std::size_t n = std::max(shown.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        // These two assertions end the test at the first row without a partner, since the
        // comparison below would index past the end of one list.
        ASSERT_LT(i, shown.size()) << "missing: " << expected[i];
        ASSERT_LT(i, expected.size()) << "extra: " << shown[i];
        // Goes on after a mismatch, so independent differences show in one run. One inserted or
        // removed item shifts all rows after it, so the first row reported is the one to look at.
        EXPECT_EQ(shown[i], expected[i]) << "row " << i;
    }
}
