#!/usr/bin/env bash
# The conversion on threads under ThreadSanitizer: builds the tsan preset
# (orvin, orvin-prep and the benchmark generator), then converts, on eight
# threads and with the default chunks, every drawing of the shared corpus
# (../shared/corpus) after orvin-prep, and the 10 MB benchmark drawing. Any
# report of the sanitizer fails the run (exit status 1) and is kept in
# build/tsan/reports/.
#   bench/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake --preset tsan > /dev/null
cmake --build --preset tsan --target orvin orvin-prep orvin_bench_gen -- -j8 > /dev/null
build=$root/build/tsan
reports=$build/reports
rm -rf "$reports" "$build/runs"
mkdir -p "$reports" "$build/runs"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 log_path=$reports/tsan"

status=0
# Converts $1 in a fresh directory; the conversion's own status may be 0 or 1.
convert() {
  local work=$build/runs/$2
  mkdir -p "$work"
  local code=0
  (cd "$work" && "$build/orvin" --threads=8 -o out.orv "$1" < /dev/null > /dev/null 2>&1) || code=$?
  if [[ $code != 0 && $code != 1 ]]; then
    echo "tsan: $2: status $code"
    status=1
  fi
}

corpus=$root/../shared/corpus
count=0
if [[ -d $corpus ]]; then
  for drawing in "$corpus"/*.dxf; do
    name=$(basename "$drawing" .dxf)
    if "$build/orvin-prep" "$drawing" -o "$build/runs/$name.r12.dxf" > /dev/null 2>&1; then
      convert "$build/runs/$name.r12.dxf" "$name"
      count=$((count + 1))
    fi
  done
fi
"$build/bench/orvin_bench_gen" --size-mb 10 --out "$build/runs/bench.dxf" --rsp "$build/runs/bench.rsp"
mkdir -p "$build/runs/bench"
(cd "$build/runs/bench" && "$build/orvin" --threads=8 -r ../bench.rsp -o out.orv ../bench.dxf > /dev/null 2>&1) ||
  { echo "tsan: the benchmark drawing failed"; status=1; }

if compgen -G "$reports/tsan*" > /dev/null; then
  echo "tsan: reports in $reports"
  status=1
fi
echo "tsan: $count corpus drawings and the 10 MB benchmark drawing converted on 8 threads; status $status"
exit $status
