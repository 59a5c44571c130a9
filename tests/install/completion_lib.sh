# The bash completion as bash runs it on a TAB, without a terminal: sourced with
# bash-completion's helpers into this shell, in a folder and device root of the test's
# own. Sourced by the scripts beside it.

# completion_begin COMPLETION-FILE: sets `work` (removed on exit), cd's to a fresh
# folder in it and loads the completion with its devices looked for in $work/dev.
completion_begin() {
    local file
    file=$(realpath "${1:?completion file}")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/dev" "$work/here"
    cd "$work/here"
    local helpers
    helpers=$(pkg-config --variable=completionsdir bash-completion 2>/dev/null)/../bash_completion
    [[ -f $helpers ]] || helpers=/usr/share/bash-completion/bash_completion
    [[ -f $helpers ]] || { echo "completion: bash-completion is not installed" >&2; exit 1; }
    # bash-completion is written for an interactive shell, not for set -eu.
    local -
    set +eu +o pipefail
    # shellcheck source=/dev/null
    source "$helpers"
    # shellcheck source=/dev/null
    source "$file"
    _qrl_panelsmith_dev=$work/dev
}

# complete_line WORD...: what a TAB after the words offers, one a line; the last word is
# the one being completed ("" for a new one). "--port=X" is split at "=" as bash does.
complete_line() {
    local -
    set +eu +o pipefail
    local words=() word
    for word in "$@"; do
        if [[ $word == *=* ]]; then
            words+=("${word%%=*}" "=")
            [[ -n ${word#*=} || $word == "${@: -1}" ]] && words+=("${word#*=}")
        else
            words+=("$word")
        fi
    done
    COMP_WORDS=(qrl-panelsmith "${words[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="qrl-panelsmith $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _qrl_panelsmith qrl-panelsmith "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
}
