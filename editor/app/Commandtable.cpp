/*
 * Holds the editor's commands as one constant table and describes the menus, popups, mode bar and
 * tool bar as lists that refer to those commands by name. A user interface builder walks such a
 * list, resolves a name with FindCommand and asks RuleHolds whether the command is enabled for the
 * present CommandState. Caption, shortcut and rule thus stand in one place, however many lists
 * show the command. Apart from tables built once, nothing here keeps state, and the lists are
 * handed out as references to constant data.
 */
#include "Commandtable.h"

#include "core/Unitobjects.h"

namespace {
using R = EnableRule;

// The name in the first column is the key that the lists below use, so renaming a row means
// changing each list that mentions it. The number is not a key: 2130 stands on both
// ActionWireThickness and ActionWire, and many rows have 0. The closing flag is true on rows that
// hold a state, such as the snap, show or hide, background and mode rows, and false on one-shot
// commands such as ActionFileNew. The table is built during static initialisation, so FindCommand
// must not be called from another source file's static initialisers, which may run earlier.
const std::vector<CommandInfo> kCommands = {
    // File
    {"ActionFileNew", "&New", "Ctrl+N", 1080, "New|Creates a new layout", R::Always, false},
    {"ActionFileOpen", "&Open...", "Ctrl+O", 1090, "Open...|Opens an existing layout", R::Always, false},
    {"ActionLibOpen", "Open &library...", "", 1100, "Open library|Opens a symbol library file", R::Always, false},
    {"ActionFileSave", "&Save", "Ctrl+S", 1110, "Save|Saves the active layout", R::Modified, false},
    {"ActionFileSaveAs", "Save &as...", "", 1120, "Save as...|Saves the active layout with a new name", R::ActiveWindow, false},
    {"ActionFileExport", "&Export layer...", "", 1125, "Export...|Save a layer in another format (e.g. EMK, MANN, Postscript)", R::ActiveWindow, false},
    {"ActionReadLayerMap", "&Read layer map...", "", 1130, "Reads layer settings from a layer map file", R::Always, false},
    {"ActionWriteLayerMap", "Sa&ve layer map...", "", 1140, "Stores layer settings in a layer map file", R::ActiveWindow, false},
    {"ActionCreateMetaFile", "Create &metafile", "", 1150, "Creates a metafile from the active window", R::ActiveWindow, false},
    {"ActionPrint", "&Print...", "Ctrl+P", 1160, "Print|Prints the active layout", R::ActiveWindow, false},
    {"ActionPrintSetup", "P&rint setup...", "", 1170, "Print setup...|Selects printer and sets print characteristics", R::Always, false},
    {"ActionExit", "E&xit", "", 1180, "Exit|Quits Vexlay and promts to save the open layouts", R::Always, false},
    {"ActionLibClose", "&Close library", "", 2220, "Closes the active library", R::Always, false},
    // Edit
    {"ActionEditUndo", "&Undo", "Ctrl+Z", 1200, "Undo|Reverses the last operation", R::CanUndo, false},
    {"ActionEditCut", "Cu&t", "Ctrl+X", 0, "", R::Selected1, false},
    {"ActionEditCopy", "&Copy", "Ctrl+C", 0, "", R::Selected1, false},
    {"ActionEditPaste", "&Paste", "Ctrl+V", 0, "", R::Paste, false},
    {"ActionEditDelete", "&Delete", "Del", 0, "", R::Selected1, false},
    {"ActionEditDuplicate", "Dup&licate...", "Ctrl+D", 0, "", R::Selected1, false},
    {"ActionEditEdit", "&Properties...", "", 0, "", R::Properties, false},
    {"ActionEditTransform", "T&ransform...", "", 0, "", R::Selected1, false},
    {"ActionEditMove", "&Move...", "", 0, "", R::Mode1Selected1, false},
    {"ActionEditScale", "&Scale...", "", 0, "", R::Mode1Selected1, false},
    {"ActionEditRotate", "&Rotate...", "Ctrl+R", 0, "", R::Mode1Selected1, false},
    {"ActionEditMirror", "Mi&rror...", "", 0, "", R::Mode1Selected1, false},
    {"ActionEditMirrorH", "Mirror &horizontal", "Ctrl+H", 0, "", R::Mode1Selected1, false},
    {"ActionEditMirrorV", "Mirror &vertical", "Ctrl+M", 0, "", R::Mode1Selected1, false},
    {"ActionGrowShrink", "&Grow/shrink...", "", 0, "", R::Mode1Selected1, false},
    {"ActionMerge", "&Merge", "", 0, "", R::Selected2, false},
    {"ActionIntersect", "&Intersect", "", 0, "", R::Selected2, false},
    {"ActionXOR", "&XOR", "", 0, "", R::Selected2, false},
    {"ActionSubtract", "&Subtract", "", 0, "", R::Selected2, false},
    {"ActionInvert", "I&nvert...", "", 0, "", R::Selected1, false},
    {"ActionConvertPolygons", "&Convert into polygon(s)", "", 0, "", R::Selected1, false},
    {"ActionConnectWires", "Connect &wires", "", 0, "", R::Selected1, false},
    // Arrange
    {"ActionArrangeCombine", "&Combine...", "", 0, "", R::Mode1Selected1, false},
    {"ActionArrangeUncombine", "&Uncombine / ungroup", "", 0, "", R::OneCallOrGroup, false},
    {"ActionArrangeUncombineall", "Flatten", "", 0, "", R::Mode1Selected1, false},
    {"ActionArrangeGroup", "&Group", "", 0, "", R::Mode1Selected2, false},
    {"ActionArrangeOpen", "&Open symbol", "", 0, "", R::OneCall, false},
    {"ActionArrangeClose", "C&lose symbol", "", 0, "", R::TreeNodeBelowTop, false},
    // Layout
    {"ActionSnapGrid", "&Snap to grid", "Ctrl+Y", 1510, "Snap to grid|Snaps all input to grid points", R::Always, true},
    {"ActionSnapGuidelines", "Snap to &guidelines", "", 1520, "Snap to guidelines|Snaps input to guidelines", R::Always, true},
    {"ActionSnapOrto", "Snap &orthogonal", "", 1530, "Snap orthogonal|Snaps to angles of 45 or 90 degrees", R::Always, true},
    {"ActionSingleLayer", "S&ingle layer", "", 1540, "Single layer|Allows only objects in the current layer to be selected", R::Always, true},
    {"ActionLockSymbols", "L&ock symbols / groups", "", 1550, "Lock symbols / groups|Disables selection of symbol instances and groups", R::Always, true},
    {"ActionGridSetup", "&Grid setup...", "", 1560, "Grid setup|Prompts for a new grid spacing", R::Always, false},
    {"ActionGridPlus", "G&rid +", "", 1570, "Increase grid|Increases the grid spacing", R::Always, false},
    {"ActionGridMinus", "Gr&id -", "", 1580, "Decrease grid|Decreases the grid spacing", R::Always, false},
    {"ActionAddLayers", "&Add layers...", "", 1600, "Add layers", R::Always, false},
    {"ActionRemoveLayers", "&Remove layers...", "", 1610, "Remove layers", R::Always, false},
    {"ActionLayerProps", "&Layer properties...", "", 1620, "Layer properties|Change layer properties like name and color", R::Always, false},
    {"ActionShowAll", "&Show all", "", 0, "Show all|Show all layers", R::Always, false},
    {"ActionHideAll", "&Hide all", "", 0, "Hide all|Hide all layers", R::Always, false},
    {"ActionMaskSize", "&Mask size...", "", 1630, "Mask size|Select mask and wafer size", R::Always, false},
    {"ActionPreferences", "&Preferences...", "", 1640, "Preferences|Select preferences", R::Always, false},
    {"ActionWireThickness", "&Wire settings...", "", 2130, "Enter a new wire thickness", R::Mode6, false},
    {"ActionTextProperties", "&Text properties...", "", 2170, "Select new text height and font", R::Mode9, false},
    {"ActionCenterOrigin", "&Center at (0,0)", "", 0, "", R::MainSymbolCurrent, false},
    {"ActionFlatten", "&Flatten", "", 0, "", R::MainSymbolCurrent, false},
    {"ActionInsertText", "&Insert text...", "", 0, "", R::CurrentSymbol, false},
    // View
    {"ActionViewSingleZoom", "Zoom &in...", "", 1760, "Zoom in...|Zooms in to a rectangle defined by the mouse pointer", R::ActiveWindow, false},
    {"ActionViewZoomout", "Zoom &out", "", 1770, "Zoom out|Returns to the previous zoom level", R::ActiveWindow, false},
    {"ActionViewZoomall", "Zoom &all", "F11", 1780, "Zoom all|Zooms to show the entire layout", R::ActiveWindow, false},
    {"ActionViewShowGrid", "Show &grid", "Ctrl+G", 1790, "Show grid|Shows or hides the grid", R::Always, true},
    {"ActionViewFill", "&Fill", "Ctrl+F", 1800, "Fill|Enables or disables filling", R::Always, true},
    {"ActionViewShowCoordinates", "Show &coordinates", "", 1810, "Show coordinates|Shows or hides the coordinates at the mouse pointer", R::Always, true},
    {"ActionViewShowInteriors", "Show &interiors", "Ctrl+I", 1830, "Show interiors|Shows or hides the symbol interiors", R::Always, true},
    {"ActionViewShowBorders", "Show &borders", "Ctrl+B", 1840, "Show borders|Shows or hides the dashed symbol outlines", R::Always, true},
    {"ActionViewLevels", "&Number of levels...", "", 1850, "Number of levels|Defines the maximum number of nesting levels drawn on the screen", R::Always, false},
    {"ActionViewWafer", "Show wafer &outline", "", 1870, "Show wafer outline|Shows or hides the wafer outline", R::Always, true},
    {"ActionViewMask", "Show &mask dimensions", "", 1880, "Show mask dimensions|Shows or hides the mask dimensions", R::Always, true},
    {"ActionViewBgWhite", "&White", "", 1890, "White|Use a white background", R::Always, true},
    {"ActionViewBgBlack", "&Black", "", 1900, "Black|Use a black background", R::Always, true},
    {"ActionViewRedraw", "Redraw &window", "F12", 1910, "Redraw window|Redraws the window contents", R::ActiveWindow, false},
    // Window
    {"ActionShowToolbar", "&Toolbar", "", 1930, "Toolbar|Show or hide the toolbar", R::Always, true},
    {"ActionShowModebar", "&Mode selector", "", 1940, "Mode selector|Show or hide the mode selection panel", R::Always, true},
    {"ActionShowLayerbar", "&Layers", "", 1950, "Layers|Show or hide the layer selection panel", R::Always, true},
    {"ActionShowTreeview", "L&ibraries", "", 1960, "Libraries|Show or hide the libraries panel", R::LibrariesPanel, true},
    {"WindowTileItem", "&Tile", "", 1970, "Tile all windows", R::Always, false},
    {"WindowCascadeItem", "&Cascade", "", 1980, "Cascade all windows", R::Always, false},
    {"WindowArrangeItem", "&Arrange All", "", 1990, "Arrange minimized windows", R::Always, false},
    // Help
    {"ActionHelpContents", "&Contents", "", 2010, "Help contents|Display the help contents screen", R::Always, false},
    {"ActionHelpSearch", "&Search for Help On...", "", 2020, "Search help file for a topic", R::Always, false},
    {"ActionHelpHowTo", "&How to Use Help", "", 2030, "Help on using the help system", R::Always, false},
    {"HelpAboutItem", "&About...", "", 2040, "Show program information", R::Always, false},
    // Modes (the mode bar) and the mode toggle, which no menu shows
    {"ActionModeArrow", "Edit objects", "", 2080, "Edit objects", R::Always, true},
    {"ActionModeEdit", "Edit nodes", "", 2090, "Edit nodes", R::Always, true},
    {"ActionModeZoom", "Zoom", "", 2100, "Zoom", R::Always, true},
    {"ActionRect", "Insert rectangle(s)", "", 2110, "Insert rectangle(s)", R::Always, true},
    {"ActionPoly", "Insert polygon(s)", "", 2120, "Insert polygon(s)", R::Always, true},
    {"ActionWire", "Insert wire(s)", "", 2130, "Insert wire(s)", R::Always, true},
    {"ActionCircle", "Insert circle(s)", "", 2150, "Insert circle(s)", R::Always, true},
    {"ActionArc", "Insert arc-wire(s)", "", 2160, "Insert arc-wire(s)", R::Always, true},
    {"ActionText", "Insert text", "", 2170, "Insert text", R::Always, true},
    {"ActionMeasure", "Measure", "", 2190, "Measure", R::Always, true},
    {"ActionToggleMode", "", "Ctrl+A", 0, "", R::Always, false},
};

using K = MenuRowKind;
// The name is not checked against kCommands here. A misspelled one still builds a row, and the
// mistake shows only when FindCommand returns null for it.
MenuRow A(std::string_view name) { return {K::Action, name}; }
MenuRow Sep() { return {K::Separator, {}}; }
// Opens a nested menu inside a flat list: the rows that follow belong to it until the matching
// End(). Sub("&Snap to", 1500), three actions and End() are five rows in the vector but a single
// entry with three children on screen. Leaving out the End() would pull the rest of the menu into
// the submenu.
MenuRow Sub(std::string_view caption, int help) { return {K::Submenu, caption, help}; }
MenuRow End() { return {K::EndSubmenu, {}}; }

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. The order of the entries is the order of the menu bar, and the order of rows is that
// of each menu.
const std::vector<MenuInfo>& Menus() {
    static const std::vector<MenuInfo> menus = {
        {"&File", 1070,
         {A("ActionFileNew"), A("ActionFileOpen"), A("ActionLibOpen"), Sep(), A("ActionFileSave"),
          A("ActionFileSaveAs"), A("ActionFileExport"), Sep(), A("ActionReadLayerMap"),
          A("ActionWriteLayerMap"), Sep(), A("ActionCreateMetaFile"), Sep(), A("ActionPrint"),
          A("ActionPrintSetup"), Sep(), A("ActionExit")}},
        {"&Edit", 1190,
         {A("ActionEditUndo"), Sep(), A("ActionEditCut"), A("ActionEditCopy"), A("ActionEditPaste"),
          A("ActionEditDelete"), Sep(), A("ActionEditDuplicate"), A("ActionEditEdit"), Sep(),
          A("ActionEditTransform"), A("ActionEditMove"), A("ActionEditScale"), A("ActionEditRotate"),
          A("ActionEditMirror"), A("ActionEditMirrorH"), A("ActionEditMirrorV"), A("ActionGrowShrink"),
          Sep(), Sub("&Shaping", 0), A("ActionMerge"), A("ActionIntersect"), A("ActionXOR"),
          A("ActionSubtract"), A("ActionInvert"), A("ActionConvertPolygons"), A("ActionConnectWires"),
          End()}},
        {"&Layout", 1490,
         {Sub("&Snap to", 1500), A("ActionSnapGrid"), A("ActionSnapGuidelines"), A("ActionSnapOrto"), End(),
          A("ActionSingleLayer"), A("ActionLockSymbols"), Sep(), A("ActionGridSetup"), A("ActionGridPlus"),
          A("ActionGridMinus"), Sep(), Sub("&Layers", 1590), A("ActionAddLayers"), A("ActionRemoveLayers"),
          A("ActionLayerProps"), End(), Sep(), A("ActionMaskSize"), A("ActionPreferences"), Sep(),
          A("ActionCenterOrigin"), A("ActionFlatten"), A("ActionInsertText")}},
        {"&Arrange", 1690,
         {A("ActionArrangeCombine"), A("ActionArrangeUncombine"), A("ActionArrangeUncombineall"),
          A("ActionArrangeGroup"), Sep(), A("ActionArrangeOpen"), A("ActionArrangeClose")}},
        {"&View", 1750,
         {A("ActionViewSingleZoom"), A("ActionViewZoomout"), A("ActionViewZoomall"), Sep(),
          A("ActionViewShowGrid"), A("ActionViewFill"), A("ActionViewShowCoordinates"), Sep(),
          Sub("&Symbols", 1820), A("ActionViewShowInteriors"), A("ActionViewShowBorders"),
          A("ActionViewLevels"), End(), Sep(), Sub("&Background", 1860), A("ActionViewWafer"),
          A("ActionViewMask"), Sep(), A("ActionViewBgWhite"), A("ActionViewBgBlack"), End(), Sep(),
          A("ActionViewRedraw")}},
        {"&Window", 1920,
         {A("ActionShowToolbar"), A("ActionShowModebar"), A("ActionShowLayerbar"), A("ActionShowTreeview"),
          Sep(), A("WindowTileItem"), A("WindowCascadeItem"), A("WindowArrangeItem")}},
        {"&Help", 2000,
         {A("ActionHelpContents"), A("ActionHelpSearch"), A("ActionHelpHowTo"), Sep(), A("HelpAboutItem")}},
    };
    return menus;
}

// Shared by two popups, which splice it in with Join. It carries its own Sub and End() and can
// therefore be inserted whole between other rows. PopupRows copies it on its first call, so that
// call must not happen before this file's static initialisation is done.
const std::vector<MenuRow> kSnapTo = {Sub("Snap to", 1500), A("ActionSnapGrid"), A("ActionSnapGuidelines"),
                                      A("ActionSnapOrto"), End()};

// Appends copies of the parts in the order given and adds nothing between them; a separator at a
// seam has to be part of one of the lists.
std::vector<MenuRow> Join(std::initializer_list<std::vector<MenuRow>> parts) {
    std::vector<MenuRow> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
}  // namespace

// Depends on nothing but its arguments, so the answer goes stale as soon as the state changes and
// has to be asked for again. The switch has no default, which lets a compiler warn when a new
// EnableRule has no case.
bool RuleHolds(EnableRule rule, const CommandState& s) {
    const bool mode1 = s.mode == 1;
    const int count = s.selectedCount;
    switch (rule) {
    case EnableRule::Always: return true;
    case EnableRule::ActiveWindow: return s.activeWindow;
    // The modified flag alone is not enough: without an active window, Save stays disabled.
    // CanUndo below works the same way.
    case EnableRule::Modified: return s.activeWindow && s.modified;
    case EnableRule::CanUndo: return s.activeWindow && s.canUndo;
    // Looks at the selection only, neither at the mode nor at the active window. With three
    // objects selected in mode 2, ActionEditCut is enabled by this rule while ActionEditMove,
    // under Mode1Selected1, is not.
    case EnableRule::Selected1: return count >= 1;
    case EnableRule::Selected2: return count >= 2;
    case EnableRule::Mode1Selected1: return mode1 && count >= 1;
    // Both halves must hold: in mode 1 a single selected object leaves ActionArrangeGroup
    // disabled, and two enable it.
    case EnableRule::Mode1Selected2: return mode1 && count >= 2;
    // The kind matters only for a single object: one selected DPGROUP gives false, one DPSYMBOL
    // gives true. From two objects on the result is true, even if currentKind is DPGROUP.
    case EnableRule::Properties: return (count == 1 && s.currentKind != DPGROUP) || count >= 2;
    // Pasting needs a target as well as a source: mode 1 and an active window on one side,
    // something selected in the clipboard on the other.
    case EnableRule::Paste: return mode1 && s.activeWindow && s.clipboardSelected;
    // The count is tested first because currentKind describes one object; with two symbols
    // selected the rule fails. OneCall below is the stricter form, which turns a group down.
    case EnableRule::OneCallOrGroup: return count == 1 && (s.currentKind == DPSYMBOL || s.currentKind == DPGROUP);
    case EnableRule::OneCall: return count == 1 && s.currentKind == DPSYMBOL;
    case EnableRule::TreeNodeBelowTop: return s.treeNodeBelowTop;
    case EnableRule::MainSymbolCurrent: return s.mainSymbolCurrent;
    case EnableRule::CurrentSymbol: return s.currentSymbol;
    // These two rules follow the mode alone. They enable ActionWireThickness and
    // ActionTextProperties, so in mode 6 the first is available and the second is not, with or
    // without a selection.
    case EnableRule::Mode6: return s.mode == 6;
    case EnableRule::Mode9: return s.mode == 9;
    case EnableRule::LibrariesPanel: return s.librariesPanel;
    }
    // Reached only by a value that matches no case, and such a command counts as disabled.
    return false;
}

const std::vector<CommandInfo>& MainCommands() { return kCommands; }

// Searches from the top and returns the first exact match, so names have to be unique in the
// table. The pointer leads into the constant vector and stays valid for the rest of the run; the
// caller must not delete it. An unknown name gives null, and so does the empty string that
// ToolBarActions uses for a gap, so test for that before using the result.
const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

const std::vector<MenuInfo>& MainMenus() { return Menus(); }

// The first call builds all the lists, whichever popup is asked for, and later calls return the
// same objects. The lists reuse the command names of the main menus, so an action is enabled by
// the same rule in both places.
const std::vector<MenuRow>& PopupRows(std::string_view popup) {
    static const std::vector<MenuRow> arrow1 = {
        A("ActionArrangeOpen"), A("ActionEditEdit"), Sep(), A("ActionEditCut"), A("ActionEditCopy"),
        A("ActionEditDelete"), A("ActionEditDuplicate"), Sep(), Sub("Transform", 0), A("ActionEditMove"),
        A("ActionEditScale"), A("ActionEditRotate"), A("ActionEditMirror"), A("ActionEditMirrorH"),
        A("ActionEditMirrorV"), A("ActionGrowShrink"), End(), Sub("Shaping", 0), A("ActionMerge"),
        A("ActionIntersect"), A("ActionSubtract"), A("ActionXOR"), A("ActionInvert"),
        A("ActionConvertPolygons"), A("ActionConnectWires"), End()};
    // Thirteen rows: five before the snap submenu, its own five, and three after it. The
    // separators on either side come from the outer parts, because kSnapTo has none.
    static const std::vector<MenuRow> arrow2 = Join(
        {{A("ActionEditUndo"), A("ActionEditPaste"), Sep(), A("ActionArrangeClose"), Sep()}, kSnapTo,
         {Sep(), A("ActionMaskSize"), A("ActionPreferences")}});
    // This separator has a name where Sep() leaves it empty, so code that builds the popup can
    // tell it from the others. It divides the editing commands from the two settings commands,
    // which are enabled only in modes 6 and 9.
    static const std::vector<MenuRow> general = {
        A("ActionEditUndo"), A("ActionEditDuplicate"), A("ActionEditTransform"), A("ActionEditEdit"),
        {K::Separator, "PopupSeparator"}, A("ActionWireThickness"), A("ActionTextProperties")};
    static const std::vector<MenuRow> editNode = Join(
        {{A("ActionEditEdit"), Sep(), A("ActionEditUndo"), A("ActionEditTransform"), Sep()}, kSnapTo});
    static const std::vector<MenuRow> library = {A("ActionLibClose")};
    static const std::vector<MenuRow> wire = {A("ActionWireThickness")};
    static const std::vector<MenuRow> text = {A("ActionTextProperties")};
    // The answer for a name that is not listed below: an empty list instead of an error, so a
    // misspelled popup name shows up only as a menu without rows.
    static const std::vector<MenuRow> none;
    if (popup == "PopupMenuArrow1") return arrow1;
    if (popup == "PopupMenuArrow2") return arrow2;
    if (popup == "PopupMenuGeneral") return general;
    if (popup == "PopupMenuEditNode") return editNode;
    if (popup == "LibraryPopupMenu") return library;
    if (popup == "PopupWireMode") return wire;
    if (popup == "PopupTextMode") return text;
    return none;
}

// The order is significant, because the positions agree with the mode numbers in RuleHolds when
// counted from 1: ActionWire is sixth, in step with Mode6, and ActionText ninth, in step with
// Mode9. Put a new mode at the end, or the numbers behind it shift.
const std::vector<std::string_view>& ModeActions() {
    static const std::vector<std::string_view> modes = {
        "ActionModeArrow", "ActionModeEdit", "ActionModeZoom", "ActionRect", "ActionPoly",
        "ActionWire", "ActionCircle", "ActionArc", "ActionText", "ActionMeasure"};
    return modes;
}

// An empty string marks a gap between groups: New, Open and Save stand together, then a gap, then
// Print by itself. The other entries have to match a name in kCommands exactly. Code that walks
// this list must handle the empty string before looking the name up.
const std::vector<std::string_view>& ToolBarActions() {
    static const std::vector<std::string_view> bar = {
        "ActionFileNew", "ActionFileOpen", "ActionFileSave", "", "ActionPrint", "",
        "ActionEditCut", "ActionEditCopy", "ActionEditPaste", "ActionEditUndo", "ActionEditDuplicate",
        "ActionEditScale", "ActionEditRotate", "ActionEditMirrorH", "ActionEditMirrorV", "",
        "ActionArrangeGroup", "ActionArrangeCombine", "ActionArrangeUncombine", "ActionArrangeOpen",
        "ActionArrangeClose", "", "ActionViewSingleZoom", "ActionViewZoomout", "", "ActionSnapGrid",
        "ActionGridSetup", "ActionGridPlus", "ActionGridMinus", "", "ActionHelpContents"};
    return bar;
}
