# Shared routines of the end-to-end scenarios. A scenario sources this file, calls e2e_begin,
# then starts a display, the tray, the program, and checks what a user would see.
#
# Each scenario gets its own temporary working directory, its own Xvfb display (with its own
# authorization cookie), trayer as the notification area, and runs the program inside a network
# namespace of its own, where adding or deleting a default route connects or disconnects the
# machine. Whatever happens, the EXIT trap stops every process the scenario started and deletes
# the namespace; on failure the screenshots, the program's output and the log file are kept.
#
# Environment: E2E_APP (the program), E2E_FAILURES (where failure evidence goes),
# E2E_WM (empty, or "openbox" or "xfwm4" to run under a window manager), E2E_NO_NETNS=1 to run
# without a network namespace (as where none can be made), E2E_KEEP=1 to keep the working
# directory with its screenshots, E2E_SLACK (default 10) to stretch the waits' guards.
#
# The routines, by what they deal with (scripts/lib holds what scripts/run shares with them):
#
#   lib_scenario.sh  reporting a check, the slack of the waits, the start and the end of a
#                    scenario (what the EXIT trap stops, in which order), a private session bus
#   lib_waits.sh     waits for an event: a window drawn or moved, a window gone, a D-Bus signal,
#                    a line in a file (scripts/lib/events.sh runs the check at each event)
#   lib_display.sh   Xvfb, trayer, a window manager, weston with Xwayland (scripts/lib/display.sh)
#   lib_netns.sh     the network namespace, connect and disconnect
#   lib_program.sh   the program: its start and end, its main window, the crawl, its tray icon
#   lib_pixels.sh    screenshots and their pixels: the skin's outline, the tip marker, the text
#   lib_menus.sh     the pointer, the popup menu and the program's dialogs
#   lib_logfile.sh   the connection-time log
#   lib_panel.sh, lib_orca.sh (sourced by the scenarios that need them): xfce4-panel, Orca
#
# The skin's geometry (its region, the controls' places, where to click the pointer) is read from
# resources/skin-geometry.sh (scripts/lib/skin.sh), which scripts/generate-form writes.

set -uo pipefail

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SOURCE_ROOT="$(cd "$E2E_DIR/../.." && pwd)"

source "$E2E_SOURCE_ROOT/scripts/lib/events.sh"
source "$E2E_SOURCE_ROOT/scripts/lib/processes.sh"
source "$E2E_SOURCE_ROOT/scripts/lib/display.sh"
source "$E2E_SOURCE_ROOT/scripts/lib/skin.sh"
source "$E2E_DIR/lib_scenario.sh"
source "$E2E_DIR/lib_waits.sh"
source "$E2E_DIR/lib_display.sh"
source "$E2E_DIR/lib_netns.sh"
source "$E2E_DIR/lib_program.sh"
source "$E2E_DIR/lib_pixels.sh"
source "$E2E_DIR/lib_menus.sh"
source "$E2E_DIR/lib_logfile.sh"
