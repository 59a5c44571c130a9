#!/usr/bin/env bash
# The layers of the program include one way only. Every #include of ours in src/ and
# tools/ ("..." or <...>, written from src/, from tools/ or relative to the including
# file) is checked against the table below: a folder may include itself and the layers
# its row names, nothing else. A new include that goes against it (and with it any cycle
# between folders) fails here, and so does a file that lies in no layer.
#
# Each layer has its namespace (panelsmith::window, panelsmith::formats::dual, ...), so
# the same table holds for names: a file opens only the namespaces of its own layer and of
# those it may include (a forward declaration downwards), and a name it qualifies with a
# layer's namespace (window::Form, formats::dual::...) must be of one of them too. A
# forward declaration or a function declared for a layer above, which no include shows,
# fails here as an include would.
#
# Inside a folder the includes run one way too: counting a header and its .cpp as one
# unit, no unit includes one that includes it back, directly or through others. A circle
# fails here, named by the includes that make it.
#
# usage: check_includes.sh TOP-OF-THE-SOURCE-TREE
set -euo pipefail

top=${1:?usage: check_includes.sh TOP}
cd "$top"

# layer: the layers it may include besides itself.
declare -A allowed=(
    [platform]=""
    [platform/qt]="platform"
    [setup]=""
    [window]="setup"
    [formats/single11]="setup window"
    [formats/single10]="setup window"
    [formats/dual]="setup window"
    [formats]="setup window formats/single11 formats/single10 formats/dual"
    [link]="setup platform"
    [files]="setup platform"
    [app]="platform setup window formats formats/single11 formats/single10 formats/dual link files"
    [ui]="platform platform/qt setup window formats formats/single11 formats/single10 formats/dual link files app"
    [cli]="platform setup window formats formats/single11 formats/single10 formats/dual link files app"
    [main]="platform platform/qt setup window formats formats/single11 formats/single10 formats/dual link files app ui cli"
    [cardsim]="link setup platform"
)

# The layer a path (relative to src/, or cardsim/...) belongs to.
layer_of() {
    local path=$1
    case $path in
        platform/qt/*) echo platform/qt ;;
        platform/*) echo platform ;;
        formats/single11/*) echo formats/single11 ;;
        formats/single10/*) echo formats/single10 ;;
        formats/dual/*) echo formats/dual ;;
        formats/*) echo formats ;;
        setup/*) echo setup ;;
        window/*) echo window ;;
        link/*) echo link ;;
        files/*) echo files ;;
        app/*) echo app ;;
        ui/*) echo ui ;;
        cli/*) echo cli ;;
        main.cpp) echo main ;;
        cardsim/*) echo cardsim ;;
        *) echo "" ;;
    esac
}

# The file of ours an include names, as a path from the top ("src/..." or "tools/..."),
# or nothing for a header of the system or a library. A quoted include is looked for
# beside the including file first, as the compiler does; both kinds then in src/ and
# tools/, the folders every target of ours has on its include path.
resolve() {
    local file=$1 kind=$2 included=$3 candidate
    local candidates=("src/$included" "tools/$included")
    [[ $kind == '"' ]] && candidates=("$(dirname "$file")/$included" "${candidates[@]}")
    for candidate in "${candidates[@]}"; do
        if [[ -f $candidate ]]; then
            realpath -m --relative-to=. "$candidate"
            return
        fi
    done
}

# The layer of a file given as a path from the top.
layer_of_file() {
    case $1 in
        src/*) layer_of "${1#src/}" ;;
        tools/cardsim/*) echo cardsim ;;
        *) echo "" ;;
    esac
}

# The layer of a namespace below panelsmith ("window", "formats::dual", "platform::qt"...):
# the layer of the folder its path names.
layer_of_namespace() {
    layer_of "${1//:://}/"
}

# Whether layer `from` may name what layer `to` declares.
may_use() {
    local from=$1 to=$2 layer
    [[ $to == "$from" ]] && return 0
    for layer in ${allowed[$from]}; do
        [[ $layer == "$to" ]] && return 0
    done
    return 1
}

# The source without its comments, string and character literals, so that prose naming a
# layer is not taken for code, nor a brace in a literal for one of the code's.
code_of() {
    perl -0777 -pe '
        s{//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|(?<![\w])\x27(?:[^\x27\\\n]|\\.){1,4}\x27}
         { substr($&, 0, 1) eq "/" ? " " : substr($&, 0, 1) x 2 }gse' "$1"
}

# The namespaces below panelsmith a source opens, one a line ("window", "formats::dual"),
# however the opening is written: `namespace panelsmith::window {`, nested
# (`namespace panelsmith { namespace window {`), over several lines, or with inline
# namespaces among them; an anonymous namespace adds nothing to the one around it.
# Reads the source as code_of gives it.
opened_namespaces() {
    perl -0777 -ne '
        my @t = /::|[{};=]|[A-Za-z_]\w*/g;
        my @open = ("");  # the namespace in force inside each open brace
        for (my $i = 0; $i < @t; ++$i) {
            if ($t[$i] eq "namespace") {
                my ($j, @names) = ($i + 1);
                while ($j < @t) {
                    ++$j, next if $t[$j] eq "inline";
                    last unless $t[$j] =~ /^[A-Za-z_]/;
                    push @names, $t[$j++];
                    last unless $j < @t && $t[$j] eq "::";
                    ++$j;
                }
                if ($j < @t && $t[$j] eq "{") {  # not a using-directive or an alias
                    my $path = join "::", grep { length } $open[-1], @names;
                    push @open, $path;
                    print "$1\n" if $path =~ /^panelsmith::(.+)/;
                    $i = $j;
                }
                next;
            }
            push @open, $open[-1] if $t[$i] eq "{";
            pop @open if $t[$i] eq "}" && @open > 1;
        }'
}

layer_namespaces='platform|setup|window|formats|link|files|app|ui|cli|cardsim'


# The includes between two units of one folder, one a line: including file, included file.
inside=$(mktemp)
trap 'rm -f "$inside"' EXIT

failures=0
while IFS= read -r -d '' file; do
    from=$(layer_of_file "$file")
    [[ -n $from ]] || { echo "layering: $file lies in no layer" >&2; failures=$((failures + 1)); continue; }
    while IFS=$'\t' read -r kind included; do
        target=$(resolve "$file" "$kind" "$included")
        [[ -n $target ]] || continue  # not one of ours (a Qt or system header)
        [[ $(dirname "$target") == "$(dirname "$file")" && ${target%.*} != "${file%.*}" ]] &&
            printf '%s\t%s\n' "$file" "$target" >>"$inside"
        to=$(layer_of_file "$target")
        if [[ -z $to ]]; then
            echo "layering: $file includes \"$included\", which lies in no layer ($target)" >&2
            failures=$((failures + 1))
            continue
        fi
        if ! may_use "$from" "$to"; then
            echo "layering: $file ($from) includes \"$included\" ($to)" >&2
            failures=$((failures + 1))
        fi
    done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/"\t\1/p' \
                    -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/<\t\1/p' "$file")
    [[ $from == main ]] && continue  # main.cpp composes every layer and opens no namespace
    # The namespaces it opens: its own layer's, or one below for a forward declaration.
    while read -r opened; do
        to=$(layer_of_namespace "$opened")
        if ! may_use "$from" "$to"; then
            echo "layering: $file ($from) declares in namespace panelsmith::$opened ($to)" >&2
            failures=$((failures + 1))
        fi
    done < <(code_of "$file" | opened_namespaces | sort -u)
    # The names it qualifies with a layer's namespace, written from there (window::Form) or
    # from the top (panelsmith::window::Form, a using-directive, a namespace alias).
    while read -r named; do
        to=$(layer_of_namespace "$named")
        if ! may_use "$from" "$to"; then
            echo "layering: $file ($from) names $named:: ($to)" >&2
            failures=$((failures + 1))
        fi
    done < <(code_of "$file" | grep -oE "(^|[^a-zA-Z0-9_:.>])($layer_namespaces)(::[a-z0-9_]+)*::|panelsmith::($layer_namespaces)(::[a-z0-9_]+)*" \
                 | sed -E 's/^[^a-z]*//; s/^panelsmith:://; s/::$//' | sort -u)
done < <(find src tools \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 | sort -z)

# The circles of includes between the units of a folder that a walk through its includes
# meets (each include that closes one, once), named by the includes that make each:
# "a.cpp -> b.h; b.cpp -> a.h".
while IFS= read -r circle; do
    echo "layering: includes run in a circle: $circle" >&2
    failures=$((failures + 1))
done < <(perl -e '
    my (%next, %by);  # unit -> units it includes; "unit unit" -> the include that does it
    while (<STDIN>) {
        chomp;
        my ($file, $target) = split /\t/;
        my ($from, $to) = map { s/\.[^.\/]*$//r } $file, $target;
        $by{"$from $to"} //= "$file -> $target";
        push @{$next{$from}}, $to unless grep { $_ eq $to } @{$next{$from} // []};
    }
    my (%state, @path);  # 1 on the path, 2 done
    my $visit;
    $visit = sub {
        my $unit = shift;
        $state{$unit} = 1;
        push @path, $unit;
        for my $to (sort @{$next{$unit} // []}) {
            if (($state{$to} // 0) == 1) {
                my @ring = (@path[(grep { $path[$_] eq $to } 0 .. $#path)[0] .. $#path], $to);
                print join("; ", map { $by{"$ring[$_] $ring[$_ + 1]"} } 0 .. $#ring - 1), "\n";
            } elsif (!$state{$to}) {
                $visit->($to);
            }
        }
        pop @path;
        $state{$unit} = 2;
    };
    $visit->($_) for grep { !$state{$_} } sort keys %next;
' <"$inside")

if [[ $failures -gt 0 ]]; then
    echo "layering: $failures include(s), name(s) or circle(s) against the layers" >&2
    exit 1
fi
echo "layering: every include and every name goes down the layers, and no folder includes in a circle"
