#!/bin/sh
# Runs planimet_store_bench and builds the same layers in KLayout to measure Region.area inside
# the same bounds (Debian package klayout; not needed by CI).   compare_klayout.sh BUILD_DIR
set -e
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
"$build/bin/planimet_store_bench"
for kind in rectangles octagons circles; do
    QT_QPA_PLATFORM=offscreen klayout -b -r "$here/klayout_area.py" -rd kind="$kind"
done
