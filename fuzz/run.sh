#!/usr/bin/env bash
# Builds the fuzzers (in build-fuzz/, with clang++), replays the saved corpus of fuzz/corpus/ and
# then runs every fuzzer for SECONDS, all at the same time. Exits non-zero on any finding: a
# crash, a sanitizer report, a leak, a timeout or running out of memory. What the fuzzers find
# lands in build-fuzz/findings/<target>/, the inputs they learn in build-fuzz/corpus/<target>/.
#
#   fuzz/run.sh SECONDS        SECONDS 0 builds and replays only
#
# FUZZ_BUILD names another build folder, FUZZ_WORKERS runs that many processes per fuzzer (in
# libFuzzer's fork mode), FUZZ_CXX another clang++.
set -euo pipefail

if [[ $# -ne 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS" >&2
  exit 2
fi
seconds=$1
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD:-build-fuzz}
workers=${FUZZ_WORKERS:-1}
compiler=${FUZZ_CXX:-clang++}
targets=(index_readers program key_decoder ansi_art)

# The longest input each fuzzer tries: the index file is 2,379 bytes, key bursts are short, the
# edition's art files are a few kilobytes.
declare -A max_len=([index_readers]=4096 [program]=4096 [key_decoder]=512 [ansi_art]=8192)

# libFuzzer comes with clang's run-time libraries, which a bare clang may lack.
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v "$compiler" >/dev/null 2>&1 ||
  ! echo "$probe" | "$compiler" -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
  echo "fuzz/run.sh: needs $compiler with libFuzzer (Debian: apt-get install clang libclang-rt-dev)" >&2
  exit 2
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOL_FUZZ=ON >/dev/null
cmake --build "$build" --target zol_fuzzers -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0

# Runs each saved input once.
replay() {
  local target=$1
  local inputs=("$root/fuzz/corpus/$target"/*)
  if ! "$build/fuzz/fuzz_$target" "${inputs[@]}" >"$build/logs/$target.replay.log" 2>&1; then
    echo "$target: the saved corpus fails, see $build/logs/$target.replay.log" >&2
    return 1
  fi
  echo "$target: replayed ${#inputs[@]} saved inputs"
}

# Fuzzes one target for the time, from the saved corpus and what earlier runs learned.
fuzz() {
  local target=$1
  local options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048
    -max_len="${max_len[$target]}" -dict="$root/fuzz/dict/$target.dict"
    -artifact_prefix="$build/findings/$target/" -print_final_stats=1)
  if [[ $workers -gt 1 ]]; then options+=(-fork="$workers"); fi
  "$build/fuzz/fuzz_$target" "${options[@]}" "$build/corpus/$target" "$root/fuzz/corpus/$target" \
    >"$build/logs/$target.log" 2>&1
}

# The figures of a finished run: executions, corpus, coverage.
summary() {
  local target=$1 log="$build/logs/$1.log"
  local last runs
  last=$(grep -E '(DONE|pulse|NEW|REDUCE|INITED|^#[0-9]+: cov:) ' "$log" | tail -1 || true)
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || true)
  echo "$target: ${runs:+$runs runs, }${last:-no figures, see $log}"
}

# Findings of an earlier run are its own: each run starts with none.
for target in "${targets[@]}"; do
  rm -rf "$build/findings/$target"
  mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/logs"
  replay "$target" || failed=1
done

if [[ $seconds -gt 0 ]]; then
  declare -A pids
  for target in "${targets[@]}"; do
    fuzz "$target" &
    pids[$target]=$!
  done
  for target in "${targets[@]}"; do
    if ! wait "${pids[$target]}"; then
      echo "$target: finding, see $build/logs/$target.log" >&2
      failed=1
    fi
    summary "$target"
  done
fi

for target in "${targets[@]}"; do
  if compgen -G "$build/findings/$target/*" >/dev/null; then
    echo "$target: findings in $build/findings/$target/:" $(ls "$build/findings/$target") >&2
    failed=1
  fi
done
exit "$failed"
