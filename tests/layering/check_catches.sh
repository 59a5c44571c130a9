#!/usr/bin/env bash
# The layering check must fail on what it is there to catch: in a small tree of two
# layers, an include, a forward declaration and a qualified name that run up the layers
# each fail it, and the same tree without them passes.
#
# usage: check_catches.sh PATH-TO-check_includes.sh
set -euo pipefail

check=${1:?usage: check_catches.sh CHECK}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/setup" "$tree/src/window" "$tree/tools"
printf '#pragma once\nnamespace panelsmith::window {\nstruct Form {};\n}\n' >"$tree/src/window/form.h"

planted() {  # the setup file, then whether the check passes
    printf '%s\n' "$1" >"$tree/src/setup/image.h"
    if bash "$check" "$tree" >/dev/null 2>&1; then echo passes; else echo fails; fi
}

result=0
expect() {
    local got
    got=$(planted "$2")
    if [[ $got != "$1" ]]; then
        echo "layering check $got on: $2" >&2
        result=1
    fi
}
expect passes $'#pragma once\n// a window::Form is named in prose only\nnamespace panelsmith::setup {\nint size();\n}'
expect fails $'#pragma once\n#include "window/form.h"'
expect fails $'#pragma once\nnamespace panelsmith::window {\nclass Form;\n}'
expect fails $'#pragma once\nnamespace panelsmith::setup {\nvoid apply(window::Form& form);\n}'
exit $result
