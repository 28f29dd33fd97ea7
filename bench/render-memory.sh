#!/usr/bin/env bash
# Peak resident memory of every widget drawing of bench/cases.sh (photos of each format and size,
# the picture and emoji fallbacks, very long texts), each `widget-host render --scale 3` measured as
# a whole process with /usr/bin/time -v.
#
#   bench/render-memory.sh            BUILD_DIR=build RUNS=1 (the highest peak of RUNS runs counts)
#
# Exits 1 when a drawing's peak is above 30 MiB, or when it fails or runs past 20 s. The wall time
# is shown as well (a figure to watch: it depends on the machine's load; scripts/bench times it).
# The photos are made once into BUILD_DIR/bench-cache/ (a first run takes about half a minute).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-1}
[ -x /usr/bin/time ] || { echo "render-memory: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }
cmake --build "$build" --target widget-host CorvaloWidgetExtension defaults make-photo >/dev/null
source bench/cases.sh
prepare_cases "$build" "$(realpath -m "$build/bench-cache")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit_kib=$((BUDGET_MIB * 1024))
failed=0
printf '%-12s %10s %10s  %s\n' case peak wall result
for name in "${CASES[@]}"; do
  case_command "$name" "$work/$name.png"
  peak_kib=0 wall= result=
  for _ in $(seq "$runs"); do
    status=0
    /usr/bin/time -v -o "$work/time.txt" timeout 20 "${command[@]}" >/dev/null 2>"$work/err.txt" || status=$?
    kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    ((kib > peak_kib)) && peak_kib=$kib
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; printf "%.0f ms", s * 1000 }' "$work/time.txt")
    if ((status == 124)); then result="stopped after 20 s"; break; fi
    if ((status != 0)); then result="failed (status $status): $(head -c 200 "$work/err.txt")"; break; fi
  done
  if [ -z "$result" ]; then
    if ((peak_kib > limit_kib)); then result="OVER ${BUDGET_MIB} MiB"; else result="within"; fi
  fi
  [ "$result" = within ] || failed=1
  printf '%-12s %10s %10s  %s\n' "$name" "$(awk -v k="$peak_kib" 'BEGIN { printf "%.1f MiB", k / 1024 }')" "$wall" "$result"
done
if ((failed)); then
  echo "render-memory: a drawing is over the ${BUDGET_MIB} MiB budget, or failed" >&2
  exit 1
fi
