#!/usr/bin/env bash
# The layering check must fail on what it is there to catch: in a small tree of two
# layers, an include, a forward declaration and a qualified name that run up the layers
# each fail it, however the namespace is written, and the same tree without them passes.
# Inside one folder, includes that run in a circle between units fail it, through .cpp
# files or headers alone, and the failure names the includes of the circle.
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
# The layer's own namespace however it is opened, with anonymous and inline ones inside.
expect passes $'namespace panelsmith {\nnamespace setup {\nint size();\n}\n}'
expect passes $'namespace panelsmith::setup {\nnamespace {\nint helper();\n}\ninline namespace v1 {\nint size();\n}\n}'
expect passes $'namespace panelsmith {\ninline namespace setup {\nint size();\n}\n}\nnamespace {\nnamespace window {\n}\n}'
expect passes $'/* namespace panelsmith { namespace window { */\nnamespace panelsmith::setup {\nconst char* text = "window::Form";\n}'
expect fails $'#pragma once\n#include "window/form.h"'
# A forward declaration upwards, however the namespace is written.
expect fails $'#pragma once\nnamespace panelsmith::window {\nclass Form;\n}'
expect fails $'#pragma once\nnamespace panelsmith { namespace window { class Form; } }'
expect fails $'namespace panelsmith\n{\nnamespace\nwindow\n{\nclass Form;\n}\n}'
expect fails $'namespace panelsmith {\ninline namespace window {\nclass Form;\n}\n}'
expect fails $'namespace panelsmith::inline window {\nclass Form;\n}'
expect fails $'namespace panelsmith {\nnamespace {\n}\nnamespace setup {\n}\nnamespace window {\nclass Form;\n}\n}'
# Braces in literals and comments are not the code's: the window namespace is still inside panelsmith.
expect fails $'namespace panelsmith {\nconst char* close = "}";\nconst char brace = \'}\';\n/* } */ // }\nnamespace window { class Form; }\n}'
# A name of the layer above, qualified from its layer or from the top.
expect fails $'#pragma once\nnamespace panelsmith::setup {\nvoid apply(window::Form& form);\n}'
expect fails $'namespace panelsmith::setup {\nvoid apply(panelsmith::window::Form& form);\n}'
expect fails $'namespace panelsmith::setup {\nvoid apply(::panelsmith::window::Form& form);\n}'
expect fails $'using namespace panelsmith::window;'
expect fails $'namespace shown = panelsmith::window;'

# Units of one folder, written as NAME CONTENT pairs into src/setup (emptied first); then
# whether the check passes, and what it said.
units() {
    rm -f "$tree/src/setup/"*
    while [[ $# -gt 0 ]]; do
        printf '%s\n' "$2" >"$tree/src/setup/$1"
        shift 2
    done
    if bash "$check" "$tree" >"$tree/said" 2>&1; then echo passes; else echo fails; fi
}
expect_units() {
    local want=$1 what=$2 got
    shift 2
    got=$(units "$@")
    if [[ $got != "$want" ]]; then
        echo "layering check $got on $what" >&2
        result=1
    fi
}
own=$'#pragma once'
expect_units passes "a .cpp including its own header and a lower one" \
    a.h "$own" a.cpp $'#include "setup/a.h"\n#include "setup/b.h"' b.h "$own" b.cpp $'#include "setup/b.h"'
expect_units fails "two units including each other from their .cpp files" \
    a.h "$own" a.cpp $'#include "setup/a.h"\n#include "setup/b.h"' b.h "$own" b.cpp $'#include "setup/b.h"\n#include "setup/a.h"'
if ! grep -q 'src/setup/a.cpp -> src/setup/b.h; src/setup/b.cpp -> src/setup/a.h' "$tree/said"; then
    echo "layering check does not name the circle: $(cat "$tree/said")" >&2
    result=1
fi
expect_units fails "three units in a circle" \
    a.h "$own" a.cpp $'#include "setup/b.h"' b.h "$own" b.cpp $'#include "setup/c.h"' c.h "$own" c.cpp $'#include "a.h"'
expect_units fails "two headers including each other" a.h $'#pragma once\n#include "setup/b.h"' b.h $'#pragma once\n#include "a.h"'

exit $result
