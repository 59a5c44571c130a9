#!/usr/bin/env bash
# The look at a path where the system shows itself as in a package builder's root: /proc
# is the machine's, with every process that has /dev/null open (a shell, a daemon), and
# /sys is not there (schroot mounts no sysfs; an empty tmpfs stands for it here). A path
# that is no serial device must still be said to be none, never a device in use: the
# tests that look at /dev/null run in a mount namespace of their own, beside a process
# that holds /dev/null.
#
# usage: in_build_root.sh PATH-OF-panelsmith_tests PATH-OF-panelsmith_qt_tests
set -euo pipefail
tests=${1:?usage: in_build_root.sh PANELSMITH_TESTS PANELSMITH_QT_TESTS}
qt_tests=${2:?usage: in_build_root.sh PANELSMITH_TESTS PANELSMITH_QT_TESTS}

unshare=(unshare --mount)
[[ $(id -u) -eq 0 ]] || unshare=(unshare --user --map-root-user --mount)
if ! "${unshare[@]}" true 2>/dev/null; then
    echo "in_build_root: skipped: no mount namespace of the test's own can be made here"
    exit 77
fi

# Another process of this user holding /dev/null, whose descriptors the look can read.
sleep 300 </dev/null &
holder=$!
trap 'kill "$holder" 2>/dev/null || true' EXIT

status=0
QT_QPA_PLATFORM=offscreen "${unshare[@]}" bash -c '
    mount -t tmpfs no-sysfs /sys || exit 99
    [[ ! -e /sys/dev/char ]] || exit 99
    "$1" --gtest_filter=PortDiagnosisTest.PathsThatAreNoSerialDeviceSayWhich &&
        "$2" --gtest_filter=TermiosSerialPortTest.ClosedAndMissingPortsFailQuietly' \
    in-build-root "$tests" "$qt_tests" || status=$?
if ((status == 99)); then
    echo "in_build_root: skipped: /sys could not be hidden in the namespace"
    exit 77
fi
exit "$status"
