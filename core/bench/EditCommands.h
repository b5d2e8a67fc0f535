#pragma once
// The editing commands on large shapes, at n / 10 and n; 0 when every undo brought the
// words back. With `only`, only the cases whose name holds it.
int RunCommandBench(long n, const char* only);
