# Orca, the screen reader, listening to a scenario (source after lib.sh and atspi.sh, start after
# start_atspi). Debian's Orca runs with no speech server: what it would say it still writes to its
# debug output, one "SPEECH OUTPUT: 'text'" line an utterance, and that is what the scenario
# hears. It has a home, settings and a process namespace of its own:
#
# - Orca refuses to start while another Orca of the same user runs anywhere on the machine (it
#   looks with pgrep), so it runs in a PID namespace with its own /proc, where it is alone;
# - its settings (user-settings.conf in a preferences directory of the scenario's) keep speech
#   on but name no speech server factory, so it never connects to speech-dispatcher (whose
#   output modules can hang it without a sound device); braille and sounds are off, and so are
#   the key echo and the tutorial hints, which would speak of keys and not of the program;
# - Python writes a debug file in blocks, except to a terminal: the debug output goes to
#   /dev/stdout inside `script`'s pseudo-terminal, and `script -f` passes each line on to
#   $WORK/orca-debug.log as soon as Orca writes it ($WORK/speech.log keeps the utterances alone,
#   for the evidence of a failure);
# - Orca and the tools whose words are compared run with LC_ALL=C.UTF-8, so its role names and
#   messages are English whatever the caller's locale.

ORCA_PID=""
ORCA_LOG=""
ORCA_HOME=""
# The position the speech routines count from: a line number of ORCA_LOG (speech_mark).
SPEECH_MARK=0

# Exits with SKIP (77) when a piece is missing.
require_orca() {
    local tool
    for tool in orca unshare script; do
        command -v "$tool" >/dev/null || { echo "  SKIP: $tool is missing (scripts/install-deps installs orca, util-linux)"; exit 77; }
    done
    /usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk' 2>/dev/null ||
        { echo "  SKIP: GTK's Python binding is missing (it comes with orca)"; exit 77; }
}

# The environment of Orca and the note window: their own home, no settings daemon, an English locale. Used
# as `env "${ORCA_ENV[@]}" command &`, so that $! is the command's own process.
orca_env() {
    ORCA_ENV=(HOME="$ORCA_HOME" XDG_CONFIG_HOME="$ORCA_HOME/config" XDG_DATA_HOME="$ORCA_HOME/data"
        XDG_CACHE_HOME="$ORCA_HOME/cache" XDG_RUNTIME_DIR="$WORK/runtime"
        GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8 LANGUAGE=)
}

# Writes Orca's settings into the preferences directory $1.
write_orca_settings() {
    mkdir -p "$1"
    cat >"$1/user-settings.conf" <<'EOF'
{
    "general": {
        "enableSpeech": true,
        "speechServerFactory": "",
        "speechServerInfo": null,
        "enableBraille": false,
        "enableSound": false,
        "enableKeyEcho": false,
        "enableEchoByCharacter": false,
        "enableEchoByWord": false,
        "enableTutorialMessages": false,
        "enableMouseReview": false,
        "firstStart": false
    },
    "profiles": {
        "default": {
            "profile": ["Default", "default"]
        }
    },
    "pronunciations": {},
    "keybindings": {}
}
EOF
}

# Starts Orca and waits until it has said that it is on.
start_orca() {
    ORCA_HOME="$WORK/orca-home"
    ORCA_LOG="$WORK/orca-debug.log"
    mkdir -p "$ORCA_HOME/config" "$ORCA_HOME/data" "$ORCA_HOME/cache"
    write_orca_settings "$ORCA_HOME/prefs"
    : >"$ORCA_LOG"
    # unshare's child (script) is the namespace's first process: when it ends, the kernel ends
    # everything else in the namespace, and when unshare is killed, --kill-child kills it.
    orca_env
    env "${ORCA_ENV[@]}" unshare --pid --fork --mount-proc --kill-child \
        script -qfec "orca --user-prefs='$ORCA_HOME/prefs' --debug-file=/dev/stdout" /dev/null \
        </dev/null >>"$ORCA_LOG" 2>"$WORK/orca-stderr.log" &
    ORCA_PID=$!
    E2E_EXTRA_PIDS+=("$ORCA_PID")
    SPEECH_MARK=0
    wait_speech 8 "^Screen reader on\\.\$" ||
        fatal "Orca did not start: $(tail -n 3 "$ORCA_LOG" "$WORK/orca-stderr.log" 2>/dev/null | tr -d '\r' | tr '\n' ' ')"
    # unshare holds SIGTERM back while its child runs: the end of the scenario stops Orca itself
    # first (it ends on SIGTERM), then script and unshare end with it.
    local script_pid orca_pid
    script_pid="$(pgrep -P "$ORCA_PID" | head -n 1)"
    orca_pid="$(pgrep -P "${script_pid:-0}" | head -n 1)"
    [ -n "$orca_pid" ] && E2E_EXTRA_PIDS=("$orca_pid" "${E2E_EXTRA_PIDS[@]}")
    # What Orca says, alone, with its time of day: kept with the evidence of a failure.
    tail -n +1 -F -s 0.2 --pid="$ORCA_PID" "$ORCA_LOG" 2>/dev/null |
        LC_ALL=C.UTF-8 awk -v timed=1 "$SPEECH_AWK" >"$WORK/speech.log" &
    E2E_EXTRA_PIDS+=("$!")
    log "Orca $(orca --version 2>/dev/null) on, its speech in $WORK/speech.log"
}

# Orca writes each utterance as "SPEECH OUTPUT: 'text'" followed by the voice: "{...}", after
# " voice=NAME" for a voice other than the default one, after a space for keys and characters.
# This awk program prints the text of each utterance in the lines it reads, one a line, as it
# comes (after Orca's time of day with -v timed=1); with -v pattern=ERE it prints nothing and
# ends, with status 0, at the first utterance matching the pattern (status 1 at the end of its
# input without one).
SPEECH_AWK='
    { sub(/\r$/, "") }
    /SPEECH OUTPUT: '\''/ {
        s = $0
        sub(/^.*SPEECH OUTPUT: '\''/, "", s)
        if (match(s, /'\''( voice=[A-Za-z_-]+)? ?\{.*\}$/)) s = substr(s, 1, RSTART - 1)
        if (pattern != "") { if (s ~ pattern) { found = 1; exit } }
        else { print (timed ? substr($0, 1, 15) "  " : "") s; fflush() }
    }
    END { if (pattern != "") exit !found }'

# The utterances in Orca's debug output on standard input, one a line, in the order spoken.
speech_lines() { LC_ALL=C.UTF-8 awk "$SPEECH_AWK"; }

# Remembers the current position of Orca's speech: what follows is "spoken since the mark".
# A line Orca is still writing is not counted: it belongs to what follows.
speech_mark() { SPEECH_MARK="$(wc -l <"$ORCA_LOG")"; }

# What Orca has spoken since the mark, one utterance a line.
spoken_since_mark() { tail -n +"$((SPEECH_MARK + 1))" "$ORCA_LOG" | speech_lines; }

# The same as one line for messages: each utterance in quotes, or "nothing".
spoken_since_mark_line() {
    spoken_since_mark | awk 'BEGIN { ORS = "" } { print (NR > 1 ? ", " : "") "\"" $0 "\"" } END { if (NR == 0) print "nothing" }'
}

# Whether Orca has spoken, since the mark, an utterance matching the extended pattern $1. (Not
# through a pipe into grep -q: with pipefail, a writer cut short by grep's early exit would
# turn a match into a failure.)
spoken_since_mark_matches() {
    local spoken
    spoken="$(spoken_since_mark)"
    LC_ALL=C.UTF-8 grep -Eq -- "$1" <<<"$spoken"
}

# Waits until Orca speaks, after the mark, an utterance matching the extended pattern $2, for up
# to $1 seconds (stretched), reading its debug output line by line as it comes. Its status.
wait_speech() {
    local limit="$1" pattern="$2" fd pid status
    exec {fd}< <(exec tail -n +"$((SPEECH_MARK + 1))" -F --pid="$ORCA_PID" "$ORCA_LOG" 2>/dev/null)
    pid=$!
    LC_ALL=C.UTF-8 timeout "$(stretched "$limit")" awk -v pattern="$pattern" "$SPEECH_AWK" <&"$fd"
    status=$?
    kill "$pid" 2>/dev/null
    exec {fd}<&-
    return "$status"
}

# ---- waiting on the program's clock ----------------------------------------------------------

# How many of the program's seconds an utterance that an action should cause may take to come.
SPEECH_SECONDS=5

# ticks_for GUARD SECONDS CHECK...: runs CHECK now, and again each time the program's window
# moves or is drawn and each time Orca writes a line, until it succeeds (status 0) or the program
# has counted SECONDS seconds on its own clock (status 1): the window crawls a pixel at each tick
# of its 100 ms timer, ten of them to a second, and a loaded machine slows the program and its
# ticks alike. SECONDS_COUNTED says whether the program counted them; GUARD seconds (stretched)
# end the wait where the window does not crawl.
ticks_for() {
    local guard="$1" seconds="$2" fifo="$WORK/ticks.fifo" fd xpid tpid deadline left line
    shift 2
    SECONDS_COUNTED=0
    build_helper x_events -lX11 -lXdamage
    start_crawl_count || return 1
    check_or_counted() {
        "$@" && return 0
        count_crawl || return 1
        [ "$CRAWL_TICKS" -ge $((seconds * 10)) ] && SECONDS_COUNTED=1
        [ "$SECONDS_COUNTED" = 1 ]
    }
    # Both sources write into one pipe, held open here for reading and writing so that neither
    # blocks and the reader never meets its end.
    [ -p "$fifo" ] || mkfifo "$fifo"
    exec {fd}<>"$fifo"
    "$WORK/x_events" "$MAIN_WIN" >"$fifo" 2>>"$WORK/x_events.log" &
    xpid=$!
    tail -n 0 -F --pid="$ORCA_PID" "$ORCA_LOG" >"$fifo" 2>/dev/null &
    tpid=$!
    deadline="$(deadline_in "$(stretched "$guard")")"
    # x_events says "ready" once it listens; Orca's lines may come first.
    while left="$(seconds_until "$deadline")" && read -r -t "$left" line <&"$fd"; do
        if [ "$line" = ready ]; then
            check_at_each_event "$fd" "$deadline" 0 check_or_counted "$@"
            break
        fi
    done
    kill "$xpid" "$tpid" 2>/dev/null
    wait "$xpid" "$tpid" 2>/dev/null
    exec {fd}<&-
    # a last look, for what came as the guard ended
    "$@"
}

# wait_ticks_for SECONDS CHECK...: the same for what should follow an action within a few of the
# program's seconds. A program may hold its window still while it has the focus: the guard is
# then SECONDS / 2 seconds, stretched (five times the time itself with the default stretch).
wait_ticks_for() {
    local seconds="$1"
    shift
    ticks_for "$(LC_ALL=C awk -v s="$seconds" 'BEGIN { print s / 2 }')" "$seconds" "$@"
}

# Waits until the program has counted $1 seconds on its own clock, its window crawling; the guard
# ($1 + 5 seconds, stretched) only ends the wait for a window that stopped. SECONDS_COUNTED says
# whether it counted them.
wait_program_seconds() { ticks_for $(($1 + 5)) "$1" false; }

# Waits until Orca has spoken, since the mark, an utterance matching the extended pattern $1,
# for up to $2 (default SPEECH_SECONDS) of the program's seconds. Status 0 when spoken.
wait_speech_ticks() { wait_ticks_for "${2:-$SPEECH_SECONDS}" spoken_since_mark_matches "$1"; }

# ---- another application, focused -------------------------------------------------------------

# Orca hears the keyboard only while an accessible application has the focus: a small GTK
# entry window (note_window.py), titled "Brouillon", stands for the user's editor. NOTE_WIN is its window.
NOTE_WIN=""
NOTE_TITLE="Brouillon"
# What Orca says when it is focused: its title, or its entry labelled "Note :".
NOTE_SPEECH="^$NOTE_TITLE|^Note :"

# Starts the note window and waits until Orca has spoken its window: a window manager gives it the focus
# as it maps it; without one the scenario does, as a click would.
start_note() {
    speech_mark
    env "${ORCA_ENV[@]}" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        /usr/bin/python3 "$E2E_DIR/note_window.py" "$NOTE_TITLE" >"$WORK/note.log" 2>&1 &
    E2E_EXTRA_PIDS+=("$!")
    wait_screen_event 20 eval 'NOTE_WIN="$(xdotool search --onlyvisible --name "^$NOTE_TITLE\$" 2>/dev/null | head -n 1)"; [ -n "$NOTE_WIN" ]' ||
        fatal "the note window did not show (see $WORK/note.log)"
    [ -n "${E2E_WM:-}" ] || xdotool windowfocus "$NOTE_WIN" 2>/dev/null
    wait_speech 5 "$NOTE_SPEECH" ||
        fatal "Orca did not speak the note window when it took the focus: it said $(spoken_since_mark_line)"
}

# Gives the note window the focus again (as a click on it would) and waits until Orca says so
# (on the program's clock once it runs). Without a window manager the focus first goes to the
# root window: GTK takes a window that kept the X focus for inactive after a popup of another
# program let the keyboard go, until the focus changes.
focus_note() {
    speech_mark
    if [ -n "${E2E_WM:-}" ]; then
        xdotool windowactivate "$NOTE_WIN" 2>/dev/null
    else
        xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')" 2>/dev/null
        xdotool windowfocus "$NOTE_WIN" 2>/dev/null
    fi
    if [ -n "$MAIN_WIN" ]; then
        wait_speech_ticks "$NOTE_SPEECH"
    else
        wait_speech 5 "$NOTE_SPEECH"
    fi
}

# The client name (WM_CLASS's class) of the window holding the keyboard focus, found on it or on
# the nearest of its ancestors that has one; "none" without a focus.
focus_owner() {
    local w parent class
    w="$(xdotool getwindowfocus 2>/dev/null)" || { echo none; return; }
    for _ in 1 2 3 4 5 6; do
        class="$(xprop -id "$w" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS([^)]*) = "[^"]*", "\(.*\)"$/\1/p')"
        [ -n "$class" ] && { echo "$class"; return; }
        parent="$(xwininfo -children -id "$w" 2>/dev/null | awk '/Parent window id:/ { print $4 }')"
        [ -n "$parent" ] && [ "$((parent))" != 0 ] || break
        w="$parent"
    done
    echo none
}

program_focused() { [ "$(focus_owner)" = lignoscope ]; }
note_focused() { [ "$(focus_owner)" = Note ]; }
