# Screenshots and their pixels (sourced by lib.sh): the skin's outline, the tip marker, the text,
# the tray icon's picture. Places on the skin come from resources/skin-geometry.sh.

# Colours of the pointer's tip marker.
MARKER_GREEN="0 128 0"
MARKER_RED="255 0 0"

SHOT_SEQ=0
LAST_SHOT=""

# The second text line (the total and the date counting began): the label Label1.
read -r _ _ TEXT_LINE_L TEXT_LINE_T TEXT_LINE_W TEXT_LINE_H _ < <(awk '$1 == "Label1"' <<<"$SKIN_CONTROLS")

# Takes a screenshot of the whole screen into $WORK/NN-name.png; sets LAST_SHOT.
shot() {
    SHOT_SEQ=$((SHOT_SEQ + 1))
    LAST_SHOT="$WORK/$(printf '%02d' "$SHOT_SEQ")-$1.png"
    import -window root "$LAST_SHOT" 2>/dev/null || fail "screenshot $1 could not be taken"
}

# Prints "x y r g b" for every pixel of the area (x, y, w, h) of an image, in image coordinates.
pixels() {
    local file="$1" x="$2" y="$3" w="$4" h="$5"
    convert "$file" -alpha off -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[,:() ]+' -v ox="$x" -v oy="$y" 'NR > 1 { print $1 + ox, $2 + oy, $3, $4, $5 }'
}

pixel() { pixels "$1" "$2" "$3" 1 1 | awk '{ print $3, $4, $5 }'; }

# Compares the non-black pixels of the screen area (x, y, w, h) of a screenshot with the skin's
# region placed with its top at screen row TOP and its left at each column from LMIN to LMAX.
# Prints "best-left mismatches expected-pixels" for the best placement.
match_region() {
    local file="$1" x="$2" y="$3" w="$4" h="$5" top="$6" lmin="$7" lmax="$8"
    awk -v top="$top" -v lmin="$lmin" -v lmax="$lmax" -v x0="$x" -v y0="$y" \
        -v x1=$((x + w - 1)) -v y1=$((y + h - 1)) '
        BEGIN { n = 0 }
        FNR == NR { l[n] = $1; t[n] = $2; r[n] = $3; b[n] = $4; n++; next }
        $3 + $4 + $5 > 0 { lit[$1 " " $2] = 1 }
        END {
            best = ""; bestm = -1; beste = 0
            for (L = lmin; L <= lmax; L++) {
                delete want; m = 0; e = 0
                for (i = 0; i < n; i++)
                    for (row = t[i]; row < b[i]; row++) {
                        sy = top + row
                        if (sy < y0 || sy > y1) continue
                        for (col = l[i]; col < r[i]; col++) {
                            sx = L + col
                            if (sx < x0 || sx > x1) continue
                            want[sx " " sy] = 1; e++
                            if (!((sx " " sy) in lit)) m++
                        }
                    }
                for (k in lit) if (!(k in want)) m++
                if (bestm < 0 || m < bestm) { bestm = m; best = L; beste = e }
            }
            print best, bestm, beste
        }' <(region_rects) <(pixels "$file" "$x" "$y" "$w" "$h")
}

# Counts the pixels of colour "r g b" in the area (x, y, w, h) of an image.
count_colour() {
    local file="$1" x="$2" y="$3" w="$4" h="$5" colour="$6"
    [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
    pixels "$file" "$x" "$y" "$w" "$h" | awk -v c="$colour" '($3 " " $4 " " $5) == c { k++ } END { print k + 0 }'
}

# The colour of the pointer's tip marker in a screenshot, for the window at (left, top) give or
# take the crawl: "green", "red" or "none" (when neither colour fills it). The area looked at runs
# from 4 columns left of the marker to 5 right of it, from its top down to the skin's lowest row.
# $4, when given, is the window's Left read after the screenshot (it crawls meanwhile): the area
# then reaches that far.
marker_colour() {
    local file="$1" left="$2" top="$3" green red
    local x=$((left + MARKER_LEFT - 4)) y=$((top + MARKER_TOP)) width=$((MARKER_W + 9 + ${4:-$2} - $2)) height=$((SKIN_BOX_B - MARKER_TOP))
    green="$(count_colour "$file" "$x" "$y" "$width" "$height" "$MARKER_GREEN")"
    red="$(count_colour "$file" "$x" "$y" "$width" "$height" "$MARKER_RED")"
    if [ "$green" -ge 10 ] && [ "$red" -eq 0 ]; then
        echo green
    elif [ "$red" -ge 10 ] && [ "$green" -eq 0 ]; then
        echo red
    else
        echo "none(green=$green,red=$red)"
    fi
}

# The left edge of the skin in a screenshot of the skin at Top $2, found on the first row where
# the region reaches its leftmost column (the panel's widest part): prints the form's Left, or
# nothing.
skin_left_in_shot() {
    local file="$1" top="$2"
    pixels "$file" 0 $((top + SKIN_WIDEST_ROW)) "$SCREEN_W" 1 | awk -v l="$SKIN_BOX_L" '$3 + $4 + $5 > 0 { print $1 - l; exit }'
}

# Differing pixels between two same-sized areas of two images.
area_difference() {
    local a="$1" ax="$2" ay="$3" b="$4" bx="$5" by="$6" w="$7" h="$8"
    convert "$a" -alpha off -crop "${w}x${h}+${ax}+${ay}" +repage "$WORK/area-a.ppm" &&
        convert "$b" -alpha off -crop "${w}x${h}+${bx}+${by}" +repage "$WORK/area-b.ppm" || { echo -1; return; }
    compare -metric AE "$WORK/area-a.ppm" "$WORK/area-b.ppm" null: 2>&1 | awk '{ print int($1) }'
    rm -f "$WORK/area-a.ppm" "$WORK/area-b.ppm"
}

# A fingerprint of the pixels of an area of an image.
area_hash() {
    convert "$1" -alpha off -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | md5sum | cut -c1-12
}

# How many pixels of the second text line of a skin at Left $2, Top $3 in a screenshot differ
# from the bare skin there (the skin picture under its region): none until its text is drawn.
text_line_pixels() {
    [ -f "$WORK/bare-skin.png" ] || bare_skin_picture "$WORK/bare-skin.png" || { echo -1; return; }
    area_difference "$1" $(($2 + TEXT_LINE_L)) $(($3 + TEXT_LINE_T)) "$WORK/bare-skin.png" "$TEXT_LINE_L" "$TEXT_LINE_T" \
        "$TEXT_LINE_W" "$TEXT_LINE_H"
}

# Waits until the tip marker shows $1 (green or red), looking each time the window is drawn or
# moved, up to $2 seconds (stretched). MARKER_SEEN is what it showed last, LAST_SHOT where.
wait_marker_colour() {
    local want="$1" limit="$2"
    MARKER_SEEN=""
    marker_shows() {
        local left top
        win_geom "$MAIN_WIN" || return 1
        left="$GX" top="$GY"
        shot marker
        win_geom "$MAIN_WIN"
        MARKER_SEEN="$(marker_colour "$LAST_SHOT" "$left" "$top" "$GX")"
        [ "$MARKER_SEEN" = "$want" ]
    }
    wait_window_event "$MAIN_WIN" "$limit" marker_shows
}

# Waits until a screenshot shows the dropped skin (Top SKIN_TOP_DROPPED) with its second text line
# drawn, looking each time the window is drawn or moved, up to $2 seconds (stretched); the
# screenshot is the last NN-$1.png, in LAST_SHOT, and the skin's Left found in it is DROPPED_LEFT.
wait_dropped_skin_shot() {
    local name="$1" limit="$2"
    DROPPED_LEFT=""
    dropped_skin_shown() {
        shot "$name"
        DROPPED_LEFT="$(skin_left_in_shot "$LAST_SHOT" "$SKIN_TOP_DROPPED")"
        [ -n "$DROPPED_LEFT" ] && [ "$(text_line_pixels "$LAST_SHOT" "$DROPPED_LEFT" "$SKIN_TOP_DROPPED")" -gt 0 ]
    }
    wait_window_event "$MAIN_WIN" "$limit" dropped_skin_shown
}

# The picture the tray icon shows now, as a fingerprint (find_tray_icon first).
tray_picture() {
    import -window root "$WORK/tray-now.png" 2>/dev/null && area_hash "$WORK/tray-now.png" "$TRAY_X" "$TRAY_Y" "$TRAY_W" "$TRAY_H"
}

# Waits until the tray icon's picture has changed $1 times (up to $2 seconds, stretched), looking
# at it each time the icon is drawn. While connected each tick shows the next animation frame,
# and the first one replaces the still icon: $1 changes seen mean at least $1 connected ticks,
# however slow the machine.
wait_tray_changes() {
    local want="$1" limit="$2" last changes=0
    find_tray_icon || return 1
    last="$(tray_picture)"
    tray_changed_enough() {
        local picture
        picture="$(tray_picture)"
        [ "$picture" != "$last" ] && changes=$((changes + 1)) last="$picture"
        [ "$changes" -ge "$want" ]
    }
    wait_window_event "$TRAY_WIN" "$limit" tray_changed_enough
}

# Waits until the tray icon shows the picture $1 (a tray_picture fingerprint), looking at it each
# time it is drawn, up to $2 seconds (stretched).
wait_tray_picture() {
    local want="$1" limit="$2"
    find_tray_icon || return 1
    tray_shows() { [ "$(tray_picture)" = "$want" ]; }
    wait_window_event "$TRAY_WIN" "$limit" tray_shows
}
