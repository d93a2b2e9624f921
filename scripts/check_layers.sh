#!/usr/bin/env bash
# Fails (exit 1) when an #include crosses a layer the linker keeps apart,
# naming file:line and the rule broken. Run by scripts/test.sh before the
# build, so CI stops on a forbidden include.
#
# Rules:
#   - the stand-in server (sim/) includes nothing of broker/, flowsheet/,
#     encounter/ or app/;
#   - common/ includes nothing of broker/, flowsheet/ or encounter/;
#   - encounter/ includes nothing of flowsheet/;
#   - broker/ includes nothing of flowsheet/ or encounter/;
#   - nothing outside tests/ and fuzz/ includes sim/ (sim/ itself aside);
#   - a logic file (and every file of sim/) includes no widget file of any
#     folder, no generated form (ui_*.h) and no Qt header outside QtCore by
#     its module path (<QtWidgets/...>).
#
# Logic and widget files, as the CMakeLists split them: common/* and broker/*
# are logic, common/widgets/* and broker/windows/* widgets; in the flat
# folders flowsheet/ and encounter/ a file m*.h/.cpp or r*.h/.cpp (a capital
# letter after the prefix) is logic unless a form of the same name (.ui)
# makes it a frame, everything else is widgets; app/ is widgets.
#
#   scripts/check_layers.sh [source-root]
set -uo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root" || exit 2

# logic | widget | other, for a path relative to the root.
kind_of() {
    local path="$1" dir base stem
    case "$path" in
    common/widgets/* | broker/windows/* | app/*) echo widget; return ;;
    common/*/* | broker/*/*) echo other; return ;;
    common/* | broker/* | sim/*) echo logic; return ;;
    flowsheet/* | encounter/*)
        dir="${path%/*}"
        base="${path##*/}"
        stem="${base%%.*}"
        if [[ "$base" =~ ^[mr][A-Z][A-Za-z0-9_]*\.(h|cpp)$ ]] && [ ! -e "$dir/$stem.ui" ]; then
            echo logic
        else
            echo widget
        fi
        return ;;
    */ui_*.h | ui_*.h) echo widget; return ;;
    esac
    echo other
}

# The included file as a path from the root: as written when it exists there
# (the project's include root), else beside the including file.
resolve() {
    local from="$1" inc="$2"
    if [ -e "$inc" ]; then
        echo "$inc"
    elif [ -e "${from%/*}/$inc" ]; then
        local joined="${from%/*}/$inc"
        # Normalise "a/b/../c".
        while [[ "$joined" == *"/../"* ]]; do
            joined="$(sed -E 's#[^/]+/\.\./##' <<<"$joined")"
        done
        echo "$joined"
    else
        echo "$inc"
    fi
}

failures=0
fail() {
    echo "$1:$2: $3" >&2
    failures=$((failures + 1))
}

check_include() {
    local file="$1" line="$2" inc="$3" target top_from top_to kind_from
    target="$(resolve "$file" "$inc")"
    top_from="${file%%/*}"
    top_to="${target%%/*}"
    [ "$top_to" = "$target" ] && top_to=""

    case "$top_from" in
    sim)
        case "$top_to" in broker | flowsheet | encounter | app)
            fail "$file" "$line" "the stand-in server includes $top_to/ ($inc)" ;;
        esac ;;
    common)
        case "$top_to" in broker | flowsheet | encounter)
            fail "$file" "$line" "common/ includes $top_to/ ($inc)" ;;
        esac ;;
    encounter)
        [ "$top_to" = flowsheet ] && fail "$file" "$line" "encounter/ includes flowsheet/ ($inc)" ;;
    broker)
        case "$top_to" in flowsheet | encounter)
            fail "$file" "$line" "broker/ includes $top_to/ ($inc)" ;;
        esac ;;
    esac
    if [ "$top_to" = sim ]; then
        case "$top_from" in sim | tests | fuzz) ;;
        *) fail "$file" "$line" "only tests/ and fuzz/ may include sim/ ($inc)" ;;
        esac
    fi

    kind_from="$(kind_of "$file")"
    if [ "$kind_from" = logic ]; then
        if [[ "${inc##*/}" == ui_*.h ]] || [ "$(kind_of "$target")" = widget ]; then
            fail "$file" "$line" "logic file includes widget file $target"
        fi
    fi
}

mapfile -t files < <(find app broker common encounter flowsheet sim bench fuzz tests \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.ui' \) 2>/dev/null | sort)

for file in "${files[@]}"; do
    # Quoted includes of sources, and the headers a form names for its
    # custom widgets.
    while IFS=: read -r line text; do
        if [[ "$text" =~ include[[:space:]]*\"([^\"]+)\" ]] || [[ "$text" =~ \<header\>([^\<]+)\</header\> ]]; then
            check_include "$file" "$line" "${BASH_REMATCH[1]}"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"|<header>[^<]*/' "$file")

    if [ "$(kind_of "$file")" = logic ]; then
        while IFS=: read -r line text; do
            fail "$file" "$line" "logic file includes a Qt module outside QtCore: $(sed -E 's/^[[:space:]]*//' <<<"$text")"
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Qt(Gui|Widgets|Charts|PrintSupport|Network|Test|OpenGL|Svg)(/|>)' "$file")
    fi
done

if ((failures)); then
    echo "check_layers: $failures forbidden include(s)" >&2
    exit 1
fi
echo "check_layers: ${#files[@]} files, no forbidden include"
