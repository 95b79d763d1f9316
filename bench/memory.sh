#!/usr/bin/env bash
# Peak resident memory of the printvane tool, whole process, writing a PDF:
# text of 1, 10 and 100 MB and CSV tables of 1,000, 10,000 and 100,000 rows
# of 8 columns (bench/inputs.sh), each as bytes per input byte above a run
# on a one-line file, so growth with the input shows. An input the tool
# refuses (the 64 MB input limit, the table's cell limit) is reported with
# the tool's own message as its row's result.
#
#   bench/memory.sh [--build DIR]
#
# --build DIR   a configured build tree to use (default: build-peers/, as
#               bench/compare_peers.sh)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-peers"
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/inputs.sh
source "$here/bench/inputs.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRINTVANE_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target printvane_cli >/dev/null
cli="$build/cli/printvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "one line" > "$work/one.txt"
printf 'a,b\n' > "$work/one.csv"
run_peak "$cli" "$work/one.txt" -o "$work/out.pdf"
text_base=$PEAK_KB
run_peak "$cli" "$work/one.csv" -o "$work/out.pdf"
csv_base=$PEAK_KB

echo "One-line runs: text $((text_base / 1024)) MB, CSV $((csv_base / 1024)) MB (the baselines below)"
echo
echo "| input | bytes | peak memory | above the one-line run | bytes per input byte |"
echo "|---|---|---|---|---|"
row() { # name, file, baseline KB
  local name=$1 file=$2 base=$3 bytes peak
  bytes=$(wc -c < "$file")
  run_peak "$cli" "$file" -o "$work/out.pdf"
  peak=$PEAK_KB
  if [ "$PEAK_STATUS" -ne 0 ]; then
    printf '| %s | %s | refused: %s | | |\n' "$name" "$bytes" "$(printf '%s\n' "$PEAK_STDERR" | head -1 | sed "s|$work/||g")"
  else
    awk -v n="$name" -v b="$bytes" -v p="$peak" -v base="$base" 'BEGIN {
      printf "| %s | %d | %d MB | %d MB | %.1f |\n", n, b, p / 1024, (p - base) / 1024, (p - base) * 1024 / b }'
  fi
  rm -f "$file" "$work/out.pdf"
}
for mb in 1 10 100; do
  make_text "$work/text.txt" $((mb * 1000000))
  row "text, $mb MB" "$work/text.txt" "$text_base"
done
for rows in 1,000 10,000 100,000; do
  make_csv "$work/table.csv" "${rows//,/}"
  row "CSV, $rows rows x 8" "$work/table.csv" "$csv_base"
done
