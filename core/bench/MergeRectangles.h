#pragma once
// The Merge case of the core benchmark; 0 when the undo brought every rectangle back.
int RunMergeBench(long n);
