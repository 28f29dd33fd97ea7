#!/usr/bin/env bash
# The application's main loop over long and many input lines, each run a whole `Corvalo` process
# reading its events from standard input (the output goes to /dev/null).
#
#   bench/app-input.sh            BUILD_DIR=build RUNS=5
#
#   1. 2 000 lines of `open-url` with a 60 KB URL (each reaches the subscribers, the router and the
#      script side): the median wall time of RUNS runs (hyperfine). Aim: well under 2 seconds.
#   2. 10 000 and 1 000 000 lines of `open-url corvalo://home`: the peak resident memory of each
#      (/usr/bin/time). The script side keeps nothing of its events, so both peaks are about the
#      same.
#
# Exits 1 when the 2 000 long lines take 2 seconds or more, or when a million events need more
# than 8 MiB above ten thousand.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-5}
command -v hyperfine >/dev/null || { echo "app-input: hyperfine is missing (Debian package: hyperfine)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "app-input: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }
cmake --build "$build" --target Corvalo >/dev/null
app=$(realpath "$build/bin/Corvalo")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines() { awk -v n="$1" -v line="$2" 'BEGIN { for (i = 0; i < n; i++) print line }'; }
lines 2000 "open-url corvalo://home?note=$(printf 'a%.0s' $(seq 60000))" >"$work/long.txt"
lines 10000 "open-url corvalo://home" >"$work/small.txt"
lines 1000000 "open-url corvalo://home" >"$work/million.txt"

hyperfine --warmup 1 --runs "$runs" --export-json "$work/long.json" --style none \
  "$app --containers $work/containers <$work/long.txt >/dev/null" >/dev/null
median=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/long.json")

peak_kib() {
  /usr/bin/time -f %M -o "$work/rss" "$app" --containers "$work/containers" <"$1" >/dev/null
  tail -1 "$work/rss"
}
small=$(peak_kib "$work/small.txt")
million=$(peak_kib "$work/million.txt")

awk -v m="$median" 'BEGIN { printf "2 000 lines of 60 KB:          %6.0f ms (median of '"$runs"' runs; %.2f ms a line)\n", m * 1000, m / 2 }'
awk -v k="$small" 'BEGIN { printf "10 000 events, peak memory:    %6.1f MiB\n", k / 1024 }'
awk -v k="$million" 'BEGIN { printf "1 000 000 events, peak memory: %6.1f MiB\n", k / 1024 }'

failed=0
if awk -v m="$median" 'BEGIN { exit !(m >= 2) }'; then
  echo "app-input: 2 000 lines of 60 KB took 2 seconds or more" >&2
  failed=1
fi
if ((million - small > 8 * 1024)); then
  echo "app-input: a million events need more than 8 MiB above ten thousand" >&2
  failed=1
fi
exit $failed
