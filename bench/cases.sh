# The widget drawings that must each stay within the budget of a widget extension, with the inputs
# they draw: sourced by bench/render-memory.sh and scripts/bench.
#
#   prepare_cases BUILD CACHE   makes the photos (once: kept in CACHE/photos, always the same bytes),
#                               the records and one store per drawing (CACHE/stores/<case>)
#   case_command CASE OUT.png   sets the array `command` to the drawing of CASE into OUT.png
#   CASES, CASE_LABEL[case]     the drawings in table order and their descriptions
#
# Every drawing is `widget-host render --scale 3`, medium unless the case says small, light.

BUDGET_MIB=30     # resident memory at the peak, the whole process
BUDGET_MS=1000    # wall time of the whole process

CASES=(picture emoji png-10000 png-4000 jpeg-12mp jpeg-48mp webp-12mp avif-small avif-12mp long-name long-title)
declare -A CASE_LABEL=(
  [picture]="no photo, the pet type's picture (DOG, compiled from SVG), medium"
  [emoji]="no photo, no picture: the emoji disc, medium"
  [png-10000]="PNG photo 10000×10000, smooth"
  [png-4000]="PNG photo 4000×3000 with photo-like detail"
  [jpeg-12mp]="JPEG photo 4000×3000 (12 MP) with photo-like detail"
  [jpeg-48mp]="JPEG photo 8000×6000 (48 MP) with photo-like detail"
  [webp-12mp]="WebP photo 4000×3000 (12 MP)"
  [avif-small]="AVIF photo 1200×900"
  [avif-12mp]="AVIF photo 4000×3000 (12 MP), past the AVIF cap: the picture"
  [long-name]="pet name of 10 000 \"W\" without a blank, small"
  [long-title]="an event title of 100 KB of words, medium"
)
# The photo of each photo case: make-photo's arguments.
declare -A CASE_PHOTO=(
  [png-10000]="--smooth 10000x10000 png-10000.png"
  [png-4000]="4000x3000 png-4000.png"
  [jpeg-12mp]="4000x3000 jpeg-12mp.jpg 90"
  [jpeg-48mp]="8000x6000 jpeg-48mp.jpg 90"
  [webp-12mp]="4000x3000 webp-12mp.webp 85"
  [avif-small]="1200x900 avif-small.avif 60"
  [avif-12mp]="4000x3000 avif-12mp.avif 60"
)

# The file of a photo case's photo (after prepare_cases).
photo_file() { local args=(${CASE_PHOTO[$1]}); [ "${args[0]}" = --smooth ] && args=("${args[@]:1}"); echo "$CASES_CACHE/photos/${args[1]}"; }

# A size in bytes, readable.
human_size() { awk -v b="$1" 'BEGIN { if (b >= 1e6) printf "%.1f MB", b / 1e6; else printf "%.0f KB", b / 1e3 }'; }

prepare_cases() {
  CASES_BUILD=$1
  CASES_CACHE=$2
  local bin=$CASES_BUILD/bin
  mkdir -p "$CASES_CACHE/photos" "$CASES_CACHE/records" "$CASES_CACHE/empty-catalogue"
  rm -rf "$CASES_CACHE/stores"

  # Photos: made again only when make-photo has changed since.
  local name args file
  for name in "${!CASE_PHOTO[@]}"; do
    file=$(photo_file "$name")
    if [ ! -s "$file" ] || [ "$bin/make-photo" -nt "$file" ]; then
      args=(${CASE_PHOTO[$name]})
      if [ "${args[0]}" = --smooth ]; then args[2]=$file; else args[1]=$file; fi
      "$bin/make-photo" "${args[@]}"
    fi
  done

  # Records: the demo's day, with a pet name of 10 000 "W", or a first event titled with 100 KB of words.
  local sample=demo/sample-record.json
  cp "$sample" "$CASES_CACHE/records/sample.json"
  local w
  w=$(head -c 10000 /dev/zero | tr '\0' 'W')
  sed "s/^  \"petName\": \"Biscuit\",/  \"petName\": \"$w\",/" "$sample" >"$CASES_CACHE/records/long-name.json"
  local words
  words=$(awk 'BEGIN { while (length(s) < 102400) s = s "walk the dog around the park and along the river before breakfast ";
                      s = substr(s, 1, 102400); sub(/ [^ ]*$/, "", s); print s }')
  sed "s/\"title\": \"Morning walk\"/\"title\": \"$words\"/" "$sample" >"$CASES_CACHE/records/long-title.json"
  grep -q WWWWWWWWWW "$CASES_CACHE/records/long-name.json" && grep -q 'the river before' "$CASES_CACHE/records/long-title.json" ||
    { echo "cases: the demo record has changed; the long-text records could not be made" >&2; return 1; }

  # One store per case.
  local record store
  for name in "${CASES[@]}"; do
    store=$CASES_CACHE/stores/$name
    record=$CASES_CACHE/records/sample.json
    [ -f "$CASES_CACHE/records/$name.json" ] && record=$CASES_CACHE/records/$name.json
    "$bin/defaults" --containers "$store" write group.com.corvalo.widget widgetData --file "$record"
    if [ -n "${CASE_PHOTO[$name]:-}" ]; then
      base64 -w0 "$(photo_file "$name")" >"$CASES_CACHE/photo.b64"
      "$bin/defaults" --containers "$store" write group.com.corvalo.widget petPhotoBase64 --file "$CASES_CACHE/photo.b64"
    fi
  done
  rm -f "$CASES_CACHE/photo.b64"
}

case_command() {
  local family=medium
  [ "$1" = long-name ] && family=small
  command=()
  # No picture in the catalogue: the avatar falls to the emoji on its disc.
  [ "$1" = emoji ] && command=(env "ASSET_CATALOGUE_DIR=$CASES_CACHE/empty-catalogue")
  command+=("$CASES_BUILD/bin/widget-host" --containers "$CASES_CACHE/stores/$1" render --family "$family"
            --scheme light --scale 3 --out "$2")
}
