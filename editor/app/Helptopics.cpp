#include "Helptopics.h"

namespace {
struct PageRange {
    int first, last;
    const char* page;
};
// The help contexts come in blocks, one per menu or bar.
const PageRange kPages[] = {
    {1070, 1189, "file"},   {1190, 1489, "edit"},   {1490, 1689, "layout"}, {1690, 1749, "arrange"},
    {1750, 1919, "view"},   {1920, 1999, "window"}, {2000, 2049, "help"},   {2050, 2199, "modes"},
    {2200, 2249, "window"}, {2250, 2250, "layout"},
};
}  // namespace

std::string HelpContentsUrl() { return "qrc:/help/index.html"; }
std::string HelpIndexUrl() { return "qrc:/help/index.html#topics"; }
std::string HelpOnHelpUrl() { return "qrc:/help/howto.html"; }

std::string HelpTopicUrl(int helpContext) {
    for (const PageRange& r : kPages)
        if (helpContext >= r.first && helpContext <= r.last)
            return std::string("qrc:/help/") + r.page + ".html#h" + std::to_string(helpContext);
    return HelpContentsUrl();
}
