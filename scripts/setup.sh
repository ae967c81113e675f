# Shared by ./test and ./run: installs what is missing and builds presets.

VOREL_PACKAGES=(cmake ninja-build g++ ccache googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 xvfb xauth locales python3)

vorel_jobs() { nproc; }

vorel_setup() {
  local missing=() extra
  # Further packages, one name a line, that parts of the project need.
  for extra in scripts/packages.d/*.txt; do
    [ -e "$extra" ] || continue
    while read -r p; do
      case "$p" in ''|'#'*) ;; *) VOREL_PACKAGES+=("$p") ;; esac
    done < "$extra"
  done
  for p in "${VOREL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # Wine needs the Japanese locale for the ANSI code page 932.
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
  # Further set-up steps (npm packages and the like), each idempotent.
  for extra in scripts/setup.d/*.sh; do
    [ -e "$extra" ] || continue
    . "$extra"
  done
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vorel-ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
}

vorel_build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(vorel_jobs)"
}

vorel_build() {
  for preset in "$@"; do
    echo "== build $preset"
    vorel_build_preset "$preset"
  done
}

# Stage timing: vorel_stage NAME starts a stage (ending the one before),
# vorel_stage_report ends the last one and prints each stage's wall time and
# the CPU time (user+sys) its commands used, then the total. A stage cut short
# by a failure is marked. CPU times show the cost apart from the machine's load.
VOREL_STAGE_NAMES=()
VOREL_STAGE_TIMES=()
VOREL_STAGE=""
VOREL_STAGE_T0=0
VOREL_STAGE_CPU0=0
VOREL_START=$(date +%s.%N)

_vorel_now() { date +%s.%N; }
# Children's user+sys seconds so far, into VOREL_CPU. `times` must run in this
# shell, not in a command substitution's subshell, to see every command this
# script has waited for.
_vorel_cpu() {
  local f=${TMPDIR:-/tmp}/vorel-times.$$
  times >"$f"
  VOREL_CPU=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; ++i) { split($i, a, /[ms]/); t += a[1] * 60 + a[2] } printf "%.1f", t }' "$f")
  rm -f "$f"
}
_vorel_duration() { awk -v s="$1" 'BEGIN { s = int(s + 0.5); printf "%dm%02ds", s / 60, s % 60 }'; }

_vorel_stage_end() {
  [ -n "$VOREL_STAGE" ] || return 0
  local mark=${1:-} wall cpu
  wall=$(awk -v a="$VOREL_STAGE_T0" -v b="$(_vorel_now)" 'BEGIN { printf "%.1f", b - a }')
  _vorel_cpu
  cpu=$(awk -v a="$VOREL_STAGE_CPU0" -v b="$VOREL_CPU" 'BEGIN { printf "%.1f", b - a }')
  VOREL_STAGE_NAMES+=("$VOREL_STAGE$mark")
  VOREL_STAGE_TIMES+=("$wall $cpu")
  echo "== $VOREL_STAGE$mark: $(_vorel_duration "$wall") wall, $(_vorel_duration "$cpu") CPU"
  VOREL_STAGE=""
}

vorel_stage() {
  _vorel_stage_end
  VOREL_STAGE=$1
  VOREL_STAGE_T0=$(_vorel_now)
  _vorel_cpu
  VOREL_STAGE_CPU0=$VOREL_CPU
  echo "== $VOREL_STAGE"
}

# A stage run in the background beside the next ones (tests beside the next
# build: a test program mostly keeps one core busy). Its output goes to
# build/logs/<stage>.log and is printed, with its times, by vorel_stage_wait.
declare -A VOREL_BG_PID VOREL_BG_T0
vorel_stage_background() {
  local name=$1; shift
  local log
  log="build/logs/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-')"
  mkdir -p build/logs
  _vorel_stage_end
  echo "== $name (in the background, output below when done)"
  VOREL_BG_T0[$name]=$(_vorel_now)
  ( TIMEFORMAT='%U %S'
    { time "$@" >"$log.log" 2>&1; } 2>"$log.cpu" ) &
  VOREL_BG_PID[$name]=$!
}

# Waits for a background stage, prints its output and times; returns its status.
vorel_stage_wait() {
  local name=$1 log rc=0 wall cpu
  log="build/logs/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-')"
  _vorel_stage_end
  wait "${VOREL_BG_PID[$name]}" || rc=$?
  unset "VOREL_BG_PID[$name]"
  echo "== $name (ran in the background)"
  cat "$log.log"
  wall=$(awk -v a="${VOREL_BG_T0[$name]}" -v b="$(_vorel_now)" 'BEGIN { printf "%.1f", b - a }')
  cpu=$(awk '{ t = $1 + $2 } END { printf "%.1f", t }' "$log.cpu" 2>/dev/null)
  VOREL_STAGE_NAMES+=("$name (beside others)")
  VOREL_STAGE_TIMES+=("$wall ${cpu:-0}")
  echo "== $name: $(_vorel_duration "$wall") wall, $(_vorel_duration "${cpu:-0}") CPU"
  return $rc
}

vorel_stage_report() {
  _vorel_stage_end "${1:-}"
  # Stages still running in the background (the script stopped early) end first.
  local name
  for name in "${!VOREL_BG_PID[@]}"; do vorel_stage_wait "$name" || true; done
  local i wall cpu total
  echo "== stage times (wall, CPU user+sys)"
  for i in "${!VOREL_STAGE_NAMES[@]}"; do
    read -r wall cpu <<<"${VOREL_STAGE_TIMES[$i]}"
    printf '   %-38s %8s %8s\n' "${VOREL_STAGE_NAMES[$i]}" "$(_vorel_duration "$wall")" "$(_vorel_duration "$cpu")"
  done
  total=$(awk -v a="$VOREL_START" -v b="$(_vorel_now)" 'BEGIN { printf "%.1f", b - a }')
  _vorel_cpu
  printf '   %-38s %8s %8s\n' "total ($(vorel_jobs) cores)" "$(_vorel_duration "$total")" "$(_vorel_duration "$VOREL_CPU")"
}

# The win64 tests run in a private Wine prefix under the build tree, made once,
# with the Japanese fonts mapped (scripts/wine/prefix.sh), inside an Xvfb
# of 24-bit colour (vorel_xvfb).
. "$(dirname "${BASH_SOURCE[0]}")/wine/prefix.sh"
VOREL_XVFB_SCREEN="-screen 0 1280x1024x24"
vorel_xvfb() { xvfb-run -a -s "$VOREL_XVFB_SCREEN" "$@"; }
vorel_wineprefix() {
  export WINEPREFIX="$PWD/build/wineprefix"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating the Wine prefix"
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8 \
      /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
  fi
  vorel_wineprefix_extras
}
