#pragma once
// The members of texts and groups: the records that follow their owner with DPMEMBER set,
// up to its count (word 3; a group's counts every level, a text's its glyphs). A count that
// runs past the records that really follow claims nothing beyond them.
#include "Unitsymbol.h"

#include <vector>

// How many records after `owner` are its members: at most its count, ending at the first
// record without DPMEMBER or at the end of the buffer. 0 for records that own nothing.
int MemberRecords(const SymbolDescription& symbol, RecordIndex owner);

// Cuts every text and group count that runs past its members (or, for one inside a group,
// past the end of that group) to the members that are there, and a group's object count to
// its direct members when it was cut; one pass, whatever the nesting. Returns the cut owners
// in buffer order.
std::vector<RecordIndex> CutMemberCounts(SymbolDescription& symbol);
