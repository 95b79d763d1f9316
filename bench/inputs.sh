# Inputs the whole-process benchmarks share (sourced by compare_peers.sh and
# memory.sh). Same seed, same file.

# make_text FILE BYTES: words in lines; most lines fit a printed line, one
# in ten is a paragraph that wraps over several.
make_text() {
  awk -v limit="$2" 'BEGIN {
    srand(20240611)
    split("the of printing page layout a margin renderer table is text width column and to preview header footer line wrap document in part cell", w, " ")
    n = 24; bytes = 0
    while (bytes < limit) {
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

# make_csv FILE ROWS: a header row and ROWS rows of 8 columns: numbers,
# names, quoted fields with commas, dates.
make_csv() {
  awk -v rows="$2" 'BEGIN {
    srand(7)
    print "Id,Name,Category,Quantity,Price,Total,Date,Note"
    split("north south east west", region, " ")
    for (i = 1; i <= rows; i++) {
      q = 1 + int(rand() * 500); p = (1 + int(rand() * 99999)) / 100
      printf "%d,Item %d,\"Group %d, %s\",%d,%.2f,%.2f,2024-%02d-%02d,\"note for row %d\"\n",
        i, i, 1 + int(rand() * 40), region[1 + int(rand() * 4)], q, p, q * p, 1 + int(rand() * 12), 1 + int(rand() * 28), i
    }
  }' > "$1"
}

# run_peak COMMAND...: runs the command; sets PEAK_KB (its peak resident
# memory in KB, from GNU time), PEAK_STATUS (its exit status) and
# PEAK_STDERR (what it wrote on standard error).
run_peak() {
  local log err
  log=$(mktemp)
  err=$(mktemp)
  PEAK_STATUS=0
  /usr/bin/time -f "%M" -o "$log" "$@" >/dev/null 2>"$err" || PEAK_STATUS=$?
  PEAK_KB=$(tail -1 "$log")
  PEAK_STDERR=$(cat "$err")
  rm -f "$log" "$err"
}
