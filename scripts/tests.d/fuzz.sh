#!/usr/bin/env bash
# Builds the libFuzzer targets of kbl/fuzz with Debian's clang (address and
# undefined-behaviour sanitizers) and runs each for a bounded time on its seed
# corpus. Any crash, hang, leak or sanitizer report fails the run.
set -uo pipefail
cd "$(dirname "$0")/../.."

out=build/fuzz
seconds="${VOREL_FUZZ_SECONDS:-60}"
flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer -I.
       -fsanitize=address,undefined -fno-sanitize-recover=undefined)
mkdir -p "$out/obj"
passed=0
failed=0

# The library's platform-neutral and native sources, built once for all targets.
sources=()
for f in kbl/base/*.cpp kbl/posix/*.cpp; do
  case "$f" in *_win.cpp) ;; *) sources+=("$f") ;; esac
done
launcher=()
command -v ccache >/dev/null && launcher=(ccache)
objs=()
for f in "${sources[@]}"; do objs+=("$out/obj/$(echo "$f" | tr / _).o"); done
if ! printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
    'f="{}"; o="'"$out"'/obj/$(echo "$f" | tr / _).o"; exec "$@" -fsanitize=fuzzer-no-link -c "$f" -o "$o"' \
    sh "${launcher[@]}" clang++ "${flags[@]}" >"$out/build.log" 2>&1; then
  echo "fuzz: building the library failed"; tail -n 30 "$out/build.log"
  echo "0 passed, 1 failed"
  exit 1
fi

# Targets of other libraries name the further sources they need here.
extra_sources() {
  case "$1" in
    editor/formats/*) ls editor/formats/*.cpp editor/model/FileSystem_posix.cpp ;;
  esac
}

for target in kbl/fuzz/*_fuzz.cpp editor/formats/fuzz/*_fuzz.cpp; do
  [ -e "$target" ] || continue
  name=$(basename "$target" .cpp)
  corpus="$(dirname "$target")/corpus/${name%_fuzz}"
  extra=()
  while read -r f; do [ -n "$f" ] && extra+=("$f"); done < <(extra_sources "$target")
  work="$out/$name.corpus"
  mkdir -p "$work"
  if ! "${launcher[@]}" clang++ "${flags[@]}" -fsanitize=fuzzer "$target" "${extra[@]}" "${objs[@]}" -lpthread \
      -o "$out/$name" >"$out/$name.build.log" 2>&1; then
    echo "fuzz $name: build failed"; tail -n 30 "$out/$name.build.log"
    failed=$((failed + 1)); continue
  fi
  # New inputs go to the work corpus under build/; the seeds in the tree stay as committed.
  if (cd "$out" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -artifact_prefix="$name-" "$name.corpus" "../../$corpus") >"$out/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^Done [0-9]+ runs' "$out/$name.log" | tail -n 1)"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED (log in $out/$name.log)"
    grep -E -m 20 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|SUMMARY|Test unit written' "$out/$name.log"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
