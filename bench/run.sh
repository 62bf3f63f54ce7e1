#!/usr/bin/env bash
# Conversion benchmark: generates 10 MB and 100 MB drawings (and a 100 MB one
# with CR LF line ends) once, then times `orvin -r drawing.rsp -o out.orv
# drawing.dxf` on the default threads and with --threads=1 beside `wc -l` and
# `cat` on the same page-cached file, reports peak RSS, and counts
# instructions per input byte under callgrind on the 10 MB drawing.
#
# Usage: bench/run.sh [path/to/orvin]        (default build/release/orvin)
# Environment:
#   ORVIN_BENCH_DIR   cache of generated inputs (default build/bench-data)
#   ORVIN_BENCH_GEN   generator binary (default: the orvin_bench_gen built
#                     beside orvin, else compiled here from gen_drawing.cc)
#   RUNS, WARMUP      timed runs and warm-up runs per size (default 7 and 1)
#   SIZES             drawing sizes in MB (default "10 100 100crlf"; a size
#                     ending in "crlf" has CR LF line ends)
#   CALLGRIND=0       skip the callgrind run
#   ORVIN_PREP        orvin-prep binary (default: the one built beside orvin)
#   PREP_SIZES        further drawings for the orvin-prep rows only (default
#                     "10bulges 100bulges": polylines with bulges)
#   ORVIN_VIEW        orvin-view binary for the PNG and SVG rows (default: beside orvin)
# The HATCH drawings of gen_hatches.py are timed through orvin-prep too.
set -euo pipefail
export LC_ALL=C

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$bench_dir")
orvin=${1:-$root/build/release/orvin}
data=${ORVIN_BENCH_DIR:-$root/build/bench-data}
runs=${RUNS:-7}
warmup=${WARMUP:-1}
sizes=${SIZES:-10 100 100crlf}
prep_sizes=${PREP_SIZES-10bulges 100bulges}

if [[ ! -x $orvin ]]; then
  echo "run.sh: no orvin binary at $orvin (build it first, e.g. cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
orvin=$(cd "$(dirname "$orvin")" && pwd)/$(basename "$orvin")
mkdir -p "$data"
data=$(cd "$data" && pwd)

# The inputs depend only on the generator's source: its checksum keys the cache.
key=$(cksum < "$bench_dir/gen_drawing.cc" | cut -d' ' -f1)
gen=${ORVIN_BENCH_GEN:-$(dirname "$orvin")/bench/orvin_bench_gen}
if [[ ! -x $gen ]]; then
  gen=$data/orvin_bench_gen.$key
  if [[ ! -x $gen ]]; then
    echo "compiling the generator into $gen" >&2
    "${CXX:-c++}" -std=c++20 -O2 -o "$gen.tmp" "$bench_dir/gen_drawing.cc"
    mv "$gen.tmp" "$gen"
  fi
fi

for mb in $sizes $prep_sizes; do
  dir=$data/$mb
  if [[ $(cat "$dir/stamp" 2>/dev/null) != "$key" ]]; then
    echo "generating the ${mb} MB drawing in $dir" >&2
    rm -rf "$dir"
    mkdir -p "$dir"
    flags=()
    [[ $mb == *crlf ]] && flags=(--crlf)
    [[ $mb == *bulges ]] && flags=(--bulges)
    mb_only=${mb%crlf}
    "$gen" --size-mb "${mb_only%bulges}" "${flags[@]}" --out "$dir/drawing.dxf" --rsp "$dir/drawing.rsp"
    echo "$key" > "$dir/stamp"
  fi
done

echo "orvin:   $orvin"
if tree=$(git -C "$root" describe --always --dirty 2> /dev/null); then
  echo "tree:    $tree"
fi
echo "machine: $(nproc) cores, $(uname -sr)"
echo "figures: whole-process wall-time medians of $runs runs after $warmup warm-up(s);"
echo "         orvin on the default threads, orvin-1 with --threads=1;"
echo "         ratios = medians of the run-by-run ratios to wc -l"
echo
printf '%-12s %10s %9s %9s %9s %9s %8s %8s %10s %10s\n' size bytes "wc -l" cat orvin orvin-1 \
  "/wc-l" "-1/wc-l" "RSS" "RSS -1"
declare -A orvin_s
for mb in $sizes; do
  dir=$data/$mb
  json=$(python3 "$bench_dir/measure.py" --orvin "$orvin" --dxf "$dir/drawing.dxf" \
           --rsp "$dir/drawing.rsp" --work "$data/runs" --runs "$runs" --warmup "$warmup")
  line=$(python3 - "$json" "$mb" <<'EOF'
import json, sys
r = json.loads(sys.argv[1])
ms = lambda s: f"{s * 1000:.1f} ms"
mib = lambda k: f"{k / 1024:.2f} MiB"
size = sys.argv[2].replace("crlf", " MB CR LF") if sys.argv[2].endswith("crlf") else sys.argv[2] + " MB"
print(f"{size:<12} {r['bytes']:>10} {ms(r['wc_s']):>9} {ms(r['cat_s']):>9} "
      f"{ms(r['orvin_s']):>9} {ms(r['one_s']):>9} {r['ratio_wc']:>7.1f}x {r['one_ratio_wc']:>7.1f}x "
      f"{mib(r['rss_kib']):>10} {mib(r['rss_one_kib']):>10}")
note = f"             orvin range {ms(r['orvin_min_s'])} .. {ms(r['orvin_max_s'])}; RSS from {r['rss_source']}"
if r['rss_floor_kib'] is not None:
    note += f" (floor {r['rss_floor_kib'] / 1024:.2f} MiB)"
print(note)
print("ORVIN_S", r['orvin_s'], r['ratio_wc'], r['rss_kib'])
EOF
)
  grep -v '^ORVIN_S' <<< "$line"
  orvin_s[$mb]=$(grep '^ORVIN_S' <<< "$line" | cut -d' ' -f2-)
done
if [[ -n ${orvin_s[10]:-} && -n ${orvin_s[100]:-} ]]; then
  # shellcheck disable=SC2086  # three figures each
  python3 - ${orvin_s[10]} ${orvin_s[100]} <<'EOF'
import sys
small, _, _, large, ratio, rss = (float(v) for v in sys.argv[1:7])
print(f"linearity: orvin 100 MB / 10 MB = {large / small:.2f}x (target at most 11x)")
print(f"targets:   orvin / wc -l on 100 MB {ratio:.1f}x (at most 10x), "
      f"peak RSS {rss / 1024:.2f} MiB (at most 16 MiB)")
EOF
fi

# orvin-prep beside orvin on the same drawings: the normalizer's time as a
# multiple of the converter's, and its peak RSS at each size.
prep=${ORVIN_PREP:-$(dirname "$orvin")/orvin-prep}
if [[ -x $prep ]]; then
  echo
  printf '%-8s %10s %12s %14s %12s\n' size orvin orvin-prep "prep/orvin" "prep RSS"
  for mb in $sizes $prep_sizes; do
    dir=$data/$mb
    json=$(python3 "$bench_dir/measure_prep.py" --orvin "$orvin" --prep "$prep" \
             --dxf "$dir/drawing.dxf" --rsp "$dir/drawing.rsp" --work "$data/runs-prep" \
             --runs "$runs" --warmup "$warmup")
    python3 - "$json" "$mb" <<'EOF2'
import json, sys
r = json.loads(sys.argv[1])
ms = lambda s: f"{s * 1000:.1f} ms"
size = sys.argv[2].replace("crlf", " MB CR LF").replace("bulges", " MB bulges")
size = size if " MB" in size else size + " MB"
print(f"{size:<8} {ms(r['orvin_s']):>10} {ms(r['prep_s']):>12} "
      f"{r['ratio']:>13.2f}x {r['rss_kib'] / 1024:>8.2f} MiB")
EOF2
  done
else
  echo "orvin-prep: not found at $prep (ORVIN_PREP names it), its rows skipped"
fi

# The viewer: a PNG and an SVG of the 100 MB drawing's records against the
# conversion that writes them, side by side in the same runs.
view=${ORVIN_VIEW:-$(dirname "$orvin")/orvin-view}
if [[ -x $view && -f $data/100/drawing.dxf ]]; then
  json=$(python3 "$bench_dir/measure_view.py" --orvin "$orvin" --view "$view" \
           --dxf "$data/100/drawing.dxf" --rsp "$data/100/drawing.rsp" --work "$data/runs/view" \
           --runs "$runs" --warmup "$warmup")
  python3 - "$json" <<'EOF2'
import json, sys
r = json.loads(sys.argv[1])
ms = lambda s: f"{s * 1000:.1f} ms"
print()
print(f"{'view':<8} {'records':>12} {'orvin':>10} {'output':>7} {'time':>10} {'/orvin':>8} {'peak RSS':>12}")
for kind in ("png", "svg"):
    rss = r[kind + "_rss_kib"]
    rss = f"{rss / 1024:.2f} MiB" if rss else "n/a"
    print(f"{'100 MB':<8} {r['record_bytes']:>12} {ms(r['orvin_s']):>10} {kind.upper():>7} "
          f"{ms(r[kind + '_s']):>10} {r[kind + '_ratio']:>7.2f}x {rss:>12}")
    print(f"         {kind.upper()} range {ms(r[kind + '_min_s'])} .. {ms(r[kind + '_max_s'])}"
          f" (target at most 2x orvin)")
EOF2
else
  echo "view: no orvin-view at $view, or no 100 MB drawing; skipped"
fi

# orvin-prep on drawings of one HATCH each, of sizes whose boundary handling
# once grew faster than linear (gen_hatches.py): each kind at a size and at
# twice it; the ratio of the medians is 2 for linear growth.
if [[ -x $prep ]]; then
  echo
  python3 "$bench_dir/measure_hatches.py" --prep "$prep" --work "$data/hatches" --runs "$runs"
fi

if [[ ${CALLGRIND:-1} != 0 ]]; then
  if ! command -v valgrind > /dev/null; then
    echo "callgrind: valgrind not installed, skipped"
    exit 0
  fi
  dir=$data/10
  if [[ ! -f $dir/drawing.dxf ]]; then
    echo "callgrind: needs the 10 MB drawing (SIZES includes 10), skipped"
    exit 0
  fi
  work=$data/runs/callgrind
  rm -rf "$work"
  mkdir -p "$work"
  profile=$data/callgrind.out.10
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$profile" \
     "$orvin" -r "$dir/drawing.rsp" -o out.orv "$dir/drawing.dxf" \
     > "$data/runs/callgrind.stdout" 2> "$data/runs/callgrind.stderr")
  rm -rf "$work"
  python3 - "$profile" "$dir/drawing.dxf" <<'EOF'
import os, sys
events = totals = None
for line in open(sys.argv[1]):
    if line.startswith("events:"):
        events = line.split()[1:]
    elif line.startswith(("summary:", "totals:")):
        totals = [int(v) for v in line.split()[1:]]
ir = totals[events.index("Ir")]
size = os.path.getsize(sys.argv[2])
print(f"callgrind (10 MB): {ir} instructions, {ir / size:.2f} per input byte")
EOF
  echo "profile: $profile (callgrind_annotate $profile)"
fi
