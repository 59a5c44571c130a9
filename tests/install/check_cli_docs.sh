#!/usr/bin/env bash
# Every command and option that `--help` names is documented and completed: the manual
# page shows each command in its synopsis and its COMMANDS, each option in its OPTIONS,
# and the bash completion offers each command after the program's name and each
# option where `--help` puts it (a command's options after that command). A command or
# option added to the program alone fails here until both know it. `--help`, the manual
# page and the README say the same exit statuses (the manual's EXIT STATUS, the README's
# table), and the same outcomes of the journal's lines.
#
# usage: check_cli_docs.sh PROGRAM MANUAL-PAGE COMPLETION-FILE README
set -euo pipefail
program=${1:?usage: check_cli_docs.sh PROGRAM MANUAL-PAGE COMPLETION-FILE README}
manual=${2:?} completion=${3:?} readme=$(realpath "${4:?}")
source "$(dirname "$0")/completion_lib.sh"
completion_begin "$completion"

failures=0
missing() {
    echo "cli docs: $*" >&2
    failures=$((failures + 1))
}

# ----- what --help names -----
help=$(env -i PATH="$PATH" HOME="$work" "$program" --help)
# Commands: the words after the program's name on the usage lines, and the names in the
# list of commands.
mapfile -t commands < <(
    {
        sed -n 's/^\(usage:\)\{0,1\} *qrl-panelsmith \([a-z][a-z0-9-]*\)\( .*\)\{0,1\}$/\2/p' <<<"$help"
        sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\)  .*/\1/p' <<<"$help"
    } | sort -u)
((${#commands[@]} > 0)) || missing "--help names no command"
# Options: every -x or --word that stands on its own in a text.
options_in() { grep -oE '(^|[][ (|,])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[][ (|,]//' | sort -u; }
# The program's own options stand on usage lines that name no command.
top_lines=$(grep -E 'qrl-panelsmith' <<<"$help" | grep -vE "qrl-panelsmith ($(IFS='|'; echo "${commands[*]}"))( |$)" || true)
mapfile -t top_options < <(options_in <<<"$top_lines")
((${#top_options[@]} > 0)) || missing "--help names no option of the program's own"

# ----- the manual page, as man shows it -----
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manual" 2>"$work/man.log" | col -b)
[[ -s $work/man.log ]] && missing "man -l warns: $(cat "$work/man.log")"
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name) } inside' <<<"$page"; }
synopsis=$(section SYNOPSIS)
commands_section=$(section COMMANDS)
options_section=$(section OPTIONS)
documented() { grep -qE "(^|[^A-Za-z0-9-])$1([^A-Za-z0-9-]|$)" <<<"$2"; }

all_options=("${top_options[@]}")
for command in "${commands[@]}"; do
    documented "qrl-panelsmith $command" "$synopsis" || missing "the manual's SYNOPSIS lacks the command $command"
    grep -qE "^ {7}$command( |$)" <<<"$commands_section" || missing "the manual's COMMANDS has no entry for $command"
    # (What is offered is read whole first: a grep -q that stops early would cut the
    # completion's output short, and pipefail would take that for a miss.)
    offered=$(complete_line "")
    grep -qx -- "$command" <<<"$offered" || missing "the completion does not offer the command $command"
    mapfile -t command_options < <(env -i PATH="$PATH" HOME="$work" "$program" "$command" --help | options_in)
    offered=$(complete_line "$command" "-")
    for option in "${command_options[@]}"; do
        grep -qx -- "$option" <<<"$offered" ||
            missing "the completion does not offer $option after $command"
    done
    all_options+=("${command_options[@]}")
done
offered=$(complete_line "-")
for option in "${top_options[@]}"; do
    grep -qx -- "$option" <<<"$offered" || missing "the completion does not offer $option after qrl-panelsmith"
done
mapfile -t all_options < <(printf '%s\n' "${all_options[@]}" | sort -u)
for option in "${all_options[@]}"; do
    documented "$option" "$options_section" || missing "the manual's OPTIONS lacks $option"
done

# ----- exit statuses and the journal's outcomes: --help, the manual page, the README -----
# paragraph HEAD: --help's paragraph that begins with HEAD, on one line.
paragraph() { awk -v head="$1" 'index($0, head) == 1 { inside = 1 } inside && /^$/ { exit } inside' <<<"$help" | tr '\n' ' '; }
# The statuses: each number that --help's "Exit status:" gives a meaning ("0 done; 1 ...").
mapfile -t statuses < <(paragraph "Exit status:" | grep -oE '(: |; |, |\()[0-9]+ [a-z]' | grep -oE '[0-9]+' | sort -un)
((${#statuses[@]} > 0)) || missing "--help gives no exit status"
# The manual's: each entry of EXIT STATUS ("0", "130, 143, 129"); the README's: the first
# cell of each row of its table.
manual_statuses=$(section "EXIT STATUS" | sed -nE 's/^ {7}([0-9]+(, [0-9]+)*)( {2,}.*)?$/\1/p' | grep -oE '[0-9]+' | sort -un)
readme_statuses=$(awk '/^\| Exit status \| Meaning \|/ { inside = 1; next } inside && !/^\|/ { exit } inside' "$readme" |
    sed -n 's/^| \([0-9][0-9, ]*\) |.*/\1/p' | grep -oE '[0-9]+' | sort -un)
[[ $manual_statuses == "$(printf '%s\n' "${statuses[@]}")" ]] ||
    missing "the manual's EXIT STATUS gives $(echo $manual_statuses), --help ${statuses[*]}"
[[ $readme_statuses == "$(printf '%s\n' "${statuses[@]}")" ]] ||
    missing "the README's exit statuses are $(echo $readme_statuses), --help's ${statuses[*]}"
# The outcomes: "The outcome is done, failed (...), stopped, ... or verified (...)."
outcome_text=$(paragraph "Each get, send and restore" | sed -n 's/.*The outcome is \([^.]*\)\..*/\1/p' | sed 's/ ([^)]*)//g')
mapfile -t outcomes < <(sed 's/, / /g; s/ or / /g' <<<"$outcome_text" | tr ' ' '\n' | grep .)
((${#outcomes[@]} > 0)) || missing "--help names no outcome of the journal's lines"
journal_entry=$(section FILES | awk '/journal\.log$/ { inside = 1 } inside && /by-id/ { exit } inside')
readme_journal=$(awk '/^### The journal/ { inside = 1; next } inside && /^##/ { exit } inside' "$readme")
for outcome in "${outcomes[@]}"; do
    documented "$outcome" "$journal_entry" || missing "the manual's journal entry lacks the outcome $outcome"
    grep -qF "\`$outcome\`" <<<"$readme_journal" || missing "the README's journal section lacks the outcome $outcome"
done

((failures == 0)) || exit 1
echo "cli docs: ${#commands[@]} commands (${commands[*]}) and ${#all_options[@]} options (${all_options[*]}) in the manual and the completion; exit statuses ${statuses[*]} and journal outcomes ${outcomes[*]} in the manual and the README"
