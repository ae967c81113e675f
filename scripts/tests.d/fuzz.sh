#!/usr/bin/env bash
# Builds the fuzz preset (clang, address and undefined-behaviour sanitizers,
# every library's fuzz/<Name>_fuzz.cpp) and runs all its libFuzzer targets side
# by side within one fixed time budget, VOREL_FUZZ_SECONDS (60 s) in all: as
# many at once as there are cores, each wave sharing the budget equally. Each
# target starts from its seeds (fuzz/corpus/<Name>/) and its work corpus under
# build/. Any crash, hang, leak or sanitizer report fails the run.
set -uo pipefail
cd "$(dirname "$0")/../.."
. scripts/setup.sh

out=build/fuzz
seconds="${VOREL_FUZZ_SECONDS:-60}"
jobs=$(vorel_jobs)

if ! vorel_build_preset fuzz >"$out.build.log" 2>&1; then
  echo "fuzz: building the fuzz preset failed"; grep -E -m 20 'error|FAILED' "$out.build.log"
  echo "0 passed, 1 failed"
  exit 1
fi

targets=()
while IFS=$'\t' read -r name program seeds; do
  [ -n "$name" ] && targets+=("$name"$'\t'"$program"$'\t'"$seeds")
done <"$out/fuzz-targets.txt"
count=${#targets[@]}
if [ "$count" -eq 0 ]; then
  echo "fuzz: no fuzz targets"
  echo "0 passed, 0 failed"
  exit 0
fi
waves=$(( (count + jobs - 1) / jobs ))
each=$(( seconds / waves ))
[ "$each" -ge 1 ] || each=1
echo "fuzz: $count targets, $jobs at a time, ${each} s each"

# One target: its outcome goes to $out/<name>.result, its output to <name>.log.
fuzz_one() {
  local name=$1 program=$2 seeds=$3 work="$out/corpus/$1"
  mkdir -p "$work"
  local dirs=("$PWD/$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  # New inputs go to the work corpus; the seeds in the tree stay as committed.
  if (cd "$out" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$program" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -artifact_prefix="$name-" "${dirs[@]}") >"$out/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^Done [0-9]+ runs' "$out/$name.log" | tail -n 1)" >"$out/$name.result"
  else
    { echo "fuzz $name: FAILED (log in $out/$name.log)"
      grep -E -m 20 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|SUMMARY|Test unit written' "$out/$name.log"
    } >"$out/$name.result"
  fi
}

running=0
for t in "${targets[@]}"; do
  IFS=$'\t' read -r name program seeds <<<"$t"
  rm -f "$out/$name.result"
  fuzz_one "$name" "$program" "$seeds" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

passed=0
failed=0
for t in "${targets[@]}"; do
  IFS=$'\t' read -r name _ <<<"$t"
  if [ -f "$out/$name.result" ]; then
    cat "$out/$name.result"
    if head -n 1 "$out/$name.result" | grep -q ': FAILED'; then failed=$((failed + 1)); else passed=$((passed + 1)); fi
  else
    echo "fuzz $name: FAILED (no result)"; failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
