#!/usr/bin/env bash
# Short fuzz runs for CI: builds the fuzz preset (clang, libFuzzer, ASan and
# UBSan), then runs each target for a fixed time on its seed corpus. Exits
# non-zero when a target finds a crash, a sanitizer report, a leak or an input
# slower than one second; the input is then in build/fuzz/artifacts/.
#   fuzz/run_short.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

need=()
command -v clang++ >/dev/null || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  need+=(libclang-rt-14-dev)
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${need[@]}"
fi

cmake --preset fuzz </dev/null
cmake --build --preset fuzz </dev/null

build=build/fuzz
seeds=$build/fuzz/seeds
mkdir -p "$build/artifacts"
status=0
for target in fuzz_run fuzz_threads fuzz_scanner fuzz_prep_read fuzz_prep fuzz_prep_rules fuzz_fill fuzz_view fuzz_view_parts; do
  # New inputs go to a corpus of this run's own; the seeds are only read.
  corpus=$build/corpus/$target
  rm -rf "$corpus"
  mkdir -p "$corpus"
  own_seeds=()
  [ -d "fuzz/seeds/$target" ] && own_seeds=("fuzz/seeds/$target")
  [ "$target" = fuzz_view_parts ] && own_seeds=("fuzz/seeds/fuzz_view")
  echo "== $target: ${seconds}s"
  # fuzz_threads converts each input three times, on threads with chunks of a
  # few bytes: the largest seeds take over a second there on a busy machine.
  timeout=1
  [ "$target" = fuzz_threads ] && timeout=10
  # fuzz_view_parts draws each input four times, twice in parts of a few bytes.
  [ "$target" = fuzz_view_parts ] && timeout=10
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -max_len=65536 -dict=fuzz/dxf.dict -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "$seeds" "${own_seeds[@]}" fuzz/regressions </dev/null; then
    echo "== $target FAILED; reproducer in $build/artifacts/"
    status=1
  fi
done
exit $status
