#!/usr/bin/env bash
# Where the CPU time of one `widget-host render` process goes: samples every 0.1 ms of CPU time
# with perf (call stacks unwound from DWARF), RUNS processes, and shares them out by the step they
# were taken in. Steps nest (the photo's decoding is part of the avatar's body); a sample counts in
# every step on its stack, so the column does not add up; and a stack that cannot be unwound
# through a library without unwinding tables counts only in "the whole process": the steps are
# lower bounds.
#
#   bench/profile-render.sh [CASE]      CASE of bench/cases.sh, jpeg-12mp by default; BUILD_DIR=build RUNS=5
#
# Needs perf (Debian package linux-perf) allowed to sample (root, or kernel.perf_event_paranoid <= 1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-5}
name=${1:-jpeg-12mp}
command -v perf >/dev/null || { echo "profile-render: perf is missing (Debian package linux-perf)" >&2; exit 2; }
cmake --build "$build" --target widget-host CorvaloWidgetExtension defaults make-photo >/dev/null
source bench/cases.sh
[ -n "${CASE_LABEL[$name]:-}" ] || { echo "profile-render: no case $name (one of: ${CASES[*]})" >&2; exit 2; }
prepare_cases "$build" "$(realpath -m "$build/bench-cache")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_command "$name" "$work/out.png"
"${command[@]}" >/dev/null  # warms the file cache

# step name | symbols whose samples (with their callees) make the step, as an extended regex
steps=(
  "before main: loading and relocating the libraries|_dl_start$"
  "opening the extension (dlopen)|^_dl_open$"
  "reading the record from the store|corvalo::loadWidgetData"
  "the avatar's body (the photo's first piece, its header)|corvalo::PetAvatarView::body"
  "reading the photo's text (a thread of its own)|PiecesRead"
  "decoding the photo at the drawn size (a thread of its own)|_Async_state_impl.*fromData"
  "the text engine's set-up (fonts, fontconfig)|Engine::Engine$"
  "fonts opened and read (FreeType faces)|^FT_New_Face$"
  "fallback fonts sorted (pango's threads)|^FcFontSetSort$"
  "layout (text measuring included)|^ui::layout$"
  "drawing|::paint$"
  "writing the PNG|^ui::Bitmap::writePNG$"
  "leaving (exit handlers, unmapping)|^(exit|__run_exit_handlers|_dl_fini)$"
)

declare -A total_ms
all_ms=0
for run in $(seq "$runs"); do
  perf record -q -e cpu-clock -F 10000 --call-graph dwarf,32768 -o "$work/perf.data" "${command[@]}" >/dev/null 2>&1
  # The event's count is the CPU time of the whole process in nanoseconds.
  cpu_ms=$(perf report -i "$work/perf.data" --stdio -g none 2>/dev/null |
           awk '/^# Event count/ && !n++ { print $NF / 1e6 }')
  perf report -i "$work/perf.data" --children --sort sym -g none --stdio 2>/dev/null |
    awk '!/^#/ && NF >= 4 { c = $1; sub(/%/, "", c); $1 = $2 = $3 = ""; sub(/^ +/, ""); print c "\t" $0 }' >"$work/children.txt"
  all_ms=$(awk -v a="$all_ms" -v t="$cpu_ms" 'BEGIN { print a + t }')
  for step in "${steps[@]}"; do
    label=${step%%|*} pattern=${step#*|}
    share=$(awk -F'\t' -v p="$pattern" '$2 ~ p && $1 > m { m = $1 } END { print m + 0 }' "$work/children.txt")
    total_ms[$label]=$(awk -v a="${total_ms[$label]:-0}" -v t="$cpu_ms" -v c="$share" 'BEGIN { print a + t * c / 100 }')
  done
done

echo "${CASE_LABEL[$name]}: CPU time of one process, mean of $runs (perf, 0.1 ms samples)"
printf '%-60s %10s %7s\n' step "CPU ms" share
for step in "${steps[@]}"; do
  label=${step%%|*}
  awk -v l="$label" -v t="${total_ms[$label]}" -v a="$all_ms" -v n="$runs" \
    'BEGIN { printf "%-60s %10.1f %6.0f%%\n", l, t / n, (a > 0 ? 100 * t / a : 0) }'
done
awk -v a="$all_ms" -v n="$runs" 'BEGIN { printf "%-60s %10.1f %6s\n", "the whole process", a / n, "100%" }'
