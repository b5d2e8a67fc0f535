# Reference for platform_boolean_bench: merges the rectangles of one dumped case with KLayout's
# Region and prints the time and the memory the merge adds, in the bench's own form.
#   klayout -b -r klayout_merge.py -rd file=DIR/sparse-1000000.rect
import os
import resource
import struct
import time

import pya


def resident_mib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / (1024.0 * 1024.0)


path = file  # noqa: F821 (given with -rd)
data = open(path, "rb").read()
region = pya.Region()
for x0, y0, x1, y1 in struct.iter_unpack("<4i", data):
    region.insert(pya.Box(x0, y0, x1, y1))
before = resident_mib()
start = time.monotonic()
region.merge()
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
name = os.path.basename(path)[: -len(".rect")]
layout, n = name.split("-")
print("%-6s %8s rectangles, KLayout   %7.3f s, adds %7.1f MiB (peak %7.1f MiB), %7d outlines, covered area %.0f"
      % (layout, n, seconds, peak - before, peak, region.count(), region.area()))
