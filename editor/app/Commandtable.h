#pragma once
// The commands of the main window as data: every action with its caption, shortcut, hint
// and help context, when it is enabled, and the rows of the menu bar that show them. The
// Qt form builds its actions and menus from these tables and nothing else, so that what
// the user sees is written down once.
#include <string_view>
#include <vector>

// When an action is enabled (evaluated whenever the program is idle).
enum class EnableRule {
    Always,
    ActiveWindow,          // an active layout window
    Modified,              // ... whose layout is modified
    CanUndo,               // ... whose layout can undo
    Selected1,             // at least one object selected
    Selected2,             // at least two
    Mode1Selected1,        // select mode and at least one
    Mode1Selected2,        // select mode and at least two
    Properties,            // exactly one that is not a group, or two or more
    Paste,                 // select mode, a window, and something on the private clipboard
    OneCallOrGroup,        // exactly one selected and it is a call or a group
    OneCall,               // exactly one selected and it is a call
    TreeNodeBelowTop,      // a node below the top level of the symbol tree is selected
    MainSymbolCurrent,     // the current symbol is the main symbol
    CurrentSymbol,         // the active layout has a current symbol
    Mode6,                 // the wire mode (the action is also only visible then)
    Mode9,                 // the text mode (likewise)
    LibrariesPanel,        // the library panel is visible or a library is open
};

// What the rules read.
struct CommandState {
    bool activeWindow = false;
    bool modified = false;
    bool canUndo = false;
    int selectedCount = 0;
    int currentKind = 0;            // of the current object
    int mode = 1;
    bool clipboardSelected = false;   // the private clipboard's main symbol has selected objects
    bool treeNodeBelowTop = false;
    bool mainSymbolCurrent = false;
    bool currentSymbol = false;
    bool librariesPanel = false;
};
bool RuleHolds(EnableRule rule, const CommandState& state);

struct CommandInfo {
    std::string_view name;        // "ActionFileNew"
    std::string_view caption;     // "&New"
    std::string_view shortcut;    // Qt's portable text, "Ctrl+N"; empty for none
    int helpContext;              // 0: none
    std::string_view hint;        // "short|long", or one text for both
    EnableRule enable;
    bool checkable;
};

// Every action of the main window, including those reached only by shortcut, bar or pop-up.
const std::vector<CommandInfo>& MainCommands();
const CommandInfo* FindCommand(std::string_view name);

// One row of a menu: an action, a separator, the start of a submenu or its end.
enum class MenuRowKind { Action, Separator, Submenu, EndSubmenu };
struct MenuRow {
    MenuRowKind kind;
    std::string_view text;     // action name; submenu caption
    int helpContext = 0;       // of a submenu
};
struct MenuInfo {
    std::string_view caption;  // "&File"
    int helpContext;
    std::vector<MenuRow> rows;
};

// The menu bar in order; the Window menu's list of layout windows follows its rows.
const std::vector<MenuInfo>& MainMenus();

// The view's pop-up menus (names as the view asks for them) and the other pop-ups.
const std::vector<MenuRow>& PopupRows(std::string_view popup);

// The actions of the mode bar, mode 1 to 10.
const std::vector<std::string_view>& ModeActions();
// The tool bar: action names, empty for a separator.
const std::vector<std::string_view>& ToolBarActions();
