# The skin's geometry for the shell scripts (source it; safe under set -e): the values of
# resources/skin-geometry.sh (written by scripts/generate-form from the region's header and the
# form), and the skin as it shows without what the form draws over it.

SKIN_LIB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$SKIN_LIB_ROOT/resources/skin-geometry.sh"

# The rectangles of the skin's region, "left top right bottom" a line, right and bottom exclusive.
region_rects() { printf '%s\n' "$SKIN_REGION_RECTS"; }

# bare_skin_picture FILE: the skin picture (resources/art/skin.bmp) inside its region and black
# outside, SKIN_PICTURE_W x SKIN_PICTURE_H: the skin as it shows, less its controls.
bare_skin_picture() {
    local out="$1" draw=() l t r b
    while read -r l t r b; do draw+=(-draw "rectangle $l,$t $((r - 1)),$((b - 1))"); done < <(region_rects)
    local status=0
    convert -size "${SKIN_PICTURE_W}x$SKIN_PICTURE_H" xc:black -fill white "${draw[@]}" "$out.mask.png" &&
        convert "$SKIN_LIB_ROOT/resources/art/skin.bmp" -alpha off "$out.mask.png" -compose Multiply -composite "$out" ||
        status=1
    rm -f "$out.mask.png"
    return "$status"
}
