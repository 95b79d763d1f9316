# Sourced by ./run: starts CUPS with the virtual PDF printer for the tests and
# stops what it started. Tests read PRINTVANE_CUPS_PRINTER and
# PRINTVANE_CUPS_PDF_DIR; when these are unset, printer tests report skipped.

PRINTVANE_CUPS_STARTED=0
PRINTVANE_CUPS_QUEUE=PrintvanePDF

cups_start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "run: not root, CUPS is left alone (printer tests will be skipped)"
    return 0
  fi
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  if [ ! -x /usr/sbin/cupsd ] || [ ! -f "$ppd" ]; then
    echo "run: CUPS or cups-pdf missing (printer tests will be skipped)"
    return 0
  fi
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    mkdir -p /run/cups
    /usr/sbin/cupsd || { echo "run: cupsd did not start"; return 0; }
    PRINTVANE_CUPS_STARTED=1
    local i
    for i in $(seq 1 50); do
      lpstat -r 2>/dev/null | grep -q "is running" && break
      sleep 0.2
    done
  fi
  # cups-pdf writes into a folder of ours, so tests can find their PDFs.
  local out=/var/spool/cups-pdf-printvane
  mkdir -p "$out" && chmod 1777 "$out"
  if [ -f /etc/cups/cups-pdf.conf ] && ! grep -q "^Out $out" /etc/cups/cups-pdf.conf; then
    sed -i -e "s|^Out .*|Out $out|" -e "s|^#\?AnonDirName .*|AnonDirName $out|" /etc/cups/cups-pdf.conf
    grep -q "^Out " /etc/cups/cups-pdf.conf || echo "Out $out" >> /etc/cups/cups-pdf.conf
  fi
  if ! lpstat -p "$PRINTVANE_CUPS_QUEUE" >/dev/null 2>&1; then
    lpadmin -p "$PRINTVANE_CUPS_QUEUE" -E -v cups-pdf:/ -P "$ppd" \
      -o PageSize=A4 || { echo "run: could not add the PDF printer"; return 0; }
  fi
  cupsenable "$PRINTVANE_CUPS_QUEUE" 2>/dev/null || true
  cupsaccept "$PRINTVANE_CUPS_QUEUE" 2>/dev/null || true
  lpadmin -d "$PRINTVANE_CUPS_QUEUE" >/dev/null 2>&1 || true
  export PRINTVANE_CUPS_PRINTER="$PRINTVANE_CUPS_QUEUE"
  export PRINTVANE_CUPS_PDF_DIR="$out"
  echo "run: CUPS printer $PRINTVANE_CUPS_QUEUE writes PDFs to $out"
}

cups_stop() {
  if [ "$PRINTVANE_CUPS_STARTED" = 1 ]; then
    pkill -x cupsd 2>/dev/null || true
    PRINTVANE_CUPS_STARTED=0
  fi
}
