# Sourced by vorel_wineprefix once the private prefix exists: maps the
# Windows Japanese fonts to the IPA fonts and sets what the window tests
# need. Marked done in the prefix, so it runs once per prefix.
vorel_wineprefix_extras() {
  local marker="$WINEPREFIX/.vorel-ui-1"
  [ -f "$marker" ] && return 0
  local here reg
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  reg="$WINEPREFIX/vorel-prefix.reg"
  # regedit reads UTF-16 files with their byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$here/prefix-fonts.reg.txt"; } >"$reg"
  WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=" \
    /usr/lib/wine/wine64 regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  touch "$marker"
}
