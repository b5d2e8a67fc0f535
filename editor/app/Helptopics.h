#pragma once
// Where the help window opens for a help context: one of our HTML pages (built into the
// program) and the anchor "h<context>" on it.
#include <string>

// "qrc:/help/view.html#h1780"; the contents page for a context no page covers.
std::string HelpTopicUrl(int helpContext);
std::string HelpContentsUrl();
std::string HelpIndexUrl();
std::string HelpOnHelpUrl();
