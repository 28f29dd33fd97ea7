#!/usr/bin/env bash
# Peak memory and wall time of `widget-host render --family medium --scale 3` with a 12-megapixel
# JPEG photo in the shared store, against the two parts of that drawing that nothing can skip:
# decoding the photo at the size it is drawn and encoding the output PNG (bench/widget_render_bench,
# measured in the same run, on the same files).
#
#   bench/render-memory.sh            RUNS=9 BUILD_DIR=build by default
#
# Exits non-zero when the peak resident memory is above 30 MiB; the time is reported against 1.5x
# the two parts, as a figure to watch rather than a gate (it depends on the machine's load).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-9}
limit_kib=$((30 * 1024))
[ -x /usr/bin/time ] || { echo "render-memory: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }
cmake --build "$build" --target widget-host CorvaloWidgetExtension defaults make-photo widget_render_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
containers=$work/containers
"$build/bin/make-photo" 4000x3000 "$work/photo.jpg" 90
base64 -w0 "$work/photo.jpg" >"$work/photo.b64"
"$build/bin/defaults" --containers "$containers" write group.com.corvalo.widget widgetData --file demo/sample-record.json
"$build/bin/defaults" --containers "$containers" write group.com.corvalo.widget petPhotoBase64 --file "$work/photo.b64"
render=("$build/bin/widget-host" --containers "$containers" render --family medium --scheme light --scale 3
        --out "$work/widget.png")
"${render[@]}" >/dev/null  # warms the file cache

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

peak_kib=0
walls=()
for _ in $(seq "$runs"); do
  /usr/bin/time -v -o "$work/time.txt" "${render[@]}" >/dev/null
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  ((kib > peak_kib)) && peak_kib=$kib
  start=$EPOCHREALTIME
  "${render[@]}" >/dev/null
  end=$EPOCHREALTIME
  walls+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", (e - s) * 1000 }')")
done
wall_ms=$(printf '%s\n' "${walls[@]}" | median)

CORVALO_BENCH_PHOTO=$work/photo.jpg CORVALO_BENCH_PNG=$work/widget.png "$build/bin/widget_render_bench" \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=csv \
  2>/dev/null >"$work/bench.csv"
part() { awk -F, -v n="\"$1_median\"" '$1 == n { print $3 }' "$work/bench.csv"; }
decode_ms=$(part BM_DecodePhotoAtDrawnSize)
encode_ms=$(part BM_EncodeWidgetPNG)

awk -v peak="$peak_kib" -v limit="$limit_kib" -v wall="$wall_ms" -v dec="$decode_ms" -v enc="$encode_ms" \
    -v photo="$(stat -c %s "$work/photo.jpg")" -v runs="$runs" 'BEGIN {
  parts = dec + enc
  printf "photo: 4000x3000 JPEG, %.1f MB (%.1f MB as Base64 in the store)\n", photo / 1e6, photo * 4 / 3 / 1e6
  printf "peak resident memory: %.1f MiB (limit 30 MiB) over %d runs\n", peak / 1024, runs
  printf "wall time: %.1f ms (median of %d runs)\n", wall, runs
  printf "unavoidable parts: decode %.1f ms + encode %.1f ms = %.1f ms; wall / parts = %.2f (aim: at most 1.5)\n",
         dec, enc, parts, wall / parts
}'
if ((peak_kib > limit_kib)); then
  echo "render-memory: peak resident memory above 30 MiB" >&2
  exit 1
fi
