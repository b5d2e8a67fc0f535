/*
 * Maps a command number to an address in the help pages built into the program: a listed number
 * gets its own anchor, the others fall back to the contents page.
 */
#include "CalculatorHelp.h"

#include <algorithm>
#include <iterator>

namespace {
// The commands the command page has an entry for.
constexpr int kTopics[] = {2009,  23020, 23022, 23023, 23024, 23025, 23032, 23035, 23036, 23050, 23051,
                           23052, 23053, 23054, 23055, 23060, 23061, 23062, 23070, 23071, 23080, 23081,
                           23082, 23083, 23085, 23088, 23089, 23090, 23091, 23102, 23109, 24310, 24331,
                           24332, 24337, 24338, 24339, 24361, 24362, 24364, 24365};
}   // namespace

std::string CalculatorHelpContentsUrl() { return "qrc:/planimet-help/index.html"; }

std::string CalculatorHelpTopicUrl(int command) {
    // The binary search needs kTopics in ascending order; a number added out of order could be
    // missed and open the contents page.
    if (!std::binary_search(std::begin(kTopics), std::end(kTopics), command))
        return CalculatorHelpContentsUrl();
    return "qrc:/planimet-help/commands.html#h" + std::to_string(command);
}
