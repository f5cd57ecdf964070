#!/usr/bin/env bash
# Checks that two builds of mvcalc-cli print the same bytes: every class ranked with and without the
# effect bonus, and reports, on generated files (UTF-8 and Latin-1) and on the shipped and test files.
# Usage: bench/same_output.sh OLD_MVCALC_CLI NEW_MVCALC_CLI [MVCALC_GEN]
set -euo pipefail
old=$1 new=$2
gen=${3:-$(dirname "$new")/mvcalc-gen}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gen" folder 3000 "$work/utf8"
"$gen" folder 3000 "$work/latin1" --latin1 --seed 7
"$gen" slot 50000 "$work/big.txt" --seed 11
# Files read in blocks must read as when read whole: a byte-order mark, a line longer than a block,
# bytes that are not UTF-8 after the first block and at the very end, no line end at the end.
{ printf '\xef\xbb\xbf'; cat "$work/utf8/itemdata/ear.txt"; } >"$work/bom.txt"
{ head -c 1500000 /dev/zero | tr '\0' 'x'; printf '; STR=3; Classes=All; Race=All; \r\n'; cat "$work/big.txt"; } >"$work/long.txt"
{ cat "$work/big.txt"; printf 'Bad \xff; STR=1; Classes=All; Race=All; \r\n'; cat "$work/big.txt"; } >"$work/late.txt"
{ cat "$work/big.txt"; printf 'Cut \xc3'; } >"$work/cut.txt"

files=("$work"/utf8/itemdata/*.txt "$work"/latin1/itemdata/*.txt "$work"/{big,bom,long,late,cut}.txt
       "$source_dir"/data/itemdata/*.txt)
while IFS= read -r -d '' file; do files+=("$file"); done \
    < <(find "$source_dir/tests" -path '*/data/*' -name '*.txt' -type f -print0)

formulas="$work/utf8/formula/standard.for"
classes=(Warrior Monk Paladin Shadowknight Ranger Bard Rogue Cleric Shaman Druid Mage Wizzard Enchanter Necromancer)
runs=0 differ=0
compare() {
    local old_status=0 new_status=0
    "$old" "$@" >"$work/old.out" 2>"$work/old.err" || old_status=$?
    "$new" "$@" >"$work/new.out" 2>"$work/new.err" || new_status=$?
    runs=$((runs + 1))
    if [ $old_status != $new_status ] || ! cmp -s "$work/old.out" "$work/new.out" \
            || ! cmp -s "$work/old.err" "$work/new.err"; then
        differ=$((differ + 1))
        echo "differs: mvcalc-cli $*"
    fi
}

for file in "${files[@]}"; do
    for class in "${classes[@]}"; do
        compare rank --class "$class" --file "$file" --formulas "$formulas"
        compare rank --class "$class" --file "$file" --no-effect --formulas "$formulas"
    done
done
for data in "$work/utf8" "$work/latin1"; do
    for args in "Warrior Human All" "Mage Gnome 3" "Necromancer Erudite 10" "Monk Human 1"; do
        read -r class race count <<<"$args"
        compare report --class "$class" --race "$race" --count "$count" --data "$data"
    done
done
echo "$runs runs, $differ differ"
[ $differ = 0 ]
