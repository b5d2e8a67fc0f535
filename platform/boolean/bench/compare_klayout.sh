#!/bin/sh
# Runs platform_boolean_bench and, on the same rectangles, KLayout's Region merge on one core
# (Debian package klayout; not needed by CI).   compare_klayout.sh BUILD_DIR [n ...]
set -e
build=${1:?build folder}; shift
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bin/platform_boolean_bench" "$@"
"$build/bin/platform_boolean_bench" --dump "$dir" "$@"
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
for f in "$dir"/*.rect; do
    QT_QPA_PLATFORM=offscreen taskset -c "$cpu" klayout -b -r "$here/klayout_merge.py" -rd file="$f"
done
