# Reads a GDS-II file with KLayout, writes it to a new file and over that file again, and
# prints each time with the peak memory so far; run by vexlay_interchange_bench as
#   klayout -b -rd src=FILE -rd dst=FILE -r klayout_gds.py
import os
import resource
import time

import pya


def peak_mib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024


t = time.perf_counter()
layout = pya.Layout()
layout.read(src)
print("klayout read %.3f %d" % (time.perf_counter() - t, peak_mib()), flush=True)
if os.path.exists(dst):
    os.remove(dst)
t = time.perf_counter()
layout.write(dst)
print("klayout write %.3f %d" % (time.perf_counter() - t, peak_mib()), flush=True)
t = time.perf_counter()
layout.write(dst)
print("klayout over %.3f %d" % (time.perf_counter() - t, peak_mib()), flush=True)
