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

vorel_build() {
  for preset in "$@"; do
    echo "== build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(vorel_jobs)"
  done
}

# The win64 tests run in a private Wine prefix under the build tree, made once.
vorel_wineprefix() {
  export WINEPREFIX="$PWD/build/wineprefix"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating the Wine prefix"
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8 \
      /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
  fi
}
