#pragma once
// "T&ransform..." (and its page commands), "Dup&licate..." and "&Insert text...": their
// dialogs' fields, which stay from one showing to the next, and what the commands do after
// OK. Every number is read before the undo step mark, so a text that does not convert
// changes nothing.
#include "Elementdialogs.h"

#include <optional>

class EditCommandShell;
class IniFile;
class Layout;
class SymbolDescription;

// The one instance of each dialog keeps what was typed last.
TransformFields& TransformDlgFields();
DuplicateFields& DuplicateDlgFields();

// [Duplicate] Rows and Cols: read at start (up to 29 characters; an empty value keeps the
// field) and written at exit.
void LoadDuplicateSettings(const IniFile& ini, DuplicateFields& fields);
void StoreDuplicateSettings(IniFile& ini, const DuplicateFields& fields);

// The commands. Transform opens on `page`, or on the page last shown without one.
void TransformCommand(EditCommandShell& shell, SymbolDescription& symbol, std::optional<TransformPage> page);
void DuplicateCommand(EditCommandShell& shell, SymbolDescription& symbol);
void InsertTextCommand(EditCommandShell& shell, Layout& layout, SymbolDescription& symbol);
