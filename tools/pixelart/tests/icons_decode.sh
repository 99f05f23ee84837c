#!/bin/sh
# Every icon decodes as a square RGBA PNG of its folder's size, see-through in
# its corners and solid in its middle. Exits 77 (skipped) without ImageMagick.
set -eu
command -v identify >/dev/null 2>&1 || { echo "skipped: no ImageMagick"; exit 77; }
status=0
for icon in "$1"/*/zestrel.png; do
  size=$(basename "$(dirname "$icon")")
  got=$(identify -format '%wx%h %[channels]' "$icon")
  [ "$got" = "$size srgba" ] || { echo "$icon: $got, not $size srgba"; status=1; }
  corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
  [ "$corner" = 0 ] || { echo "$icon: its corner is not see-through"; status=1; }
  middle=$(convert "$icon" -format '%[fx:p{w/2,h/2}.a]' info:)
  [ "$middle" = 1 ] || { echo "$icon: its middle is not solid"; status=1; }
done
exit $status
