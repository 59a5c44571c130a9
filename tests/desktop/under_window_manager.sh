#!/usr/bin/env bash
# Runs the Qt tests that need a desktop (DesktopTest.*) on an X display of their own with a
# window manager (openbox, metacity, icewm with its task bar, or xfwm4 as Xfce runs it): an
# Xvfb screen of the size given, at the scale given, as a laptop or a small panel PC at a
# large text size shows the program. The display takes a number no other display has (Xvfb
# picks it), and the display and the window manager go when the run ends, however it ends.
#
# usage: under_window_manager.sh QT-TESTS WIDTHxHEIGHT SCALE [openbox|metacity|icewm|xfwm4]
# (PANELSMITH_SHOTS=FOLDER: the tests save what the screen shows at each check there)
set -euo pipefail
tests=${1:?usage: under_window_manager.sh QT-TESTS WIDTHxHEIGHT SCALE}
screen=${2:?} scale=${3:?} manager=${4:-openbox}
source "$(dirname "$0")/../e2e/lib/harness.sh"
e2e_begin files "$tests"
# xfwm4 keeps its settings in xfconf, and metacity in GSettings, which they reach over a
# session bus of their own.
case $manager in
    openbox) start_manager=(openbox --sm-disable) ;;
    metacity) start_manager=(dbus-run-session metacity --sm-disable --no-composite) ;;
    icewm) start_manager=(icewm) ;;
    xfwm4) start_manager=(dbus-run-session xfwm4 --sm-client-disable --compositor=off) ;;
    *) echo "under_window_manager: no window manager $manager (openbox, metacity, icewm, xfwm4)" >&2; exit 2 ;;
esac
for tool in Xvfb "$manager" xprop dbus-run-session; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

# Waits for CONDITION (a command) to hold; the bound is far beyond a loaded machine's
# worst, and reached only when something is broken.
wait_for() {
    local what=$1 tries
    shift
    for ((tries = 0; tries < 600; tries++)); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what did not come within a minute"
}

"${own_env[@]}" Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for "the X display" grep -q '[0-9]' "$work/display"
display=:$(tr -dc '0-9' <"$work/display")

# In a process group of its own, ended whole with the run: a manager's bus and the
# daemons it starts outlive a manager ended alone. The run waits until every one of them
# has gone before its folder goes: a settings daemon still writing its files there would
# keep the folder from being removed.
"${own_env[@]}" DISPLAY="$display" NO_AT_BRIDGE=1 setsid "${start_manager[@]}" >"$work/$manager.log" 2>&1 &
manager_group=$!
pids+=(-$manager_group)
end_manager() {
    local tries
    ours "$manager_group" || return 0
    kill -- "-$manager_group" 2>/dev/null || true
    # A manager the tests held still and could not let go (killed themselves) takes its
    # end only once it runs again.
    kill -CONT -- "-$manager_group" 2>/dev/null || true
    for ((tries = 0; tries < 600; tries++)); do
        kill -0 -- "-$manager_group" 2>/dev/null || return 0
        sleep 0.1
    done
}
trap 'end_manager; e2e_cleanup' EXIT
wm_ready() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" wm_ready

shots=()
# Each run's shots in a folder of its own, named as the run is, as the runs go side by side.
if [[ -n ${PANELSMITH_SHOTS:-} ]]; then
    shots=(PANELSMITH_SHOTS="$PANELSMITH_SHOTS/$manager.${screen}_at_$scale")
    mkdir -p "${shots[0]#*=}"
fi
# The tests hold the window manager still (SIGSTOP to its group) to be late, as a loaded one is.
"${own_env[@]}" "${x11_env[@]}" "${shots[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    PANELSMITH_WINDOW_MANAGER_GROUP="$manager_group" \
    "$tests" --gtest_filter='DesktopTest.*' >"$work/tests.log" 2>&1 || fail "the desktop tests failed"
grep -q '^\[  PASSED  \] [1-9]' "$work/tests.log" || fail "no desktop test ran"
grep -q 'SKIPPED' "$work/tests.log" && fail "a desktop test skipped on the desktop"
cat "$work/tests.log"
# The window's colours once more under a dark desktop's: Qt's KDE theme reading KDE's
# Breeze Dark scheme from a kdeglobals, as Plasma gives it.
"${own_env[@]}" "${x11_env[@]}" "${shots[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 PANELSMITH_KDEGLOBALS="$(dirname "$0")/breeze-dark.kdeglobals" \
    "$tests" --gtest_filter='DesktopTest.ChoicesAndWithdrawnPages*' >"$work/dark.log" 2>&1 || fail "the desktop tests failed on dark colours"
grep -q '^\[  PASSED  \] 1 ' "$work/dark.log" || fail "the desktop test of the colours did not run on dark colours"
cat "$work/dark.log"
