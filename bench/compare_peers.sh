#!/usr/bin/env bash
# Compares the printvane tool with the programs a Linux user would reach for
# to print text: GNU enscript and a2ps (text to PostScript), paps (Pango,
# text to PostScript) and the toolkit's own QTextDocument printing to PDF
# (bench/peers). Same 10 MB text, A4, 10-point monospaced font, whole
# process; then a CSV of 10,000 rows x 8 columns to PDF, beside LibreOffice
# Calc's conversion of it. Last, the four goals of the tool's speed and
# memory, each beside its peer measured in the same run.
#
#   bench/compare_peers.sh [--build DIR] [--runs N] [--skip-slow] [--text-only]
#
# --build DIR   a configured build tree to use (default: build-peers/, a
#               Release build of the two programs this script needs)
# --runs N      timed runs per command (default 5); the median is reported
# --skip-slow   leave out the peers that take tens of seconds per run
#               (they are then run once instead of N times otherwise)
# --text-only   the text rows alone: printvane, enscript and a2ps on the
#               10 MB text and the preview's first page (no paps, Qt, CSV)
#
# Times come from hyperfine when it is installed, else from a loop of our
# own; peak memory (maximum resident set size) from GNU time. As root, the
# peers and hyperfine are installed with apt-get when missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-peers"
runs=5
skip_slow=0
text_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --skip-slow) skip_slow=1; shift ;;
    --text-only) text_only=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--skip-slow] [--text-only]" >&2; exit 2 ;;
  esac
done

ensure_tools() {
  local missing=() p
  for p in enscript a2ps paps hyperfine time libreoffice-calc-nogui; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
  else
    echo "compare: missing ${missing[*]} (as root: apt-get install ${missing[*]}); those rows are left out" >&2
    return 0
  fi
}

build_programs() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRINTVANE_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target printvane_cli qt_textdocument_pdf >/dev/null
}

# shellcheck source=bench/inputs.sh
source "$here/bench/inputs.sh"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# key, name, n, command...: prints "key<TAB>name<TAB>median wall s<TAB>cpu s<TAB>peak KB<TAB>runs".
# CPU time (user + system) is given beside the wall time: on a shared
# machine it is the steadier of the two.
measure() {
  local key=$1 name=$2 n=$3; shift 3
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
  printf '%s\t%s\t%.2f\t%.2f\t%d\t%s\n' "$key" "$name" "$wall" "$cpu" "$rss" "$n"
}

ensure_tools
build_programs
cli="$build/cli/printvane"
qtpeer="$build/bench/peers/qt_textdocument_pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_text "$work/big.txt" 10000000
make_csv "$work/big.csv" 10000
echo "one line" > "$work/one.txt"
export QT_QPA_PLATFORM=offscreen
# LibreOffice's profile of its own, made before the timed runs.
calc=()
if [ "$text_only" = 0 ] && command -v soffice >/dev/null && dpkg-query -W -f='${Status}' libreoffice-calc-nogui 2>/dev/null | grep -q "install ok installed"; then
  calc=(soffice "-env:UserInstallation=file://$work/lo-profile" --headless --convert-to pdf --outdir "$work/lo" "$work/big.csv")
  "${calc[@]}" >/dev/null 2>&1 || calc=()
fi

slow_runs=$runs
[ "$skip_slow" = 1 ] && slow_runs=1

results=$work/results
{
  measure text "printvane big.txt -o big.pdf" "$runs" "$cli" "$work/big.txt" -o "$work/pv.pdf"
  measure count "printvane --count big.txt" "$runs" "$cli" --count "$work/big.txt"
  measure oneline "printvane one-line.txt -o one.pdf" "$runs" "$cli" "$work/one.txt" -o "$work/one.pdf"
  command -v enscript >/dev/null &&
    measure enscript "enscript (PostScript)" "$runs" enscript -q -M A4 -f Courier10 -o "$work/en.ps" "$work/big.txt"
  command -v a2ps >/dev/null &&
    measure a2ps "a2ps (PostScript)" "$runs" a2ps -q -1 --medium=A4 --font-size=10points -o "$work/a2.ps" "$work/big.txt"
  # The preview window opened on the text, its first page painted and the
  # window saved as an image: the whole process, an upper bound of the time
  # to the first page shown.
  measure preview "printvane --preview-snapshot big.txt" "$runs" "$cli" --preview-snapshot "$work/preview.png" "$work/big.txt"
  [ "$text_only" = 0 ] && command -v paps >/dev/null &&
    measure paps "paps (PostScript)" "$slow_runs" sh -c "paps --paper=a4 --font='Monospace 10' '$work/big.txt' > '$work/paps.ps'"
  [ "$text_only" = 1 ] ||
    measure qt "Qt QTextDocument to PDF" "$slow_runs" "$qtpeer" "$work/big.txt" "$work/qt.pdf"
  [ "$text_only" = 1 ] ||
    measure csv "printvane big.csv -o big.pdf (10,000 x 8)" "$runs" "$cli" "$work/big.csv" -o "$work/pvcsv.pdf"
  [ ${#calc[@]} -eq 0 ] || [ "$text_only" = 1 ] ||
    measure calc "LibreOffice Calc to PDF (10,000 x 8)" "$slow_runs" "${calc[@]}"
  [ "$skip_slow" = 1 ] || [ "$text_only" = 1 ] ||
    measure qtcsv "Qt QTextTable to PDF (10,000 x 8)" 1 "$qtpeer" --csv "$work/big.csv" "$work/qtcsv.pdf"
} > "$results"

base=$(awk -F'\t' '$1 == "text" { print $3 }' "$results")
basecpu=$(awk -F'\t' '$1 == "text" { print $4 }' "$results")
text_bytes=$(wc -c < "$work/big.txt")
echo "Input: $text_bytes bytes of text, $(wc -l < "$work/big.txt") lines; $(wc -l < "$work/big.csv") CSV lines"
echo "printvane: $("$cli" --count "$work/big.txt") pages of text, $("$cli" --count "$work/big.csv") pages of table"
echo "Load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo
echo "| command | median wall time | CPU time | peak memory | runs | wall / printvane's | CPU / printvane's |"
echo "|---|---|---|---|---|---|---|"
awk -F'\t' -v base="$base" -v basecpu="$basecpu" '{
  printf "| %s | %.2f s | %.2f s | %d MB | %d | %.2f | %.2f |\n", $2, $3, $4, $5 / 1024, $6,
    (base > 0 ? $3 / base : 0), (basecpu > 0 ? $4 / basecpu : 0) }' "$results"

# The goals, each beside its peer in this run: text to PDF within 3 times
# enscript's time and 2.5 bytes of memory per input byte above a one-line
# run; --count within 1.5 times enscript, memory as above; the CSV in at
# most 0.5 s and under 60 MB.
echo
# The goals are for wall time; on a shared machine the CPU time's ratio
# (user + system) is given beside it, the steadier of the two.
echo "| work | printvane | peer | ratio to the peer, wall (CPU) | goal | met |"
echo "|---|---|---|---|---|---|"
awk -F'\t' -v bytes="$text_bytes" '
  { wall[$1] = $3; cpu[$1] = $4; rss[$1] = $5 * 1024; have[$1] = 1 }
  function ratio(a, b) { return sprintf("%.1f x (%.1f x)", wall[a] / wall[b], cpu[b] > 0 ? cpu[a] / cpu[b] : 0) }
  function mb(b) { return sprintf("%d MB", b / 1048576) }
  function verdict(ok) { return ok ? "yes" : "**no**" }
  END {
    per = have["oneline"] ? (rss["text"] - rss["oneline"]) / bytes : -1
    cper = have["oneline"] ? (rss["count"] - rss["oneline"]) / bytes : -1
    if (have["enscript"]) {
      printf "| text -> PDF, wall | %.2f s (CPU %.2f s) | enscript %.2f s (CPU %.2f s) | %s | <= 3 x enscript | %s |\n",
        wall["text"], cpu["text"], wall["enscript"], cpu["enscript"], ratio("text", "enscript"), verdict(wall["text"] <= 3 * wall["enscript"])
      printf "| text -> PDF, peak memory | %s; %s for one line: %.1f bytes per input byte above it | enscript %s | %.1f x | <= 2.5 bytes per input byte above the one-line run | %s |\n",
        mb(rss["text"]), mb(rss["oneline"]), per, mb(rss["enscript"]), rss["text"] / rss["enscript"], verdict(per >= 0 && per <= 2.5)
      printf "| `--count` | %.2f s (CPU %.2f s), %s (%.1f bytes per input byte above one line) | enscript %.2f s (CPU %.2f s) | %s | <= 1.5 x enscript, memory as above | %s |\n",
        wall["count"], cpu["count"], mb(rss["count"]), cper, wall["enscript"], cpu["enscript"], ratio("count", "enscript"),
        verdict(wall["count"] <= 1.5 * wall["enscript"] && cper >= 0 && cper <= 2.5)
    } else {
      print "| text rows | | enscript not installed | | | |"
    }
    printf "| preview of the text, first page shown (whole process, window saved as PNG) | %.2f s (CPU %.2f s), %s | | | < 0.5 s | %s |\n",
      wall["preview"], cpu["preview"], mb(rss["preview"]), verdict(wall["preview"] < 0.5)
    if (!have["csv"])
      exit
    printf "| CSV 10,000 x 8 -> PDF | %.2f s (CPU %.2f s), %s | %s | %s | <= 0.5 s and < 60 MB | %s |\n",
      wall["csv"], cpu["csv"], mb(rss["csv"]),
      have["calc"] ? sprintf("LibreOffice Calc %.2f s (CPU %.2f s), %s", wall["calc"], cpu["calc"], mb(rss["calc"])) : "LibreOffice Calc not installed",
      have["calc"] ? ratio("csv", "calc") : "",
      verdict(wall["csv"] <= 0.5 && rss["csv"] < 60 * 1048576)
  }' "$results"
