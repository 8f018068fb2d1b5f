#!/usr/bin/env bash
# What a screen reader reads of the program through AT-SPI (a private session bus, at-spi2-core's
# bus launcher with accessibility enabled, Qt's bridge switched on, pyatspi as Orca uses it):
# the skin's texts, which follow a connection second by second and the window as it drops; the
# pointer's press; the popup menu's four items by name, and "A propos de ..." run through its
# accessible action, its box then in the tree. Also the desktop entry GNOME Shell and KWin find
# for the skin and for that box (their WM_CLASS and _KDE_NET_WM_DESKTOP_FILE against the entries
# the build installs): the program's own, with its icon.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"
e2e_begin accessibility
require_atspi
require_netns
seed_log "01/02/2003 04:05:06" 1234
start_display 1024x600x24
start_atspi
start_tray
start_app
park_mouse

total_pattern='^[0-9]+h[0-9]+m[0-9]+s, depuis 01/02/2003 04:05:06$'
# The skin's children as the probe prints them: "x y w h<TAB>role<TAB>name<TAB>text", once the
# monitor's first tick has written the total line (before it, the line reads "?").
read_skin() {
    SKIN="$(atspi skin "$(stretched 5)" "$total_pattern")" || fatal "the skin's controls are not in the AT-SPI tree ($(tail -n 3 "$WORK/atspi.log" | tr '\n' ' '))"
    printf '%s\n' "$SKIN" >>"$WORK/skin.txt"
}
# The name of the label whose name matches the extended pattern $1.
label_named() { awk -F'\t' -v p="$1" '$2 == "label" && $3 ~ p { print $3; exit }' <<<"$SKIN"; }
# The top edge of that label on the screen.
label_top() { awk -F'\t' -v p="$1" '$2 == "label" && $3 ~ p { split($1, e, " "); print e[2]; exit }' <<<"$SKIN"; }
# The throughput line: "Débit :" and the labels right of it on its row, left to right.
throughput_line() {
    awk -F'\t' '$2 == "label" { split($1, e, " "); x[NR] = e[1]; y[NR] = e[2]; n[NR] = $3 }
        $3 == "Débit :" { row = e[2]; from = e[1] }
        END { for (i in n) if (y[i] == row && x[i] >= from) print x[i] "\t" n[i] }' <<<"$SKIN" |
        sort -n | cut -f2 | tr -d '\n'
}

# The entry and icon GNOME Shell and KWin give the window $2 ($1 names it), with the build
# installed as a user installs it: the program's entry and its icon for both.
app_id=io.github.lignoscope.Lignoscope
BUILD_DIR="$(dirname "$E2E_APP")"
installed=""
if [ -f "$BUILD_DIR/cmake_install.cmake" ] &&
    cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1; then
    installed="$WORK/prefix/share/applications"
fi
desktop_entry_shown() {
    local got
    if [ -z "$installed" ]; then
        skip_note "desktop entry of $1: $E2E_APP is not in a build tree that installs"
        return
    fi
    got="$(xprop -id "$2" -notype WM_CLASS _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID |
        python3 "$E2E_DIR/../packaging/window_desktop_entry.py" "$installed")"
    if [ "$got" = "gnome $app_id.desktop $app_id"$'\n'"kwin $app_id.desktop $app_id" ]; then
        ok "GNOME Shell and KWin give $1 the entry $app_id.desktop and its icon"
    else
        fail "$1 is given: $(tr '\n' ';' <<<"$got") ($(xprop -id "$2" -notype WM_CLASS _KDE_NET_WM_DESKTOP_FILE | tr '\n' ' '))"
    fi
}
desktop_entry_shown "the skin" "$MAIN_WIN"

read_skin
total="$(label_named "$total_pattern")"
[ -n "$total" ] && ok "the total line reads \"$total\"" || fail "no label with the total line among: $(cut -f2,3 <<<"$SKIN" | tr '\n' ';')"
line="$(throughput_line)"
grep -Eq '^Débit : *[0-9]+([,.][0-9]+)? +ko/s *$' <<<"$line" && ok "the throughput line reads \"$line\"" ||
    fail "the throughput line reads \"$line\""
awk -F'\t' '$2 == "label" && $3 != $4 { bad = 1 } END { exit bad }' <<<"$SKIN" &&
    ok "each label's text is its caption" || fail "a label's text differs from its name"
grep -q $'\tprogress bar\t' <<<"$SKIN" && ok "the gauge is a progress bar" || fail "no progress bar among the skin's children"
awk -F'\t' '$2 == "label" && $3 ~ /^Label[456]$/ { bad = 1 } END { exit bad }' <<<"$SKIN" &&
    ok "the hidden labels are not children" || fail "a hidden label is in the tree"

# The extents follow the window: hidden above the screen, then dropped by the pointer's press.
win_geom "$MAIN_WIN"
top_before="$GY"
[ "$(label_top "$total_pattern")" = $((top_before + 32)) ] &&
    ok "the total line is where the window is (top $top_before)" ||
    fail "the total line's top is $(label_top "$total_pattern"), the window's top $top_before"
atspi press-skin "Afficher le panneau" || fail "the pointer has no press action"
wait_main_top 48 3 && ok "the pointer's press drops the skin" || fail "after the pointer's press the window's top is $GY"
park_mouse
read_skin
[ "$(label_top "$total_pattern")" = $((48 + 32)) ] && ok "the total line's extents followed the drop" ||
    fail "after the drop the total line's top is $(label_top "$total_pattern")"

# A connection: the state line changes (an event, as a QLabel's), then its seconds go on.
exec {watch}< <(atspi name-change '^Déconnecté$' "$(stretched 5)")
watch_pid=$!
read -r -t "$(stretched 5)" ready <&"$watch" && [ "$ready" = ready ] || fatal "the probe did not start listening"
connect
if read -r -t "$(stretched 6)" old <&"$watch" && read -r new <&"$watch"; then
    ok "the state line told its change: \"$old\" -> \"$new\""
else
    fail "no name change from the state line after the connection"
fi
wait "$watch_pid" 2>/dev/null
exec {watch}<&-
if changes="$(atspi name-change '^[0-9]+ s à ' "$(stretched 3)" | tail -n +2)"; then
    first="${changes%%$'\n'*}"
    second="${changes#*$'\n'}"
    if [ "${second%% *}" -gt "${first%% *}" ] 2>/dev/null; then
        ok "the seconds follow the connection: \"$first\" -> \"$second\""
    else
        fail "the seconds did not grow: \"$first\" -> \"$second\""
    fi
else
    fail "no change of the connected seconds"
fi
read_skin
[ -n "$(label_named "$total_pattern")" ] && ok "the total line still reads well: \"$(label_named "$total_pattern")\"" ||
    fail "the total line is gone after the connection"

# The menu: four items named by their captions, "Masquer" a check item, each with a press;
# "A propos de ..." pressed through its accessible action.
exec {watch}< <(atspi menu "$(stretched 3)" "A propos de ...")
watch_pid=$!
read -r -t "$(stretched 5)" ready <&"$watch" && [ "$ready" = ready ] || fatal "the probe did not start listening"
right_click_window
park_mouse
menu=""
while read -r -t "$(stretched 5)" line <&"$watch"; do menu+="${menu:+$'\n'}$line"; done
wait "$watch_pid" || fail "\"A propos de ...\" could not be pressed ($(tail -n 2 "$WORK/atspi.log" | tr '\n' ' '))"
exec {watch}<&-
printf '%s\n' "$menu" >"$WORK/menu.txt"
# Qt 6.4's bridge passes the checked state on but not the checkable one: that column is not
# compared (the Qt-level tests check it).
menu="$(cut -f1,2,4,5 <<<"$menu")"
expected=$'menu item\tRéinitialiser le compteur\t0\tpress
menu item\tMasquer\t0\tpress
menu item\tQuitter\t0\tpress
menu item\tA propos de ...\t0\tpress'
[ "$menu" = "$expected" ] && ok "the menu's four items, named, \"Masquer\" unchecked, each with a press" ||
    fail "the menu reads: $(tr '\t\n' ' ;' <<<"$menu")"

if box="$(atspi dialog 'temps mort arbitraire' "$(stretched 3)")"; then
    ok "the about box is in the tree: $box"
else
    fail "no about box in the tree after pressing \"A propos de ...\""
fi
if wait_box 'lignoscope'; then
    desktop_entry_shown "the about box" "$BOX_WIN"
    xdotool key Return
    wait_box_gone || fail "the about box stays after Return"
fi
disconnect
