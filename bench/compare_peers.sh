#!/usr/bin/env bash
# Compares the printvane tool with the programs a Linux user would reach for
# to print text: GNU enscript and a2ps (text to PostScript), paps (Pango,
# text to PostScript) and the toolkit's own QTextDocument printing to PDF
# (bench/peers). Same 10 MB text, A4, 10-point monospaced font, whole
# process; then a CSV of 10,000 rows x 8 columns to PDF.
#
#   bench/compare_peers.sh [--build DIR] [--runs N] [--skip-slow]
#
# --build DIR   a configured build tree to use (default: build-peers/, a
#               Release build of the two programs this script needs)
# --runs N      timed runs per command (default 5); the median is reported
# --skip-slow   leave out the peers that take tens of seconds per run
#               (they are then run once instead of N times otherwise)
#
# Times come from hyperfine when it is installed, else from a loop of our
# own; peak memory (maximum resident set size) from GNU time. As root, the
# peers and hyperfine are installed with apt-get when missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-peers"
runs=5
skip_slow=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --skip-slow) skip_slow=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--skip-slow]" >&2; exit 2 ;;
  esac
done

ensure_tools() {
  local missing=() p
  for p in enscript a2ps paps hyperfine time; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
  else
    echo "compare: missing ${missing[*]} (as root: apt-get install ${missing[*]}); those rows are left out" >&2
  fi
}

build_programs() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRINTVANE_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target printvane_cli qt_textdocument_pdf >/dev/null
}

# 10 MB of words: most lines fit a printed line, one in ten is a paragraph
# that wraps over several. Same seed, same file.
make_text() {
  awk 'BEGIN {
    srand(20240611)
    split("the of printing page layout a margin renderer table is text width column and to preview header footer line wrap document in part cell", w, " ")
    n = 24; bytes = 0
    while (bytes < 10000000) {
      target = (int(rand() * 10) == 0) ? 100 + int(rand() * 201) : 5 + int(rand() * 61)
      line = ""
      while (length(line) < target) {
        if (line != "") line = line ((int(rand() * 7) == 0) ? ", " : " ")
        line = line w[1 + int(rand() * n)]
      }
      print line
      bytes += length(line) + 1
    }
  }' > "$1"
}

make_csv() {
  awk 'BEGIN {
    srand(7)
    print "Id,Name,Category,Quantity,Price,Total,Date,Note"
    split("north south east west", region, " ")
    for (i = 1; i <= 10000; i++) {
      q = 1 + int(rand() * 500); p = (1 + int(rand() * 99999)) / 100
      printf "%d,Item %d,\"Group %d, %s\",%d,%.2f,%.2f,2024-%02d-%02d,\"note for row %d\"\n",
        i, i, 1 + int(rand() * 40), region[1 + int(rand() * 4)], q, p, q * p, 1 + int(rand() * 12), 1 + int(rand() * 28), i
    }
  }' > "$1"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# name, n, command...: prints "name<TAB>median wall s<TAB>cpu s<TAB>peak MB<TAB>runs".
# CPU time (user + system) is given beside the wall time: on a shared
# machine it is the steadier of the two.
measure() {
  local name=$1 n=$2; shift 2
  local wall cpu rss log
  log=$(mktemp)
  if command -v hyperfine >/dev/null && [ "$n" -gt 1 ]; then
    hyperfine --style none --warmup 1 --runs "$n" --export-csv "$log" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
    read -r wall cpu < <(awk -F, 'NR == 2 { print $4, $5 + $6 }' "$log")
  else
    local i walls=() cpus=()
    for i in $(seq 1 "$n"); do
      /usr/bin/time -f "%e %U %S" -o "$log" "$@" >/dev/null 2>&1
      walls+=("$(awk '{ print $1 }' "$log")")
      cpus+=("$(awk '{ print $2 + $3 }' "$log")")
    done
    wall=$(printf '%s\n' "${walls[@]}" | median)
    cpu=$(printf '%s\n' "${cpus[@]}" | median)
  fi
  /usr/bin/time -f "%M" -o "$log" "$@" >/dev/null 2>&1
  rss=$(tail -1 "$log")
  rm -f "$log"
  printf '%s\t%.2f\t%.2f\t%.0f\t%s\n' "$name" "$wall" "$cpu" "$((rss / 1024))" "$n"
}

ensure_tools
build_programs
cli="$build/cli/printvane"
qtpeer="$build/bench/peers/qt_textdocument_pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_text "$work/big.txt"
make_csv "$work/big.csv"
export QT_QPA_PLATFORM=offscreen

slow_runs=$runs
[ "$skip_slow" = 1 ] && slow_runs=1

results=$work/results
{
  measure "printvane big.txt -o big.pdf" "$runs" "$cli" "$work/big.txt" -o "$work/pv.pdf"
  measure "printvane --count big.txt" "$runs" "$cli" --count "$work/big.txt"
  command -v enscript >/dev/null &&
    measure "enscript (PostScript)" "$runs" enscript -q -M A4 -f Courier10 -o "$work/en.ps" "$work/big.txt"
  command -v a2ps >/dev/null &&
    measure "a2ps (PostScript)" "$runs" a2ps -q -1 --medium=A4 --font-size=10points -o "$work/a2.ps" "$work/big.txt"
  command -v paps >/dev/null &&
    measure "paps (PostScript)" "$slow_runs" sh -c "paps --paper=a4 --font='Monospace 10' '$work/big.txt' > '$work/paps.ps'"
  measure "Qt QTextDocument to PDF" "$slow_runs" "$qtpeer" "$work/big.txt" "$work/qt.pdf"
  measure "printvane big.csv -o big.pdf (10,000 x 8)" "$runs" "$cli" "$work/big.csv" -o "$work/pvcsv.pdf"
  [ "$skip_slow" = 1 ] ||
    measure "Qt QTextTable to PDF (10,000 x 8)" 1 "$qtpeer" --csv "$work/big.csv" "$work/qtcsv.pdf"
} > "$results"

base=$(awk -F'\t' 'NR == 1 { print $2 }' "$results")
basecpu=$(awk -F'\t' 'NR == 1 { print $3 }' "$results")
echo "Input: $(wc -c < "$work/big.txt") bytes of text, $(wc -l < "$work/big.txt") lines; $(wc -l < "$work/big.csv") CSV lines"
echo "printvane: $("$cli" --count "$work/big.txt") pages of text, $("$cli" --count "$work/big.csv") pages of table"
echo "Load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo
echo "| command | median wall time | CPU time | peak memory | runs | wall / printvane's | CPU / printvane's |"
echo "|---|---|---|---|---|---|---|"
awk -F'\t' -v base="$base" -v basecpu="$basecpu" '{
  printf "| %s | %.2f s | %.2f s | %d MB | %d | %.2f | %.2f |\n", $1, $2, $3, $4, $5,
    (base > 0 ? $2 / base : 0), (basecpu > 0 ? $3 / basecpu : 0) }' "$results"
