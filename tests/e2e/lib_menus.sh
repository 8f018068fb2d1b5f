# The pointer, the popup menu and the program's dialogs (sourced by lib.sh). The waits look again
# at each drawing on the screen: a window that opens or closes redraws what it covers.

# ---- the pointer ------------------------------------------------------------------------------

# Somewhere on the screen that the program's windows do not cover (below the hidden skin, left
# of the tray).
park_mouse() { xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H - 60)); }

# Moves the pointer to the form's column $1, row $2, then runs the further xdotool commands given
# ("click 1", ...). On an X display the place is given relative to the window and xdotool looks
# the window up itself at the last moment: the window crawls while a loaded machine starts
# xdotool, and some targets are a few pixels wide. Under weston (HOST_DISPLAY set) the pointer is
# driven on another display, where only screen coordinates mean anything.
pointer_to_form() {
    local col="$1" row="$2"
    shift 2
    if [ -z "${HOST_DISPLAY:-}" ]; then
        xdotool mousemove --window "$MAIN_WIN" $((col - SKIN_BOX_L)) $((row - SKIN_BOX_T)) "$@"
    else
        win_geom "$MAIN_WIN"
        xdotool mousemove $((GX + col)) $((GY + row)) "$@"
    fi
}

# Right click on the pointer (hidden skin) or anywhere on the window, at the pointer's click point.
right_click_window() { pointer_to_form "$POINTER_CLICK_X" "$POINTER_CLICK_Y" click 3; }

# A click on the pointer, at its click point (above the tip marker, which takes the clicks below).
click_pointer() { pointer_to_form "$POINTER_CLICK_X" "$POINTER_CLICK_Y" click 1; }

# Shows that the program has handled every input sent to it so far, for the checks that a move
# or a close request changed nothing: the program handles its input in order, so a right click
# where the pointer is (on the program's window) opens the menu only after what came before;
# Escape closes it again. Fails when no menu came or it stayed.
inputs_handled() {
    xdotool click 3
    wait_menu || return 1
    xdotool key Escape
    wait_no_menu
}

# ---- the menu and the dialogs -------------------------------------------------------------------

# Viewable top-level windows of the program other than the main window and the tray icon, one
# "id width height name" a line.
other_program_windows() {
    local w
    for w in $(xdotool search --class '^lignoscope$' 2>/dev/null); do
        [ "$((w))" = "$((MAIN_WIN))" ] && continue
        [ -n "${TRAY_WIN:-}" ] && [ "$((w))" = "$((TRAY_WIN))" ] && continue
        win_geom "$w" || continue
        [ "$GMAP" = IsViewable ] || continue
        [ "$GW" -gt 1 ] && [ "$GH" -gt 1 ] || continue
        echo "$w $GW $GH $(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p')"
    done
}

# The popup menu: a viewable window of the program named "Menu". Sets MENU_WIN and its geometry.
find_menu() {
    local w
    MENU_WIN=""
    for w in $(xdotool search --name '^Menu$' 2>/dev/null); do
        win_geom "$w" || continue
        [ "$GMAP" = IsViewable ] || continue
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"lignoscope"' || continue
        MENU_WIN="$w" MENU_X="$GX" MENU_Y="$GY" MENU_W="$GW" MENU_H="$GH"
        return 0
    done
    return 1
}

# Waits until the popup menu shows (up to 3 seconds, stretched); find_menu's values.
wait_menu() { wait_screen_event 3 find_menu; }

# Waits until no popup menu shows (up to 3 seconds, stretched).
wait_no_menu() {
    no_menu() { ! find_menu; }
    wait_screen_event 3 no_menu
}

# A dialog of the program whose name matches the extended regular expression $1 (case
# insensitive), waited for up to 3 seconds (stretched). Sets BOX_WIN.
wait_box() {
    local pattern="$1"
    BOX_WIN=""
    box_shown() {
        local id w h name
        while read -r id w h name; do
            [ -n "$id" ] || continue
            if grep -Eqi -- "$pattern" <<<"$name"; then
                BOX_WIN="$id"
                return 0
            fi
        done < <(other_program_windows)
        return 1
    }
    wait_screen_event 3 box_shown
}

# Waits until the dialog BOX_WIN is closed or hidden (up to 3 seconds, stretched).
wait_box_gone() {
    box_gone() { ! win_geom "$BOX_WIN" || [ "$GMAP" != IsViewable ]; }
    box_gone || wait_window_event "$BOX_WIN" 3 box_gone || box_gone
}
