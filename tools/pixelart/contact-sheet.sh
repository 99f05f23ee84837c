#!/bin/sh
# Rebuilds docs/contact-sheet.png: every sprite at 4x and every screen at 1x,
# each with its file name. Run from the repo root:
#   tools/pixelart/contact-sheet.sh [image-dir] [output.png] [pixelart]
set -eu
images=${1:-data/images}
out=${2:-docs/contact-sheet.png}
pixelart=${3:-build/tools/pixelart/pixelart}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Point filtering keeps the pixels crisp when scaling up; see-through cyan is shown
# as the lavender level background, and each picture is centred in a fixed cell.
label() { # name scale cell
    /usr/bin/convert "$images/$1.bmp" -transparent '#00ffff' -background '#9999ff' -flatten \
        -filter point -resize "$2" -gravity center -extent "$3" "$tmp/$1.png"
}

set --
# The tile kinds' pictures, as the game's table of kinds lists them.
for f in $("$pixelart" --kind-tiles); do
    label "$f" 400% 96x72
    set -- "$@" -label "$f.bmp" "$tmp/$f.png"
done
/usr/bin/montage "$@" -tile 7x -geometry +14+8 -background '#9999ff' \
    -fill black -pointsize 16 "$tmp/tiles.png"

set --
for f in zestrel enemyanim crab crabf controlsbutton; do
    label "$f" 400% 330x260
    set -- "$@" -label "$f.bmp" "$tmp/$f.png"
done
/usr/bin/montage "$@" -tile 5x -geometry +10+8 -background '#9999ff' \
    -fill black -pointsize 16 "$tmp/sheets.png"

set --
for f in splash_complete splash_640480 controls failure; do
    label "$f" 100% 800x600
    set -- "$@" -label "$f.bmp" "$tmp/$f.png"
done
/usr/bin/montage "$@" -tile 2x -geometry +10+10 -background '#9999ff' \
    -fill black -pointsize 18 "$tmp/screens.png"

/usr/bin/convert "$tmp/tiles.png" "$tmp/sheets.png" "$tmp/screens.png" -background "#9999ff" -gravity center -append +repage -depth 8 "$out"
echo "wrote $out"
