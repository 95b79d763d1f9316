# Sourced by ./run: starts CUPS with the virtual PDF printer for the tests and
# stops what it started. Tests read PRINTVANE_CUPS_PRINTER,
# PRINTVANE_CUPS_PDF_DIR and PRINTVANE_CUPS_MARGIN_PRINTER; when these are
# unset, printer tests report skipped.
#
# cups-pdf names each file after the job's title (characters unsafe in file
# names become "_", and it may append a few characters of its own), then
# "-job_<id>.pdf". A job is finished when `lpstat -W not-completed -o QUEUE`
# no longer lists it; cups_wait_idle waits for that.

PRINTVANE_CUPS_STARTED=0
PRINTVANE_CUPS_PID=
PRINTVANE_CUPS_QUEUE=PrintvanePDF
PRINTVANE_CUPS_MARGIN_QUEUE=PrintvaneMargins
PRINTVANE_CUPS_OUT=/var/spool/cups-pdf-printvane

cups_running() {
  lpstat -r 2>/dev/null | grep -q "is running"
}

cups_start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "run: not root, CUPS is left alone (printer tests will be skipped)"
    return 0
  fi
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  if [ ! -x /usr/sbin/cupsd ] || [ ! -f "$ppd" ] || ! command -v lpadmin >/dev/null; then
    echo "run: CUPS or cups-pdf missing (printer tests will be skipped)"
    return 0
  fi
  if ! cups_running; then
    mkdir -p /run/cups
    # In the foreground, as our child, so cups_stop ends exactly this process.
    /usr/sbin/cupsd -f >/dev/null 2>&1 &
    PRINTVANE_CUPS_PID=$!
    PRINTVANE_CUPS_STARTED=1
    local i
    for i in $(seq 1 100); do
      cups_running && break
      kill -0 "$PRINTVANE_CUPS_PID" 2>/dev/null || break
      sleep 0.1
    done
    if ! cups_running; then
      echo "run: cupsd did not start (printer tests will be skipped)"
      cups_stop
      return 0
    fi
  fi
  # cups-pdf writes into a folder of ours, so tests can find their PDFs.
  local out=$PRINTVANE_CUPS_OUT conf=/etc/cups/cups-pdf.conf
  mkdir -p "$out" && chmod 1777 "$out"
  if [ -f "$conf" ] && ! grep -q "^Out $out\$" "$conf"; then
    sed -i -e "s|^Out .*|Out $out|" -e "s|^#\?AnonDirName .*|AnonDirName $out|" "$conf"
    grep -q "^Out " "$conf" || echo "Out $out" >> "$conf"
  fi
  if ! lpstat -p "$PRINTVANE_CUPS_QUEUE" >/dev/null 2>&1; then
    # lpadmin warns that PPD drivers are deprecated; cups-pdf has nothing else.
    lpadmin -p "$PRINTVANE_CUPS_QUEUE" -E -v cups-pdf:/ -P "$ppd" -o PageSize=A4 2>/dev/null ||
      { echo "run: could not add the PDF printer (printer tests will be skipped)"; return 0; }
  fi
  cupsenable "$PRINTVANE_CUPS_QUEUE" 2>/dev/null || true
  cupsaccept "$PRINTVANE_CUPS_QUEUE" 2>/dev/null || true
  # A second queue whose A4 sheet has half an inch it cannot print on each
  # side, for the tests of minimum margins (cups-pdf itself has none).
  if ! lpstat -p "$PRINTVANE_CUPS_MARGIN_QUEUE" >/dev/null 2>&1; then
    local marginPpd
    marginPpd=$(mktemp --suffix=.ppd)
    sed -e 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "36 36 559 806"|' "$ppd" > "$marginPpd"
    lpadmin -p "$PRINTVANE_CUPS_MARGIN_QUEUE" -E -v cups-pdf:/ -P "$marginPpd" -o PageSize=A4 2>/dev/null || true
    rm -f "$marginPpd"
  fi
  if lpstat -p "$PRINTVANE_CUPS_MARGIN_QUEUE" >/dev/null 2>&1; then
    export PRINTVANE_CUPS_MARGIN_PRINTER="$PRINTVANE_CUPS_MARGIN_QUEUE"
  fi
  lpadmin -d "$PRINTVANE_CUPS_QUEUE" >/dev/null 2>&1 || true
  export PRINTVANE_CUPS_PRINTER="$PRINTVANE_CUPS_QUEUE"
  export PRINTVANE_CUPS_PDF_DIR="$out"
  echo "run: CUPS printer $PRINTVANE_CUPS_QUEUE writes PDFs to $out"
}

# Waits until the queue has no unfinished job, at most $1 seconds (default 60).
cups_wait_idle() {
  local limit=${1:-60} i
  for i in $(seq 1 $((limit * 5))); do
    [ -z "$(lpstat -W not-completed -o "$PRINTVANE_CUPS_QUEUE" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  echo "run: jobs on $PRINTVANE_CUPS_QUEUE still unfinished after ${limit}s" >&2
  return 1
}

cups_stop() {
  if [ "$PRINTVANE_CUPS_STARTED" = 1 ] && [ -n "$PRINTVANE_CUPS_PID" ]; then
    kill "$PRINTVANE_CUPS_PID" 2>/dev/null || true
    wait "$PRINTVANE_CUPS_PID" 2>/dev/null || true
  fi
  PRINTVANE_CUPS_STARTED=0
  PRINTVANE_CUPS_PID=
}
