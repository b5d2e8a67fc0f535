#pragma once
// The large-edit cases of the core benchmark; 0 when every undo brought the words back.
// With `cases`, only those whose name holds it.
int RunEditBench(long n, const char* cases);
