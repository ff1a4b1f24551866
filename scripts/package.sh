#!/usr/bin/env bash
# Builds the two programs and writes the Debian package (build/package/);
# prints the path of the .deb it wrote.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$here/scripts/setup.sh" --package tabel tabel-batch tabel_dist_files >&2
out=$here/build/package
rm -f "$out"/tabel_*.deb
cpack --config "$here/build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
deb=$(ls "$out"/tabel_*.deb)
echo "$deb"
