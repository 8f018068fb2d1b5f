#!/usr/bin/env bash
# The program heard through the real screen reader: Debian's Orca listens on the scenario's
# accessibility bus (its speech read from its debug output, see lib_orca.sh), xfce4-panel holds
# the program's icon as a StatusNotifierItem, and a small GTK entry window (note_window.py) has the focus, standing
# for the user's editor; under the window manager of E2E_WM, or none.
#
# - the keyboard way in: a left click on the icon in the panel (where a keyboard user's way
#   through the panel ends) gives the skin the focus: Orca speaks the window and its focused
#   line; Tab goes to the throughput and the total lines, Shift+Tab back; flat review reads the
#   lines as they are on the screen; Escape gives the focus
#   back to the other application, which Orca speaks again;
# - the menu: opened by a right click on the skin, and by Shift+F10 on the focused skin, its four
#   items are spoken as the arrows go over them; Escape closes it; "Masquer" chosen from it gives
#   the focus back to the other application, and the icon brings the skin back with the focus;
#   "A propos de ..." chosen from it is spoken, and after its box the skin has the focus again;
# - heard once: with the other application focused, a connection is told once ("Connecté"),
#   then nothing at all for fifteen of the program's seconds, however many it counts; the end of
#   the connection is told once ("Déconnecté").
#
# How long an utterance may take is counted on the program's own clock (wait_speech_ticks): a
# check that fails does not wait for a long guard, and a slow machine slows both alike.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"
source "$(dirname "$0")/lib_panel.sh"
source "$(dirname "$0")/lib_orca.sh"
panel_run_on_private_bus screen-reader

e2e_begin screen-reader
require_atspi
require_orca
require_netns
seed_log "01/02/2003 04:05:06" 1234
start_display 1024x600x24
start_wm
start_atspi
# No switch forces Qt's bridge on: the program finds the screen reader as it would on a desktop,
# through the accessibility bus's status.
APP_EXTRA_ENV=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
start_orca
start_xfce_panel 24 32
start_note
start_app
park_mouse
wait_panel_item || fatal "the program's item did not show in the panel: $(watcher_items)"
note_focused || focus_note || fatal "the note window did not get the focus back after the program started"
ok "Orca on, the program's icon in the panel, the note window focused"

# What Orca says of the skin: its window (named after the program), and its lines.
WINDOW_SPEECH='[Ll]ignoscope'
TOTAL_SPEECH='[0-9]+h[0-9]+m[0-9]+s, depuis 01/02/2003 04:05:06'
THROUGHPUT_SPEECH='Débit :.*[0-9]'
STATE_SPEECH='Connecté|Déconnecté|[0-9]+ s à'
LINE_SPEECH="$TOTAL_SPEECH|$THROUGHPUT_SPEECH|$STATE_SPEECH"
ITEM_SPEECH='^(Réinitialiser le compteur|Masquer|Quitter|A propos de \.\.\.)'
ITEMS=("Réinitialiser le compteur" "Masquer" "Quitter" "A propos de ...")

# The skin's line an utterance names: total, throughput, state, or nothing.
line_kind() {
    local text="$1"
    if LC_ALL=C.UTF-8 grep -Eq -- "$TOTAL_SPEECH" <<<"$text"; then
        echo total
    elif LC_ALL=C.UTF-8 grep -Eq -- "$THROUGHPUT_SPEECH" <<<"$text"; then
        echo throughput
    elif LC_ALL=C.UTF-8 grep -Eq -- "$STATE_SPEECH" <<<"$text"; then
        echo state
    fi
}

# The line named last by what Orca said since the mark.
last_line_kind() {
    local text kind=""
    while IFS= read -r text; do
        [ -n "$(line_kind "$text")" ] && kind="$(line_kind "$text")"
    done < <(spoken_since_mark)
    echo "$kind"
}

click_icon() {
    xdotool mousemove "$ICON_CX" "$ICON_CY" click 1
}

# Gives the focus back to the note window (Escape first when the program has it), and waits until Orca
# has spoken it, so that nothing it still had to say about it comes after the next mark.
back_to_note() {
    if program_focused; then
        speech_mark
        xdotool key Escape
        wait_ticks_for 3 note_focused && wait_speech_ticks "$NOTE_SPEECH" && return 0
    fi
    note_focused || focus_note
}

# ---- the keyboard way in -----------------------------------------------------------------------

speech_mark
click_icon
if wait_speech_ticks "$WINDOW_SPEECH" && wait_ticks_for 2 program_focused; then
    ok "a left click on the icon: the skin has the focus, Orca said $(spoken_since_mark_line)"
    if wait_speech_ticks "$LINE_SPEECH"; then
        ok "Orca spoke the focused line: $(spoken_since_mark_line)"
    else
        fail "Orca spoke no line of the skin after the window: it said $(spoken_since_mark_line)"
    fi
    kinds=("$(last_line_kind)")
    heard=" ${kinds[0]} "
    said=()
    for tab in 1 2 3 4; do
        [[ "$heard" == *" throughput "* && "$heard" == *" total "* ]] && break
        speech_mark
        xdotool key Tab
        wait_speech_ticks "$LINE_SPEECH"
        said+=("Tab $tab: $(spoken_since_mark_line)")
        kinds+=("$(last_line_kind)")
        heard+="${kinds[-1]} "
        # A Tab that gave no line: the next ones would not either.
        [ -n "${kinds[-1]}" ] || break
    done
    if [[ "$heard" == *" throughput "* && "$heard" == *" total "* ]]; then
        ok "Tab reached the throughput and the total lines: ${said[*]}"
        # Shift+Tab goes back to the line before the last Tab.
        back="${kinds[-2]}"
        speech_mark
        xdotool key shift+Tab
        wait_speech_ticks "$LINE_SPEECH"
        [ -n "$back" ] && [ "$(last_line_kind)" = "$back" ] &&
            ok "Shift+Tab went back to the $back line: $(spoken_since_mark_line)" ||
            fail "Shift+Tab should go back to the ${back:-previous} line; Orca said $(spoken_since_mark_line)"
    else
        fail "Tab did not reach both the throughput (Débit : <figure>) and the total line: ${said[*]}"
    fi
    # Orca's flat review reads the skin as it is on the screen: the first line whole (the state
    # and the throughput), then the next one, the total.
    speech_mark
    xdotool key KP_Up
    if wait_speech_ticks "($STATE_SPEECH).*$THROUGHPUT_SPEECH"; then
        speech_mark
        xdotool key KP_Page_Up
        wait_speech_ticks "$TOTAL_SPEECH" &&
            ok "flat review read the first line, then the total: $(spoken_since_mark_line)" ||
            fail "flat review's next line was not the total: Orca said $(spoken_since_mark_line)"
    else
        fail "flat review's current line was not the state and the throughput: Orca said $(spoken_since_mark_line)"
    fi
    if program_focused; then
        speech_mark
        xdotool key Escape
        if wait_speech_ticks "$NOTE_SPEECH" && note_focused; then
            ok "Escape gave the focus back to the note window: Orca said $(spoken_since_mark_line)"
        else
            fail "after Escape the focus is on $(focus_owner), Orca said $(spoken_since_mark_line), not the note window again"
        fi
    else
        fail "the skin lost the focus while Tab went over its lines (now on $(focus_owner))"
    fi
else
    fail "after a left click on the icon the keyboard focus is on $(focus_owner), not the skin; Orca said $(spoken_since_mark_line), not the program's window and its focused line"
fi
back_to_note

# ---- the menu ----------------------------------------------------------------------------------

# Goes over the open menu with the arrow keys given; each must have Orca speak an item. Then
# every item must have been spoken since the mark MENU_MARK, and Escape must close the menu.
# $1 says how the menu was opened.
walk_menu() {
    local how="$1" key missing="" item spoken
    shift
    for key in "$@"; do
        speech_mark
        xdotool key "$key"
        wait_speech_ticks "$ITEM_SPEECH" ||
            { fail "in the menu $how, $key: Orca said $(spoken_since_mark_line), no item"; break; }
    done
    SPEECH_MARK="$MENU_MARK"
    spoken="$(spoken_since_mark)"
    for item in "${ITEMS[@]}"; do
        grep -Fq -- "$item" <<<"$spoken" || missing+=" \"$item\""
    done
    [ -z "$missing" ] && ok "the menu $how, then $*: Orca spoke its four items: $(spoken_since_mark_line)" ||
        fail "the menu $how, then $*: Orca never spoke$missing; it said $(spoken_since_mark_line)"
    speech_mark
    xdotool key Escape
    wait_no_menu && ok "Escape closes the menu" || fail "the menu stays after Escape"
}

# A right click on the skin opens the menu with no item chosen: the first Down goes to the first.
speech_mark
MENU_MARK="$SPEECH_MARK"
right_click_window
park_mouse
if wait_menu; then
    walk_menu "of a right click on the skin" Down Down Right Down
    # The focus never left the note window: Orca speaks it again once the menu has let the keyboard go (at
    # once under a window manager; without one GTK notices only at the next change of focus).
    wait_speech_ticks "$NOTE_SPEECH" 2 || focus_note ||
        fail "after the menu closed Orca did not come back to the note window: it said $(spoken_since_mark_line)"
else
    fail "no menu after a right click on the skin"
fi
back_to_note

# Shift+F10 on the focused skin opens the menu on its first item.
speech_mark
click_icon
if wait_ticks_for "$SPEECH_SECONDS" program_focused; then
    speech_mark
    MENU_MARK="$SPEECH_MARK"
    xdotool key shift+F10
    if wait_speech_ticks '^Réinitialiser le compteur' && find_menu; then
        ok "Shift+F10 opened the menu: Orca said $(spoken_since_mark_line)"
        walk_menu "of Shift+F10" Down Right Down
    else
        fail "after Shift+F10 on the skin Orca said $(spoken_since_mark_line), not \"Réinitialiser le compteur\"$(find_menu || echo ', and no menu opened')"
        find_menu && { xdotool key Escape; wait_no_menu; }
    fi
else
    fail "after a second left click on the icon the keyboard focus is on $(focus_owner), not the skin: Shift+F10 not tried (Orca said $(spoken_since_mark_line))"
fi

# "Masquer" chosen from the keyboard hides the skin, and the focus goes back to the note window
# (Orca says so: the user is not left with nothing focused); the icon brings the skin back.
if program_focused; then
    xdotool key shift+F10
    if wait_menu; then
        speech_mark
        xdotool key m
        if wait_main_map_state IsUnMapped 5 && wait_speech_ticks "$NOTE_SPEECH" && note_focused; then
            ok "\"Masquer\" from the keyboard hid the skin and gave the focus back: Orca said $(spoken_since_mark_line)"
        else
            fail "after \"Masquer\" from the keyboard the skin is $GMAP, the focus on $(focus_owner); Orca said $(spoken_since_mark_line)"
        fi
        speech_mark
        click_icon
        wait_main_map_state IsViewable 5 && wait_ticks_for "$SPEECH_SECONDS" program_focused &&
            ok "the icon brought the hidden skin back with the focus" ||
            fail "after a click on the icon the skin is $GMAP, the focus on $(focus_owner)"
    else
        fail "no menu after Shift+F10 on the skin"
    fi
fi

# "A propos de ..." from the keyboard: the about box is spoken, and once it is answered the
# focus is back on the skin.
if program_focused; then
    xdotool key shift+F10
    if wait_menu; then
        speech_mark
        xdotool key a
        if wait_speech_ticks '^alert lignoscope' && wait_box 'lignoscope'; then
            ok "the about box was spoken: $(spoken_since_mark_line)"
            speech_mark
            xdotool key Return
            wait_box_gone || fail "the about box stays after Return"
            wait_ticks_for "$SPEECH_SECONDS" program_focused &&
                ok "after the about box the skin has the focus again: Orca said $(spoken_since_mark_line)" ||
                fail "after the about box the focus is on $(focus_owner), not the skin; Orca said $(spoken_since_mark_line)"
        else
            fail "after \"A propos de ...\" from the keyboard Orca said $(spoken_since_mark_line), no about box"
        fi
    else
        fail "no menu after Shift+F10 on the skin"
    fi
fi
back_to_note

# ---- heard once ---------------------------------------------------------------------------------

note_focused || fatal "the note window is not focused: the connection cannot be listened to alone"
# The note window is idle: whatever Orca says from here on is about the program.
speech_mark
connect
if wait_speech_ticks 'Connecté'; then
    spoken="$(spoken_since_mark)"
    if [ "$(grep -c '' <<<"$spoken")" = 1 ] && ! grep -q 'Déconnecté' <<<"$spoken"; then
        ok "the connection was told once: $(spoken_since_mark_line)"
    else
        fail "the connection should be told by one utterance with \"Connecté\" and nothing else; Orca said $(spoken_since_mark_line)"
    fi
else
    fail "within $SPEECH_SECONDS of the program's seconds connected Orca said $(spoken_since_mark_line), no \"Connecté\""
fi
speech_mark
wait_program_seconds 15
if [ "$SECONDS_COUNTED" != 1 ]; then
    fail "the program's window stopped crawling: its seconds could not be counted"
elif [ -z "$(spoken_since_mark)" ]; then
    ok "then fifteen of the program's seconds connected: Orca said nothing"
else
    fail "during fifteen of the program's seconds connected Orca said $(spoken_since_mark_line)"
fi
speech_mark
disconnect
if wait_speech_ticks 'Déconnecté'; then
    spoken="$(spoken_since_mark)"
    if [ "$(grep -c '' <<<"$spoken")" = 1 ]; then
        ok "the end of the connection was told once: $(spoken_since_mark_line)"
    else
        fail "the end of the connection should be told by one utterance with \"Déconnecté\" and nothing else; Orca said $(spoken_since_mark_line)"
    fi
else
    fail "within $SPEECH_SECONDS of the program's seconds disconnected Orca said $(spoken_since_mark_line), no \"Déconnecté\""
fi

app_running && ok "the program still runs" || fail "the program ended"
