#pragma once
// The store keeps each group definition behind exactly one group reference. A file may call
// one group several times: every call after the first gets a copy of its own.
class VEXLayout;

void SeparateSharedGroups(VEXLayout& layout);
