#pragma once
// Where the help window opens: the contents page, or a command's entry on the command page
// (anchor "h<command number>"); the pages travel inside the program.
#include <string>

std::string CalculatorHelpContentsUrl();
// The contents page for a number no entry covers.
std::string CalculatorHelpTopicUrl(int command);
