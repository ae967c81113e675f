#!/usr/bin/env bash
# The embosser's spooler route against a real spooler: starts CUPS itself
# (its own configuration, spool and log folders under build/cups, a socket
# there, no system service), adds a queue whose device is a file and whose
# one filter passes the bytes through, and runs the spooler tests of the
# win64 print_tests under Wine, which lists the CUPS queues as Windows
# printers. They print a job through the Windows spooler and compare what
# reached the file with the bytes they sent. Stops CUPS again.
set -uo pipefail
cd "$(dirname "$0")/../.."
. scripts/setup.sh

here=$PWD
tests=build/win64/editor/print/print_tests.exe
root=$here/build/cups
queue=VorelEmbosser
result() { echo "$1 passed, $2 failed"; }

if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  echo "cups-spooler: cupsd and lpadmin are not installed"; result 0 1; exit 1
fi
if [ ! -f "$tests" ]; then
  if ! cmake --build --preset win64 --target print_tests >"build/cups-build.log" 2>&1; then
    echo "cups-spooler: building print_tests failed"; tail -n 20 build/cups-build.log; result 0 1; exit 1
  fi
fi

rm -rf "$root"
mkdir -p "$root"/{conf/ppd,spool/tmp,cache,state,log,out}
# The filters run as the user lp, which must be able to write the device file.
chmod 0777 "$root/out"
chmod 0755 "$root" "$root"/{conf,spool,cache,state,log}
chmod 0710 "$root/spool"; chmod 1777 "$root/spool/tmp"
socket=$root/cups.sock
cat >"$root/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$root/conf/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
Group lp
SystemGroup root
CONF

cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" >"$root/log/cupsd.out" 2>&1 &
cupsd_pid=$!
stop_cups() { kill "$cupsd_pid" 2>/dev/null; wait "$cupsd_pid" 2>/dev/null; }
trap stop_cups EXIT
export CUPS_SERVER=$socket
for _ in $(seq 50); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.2
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "cups-spooler: cupsd did not start"; cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null | tail -n 20
  result 0 1; exit 1
fi
# lpadmin warns that printer drivers (the PPD) are deprecated; its words go
# to a log shown only when it fails.
if ! lpadmin -p "$queue" -E -v "file://$root/out/embosser.bin" -P scripts/tests.d/cups/passthrough.ppd \
     >"$root/log/lpadmin.out" 2>&1; then
  echo "cups-spooler: the queue could not be added"; cat "$root/log/lpadmin.out"
  tail -n 20 "$root/log/error_log" 2>/dev/null
  result 0 1; exit 1
fi

vorel_wineprefix
# A Wine started before may still hold the printer list of another CUPS.
/usr/lib/wine/wineserver -k 2>/dev/null || true
log=$root/log/print_tests.log
VOREL_CUPS_QUEUE=$queue VOREL_CUPS_OUTPUT="$root/out/embosser.bin" \
  xvfb-run -a cmake/wine-run "$tests" --gtest_filter='CupsSpooler.*' >"$log" 2>&1
status=$?
passed=$(grep -c '^\[       OK \]' "$log")
failed=$(grep -c '^\[  FAILED  \] CupsSpooler' "$log")
skipped=$(grep -c '^\[  SKIPPED \]' "$log")
if [ "$status" != 0 ] || [ "$skipped" != 0 ] || [ "$passed" = 0 ]; then
  cat "$log"; tail -n 20 "$root/log/error_log" 2>/dev/null
  [ "$failed" -gt 0 ] || failed=1
fi
/usr/lib/wine/wineserver -k 2>/dev/null || true
result "$passed" "$failed"
[ "$failed" = 0 ]
