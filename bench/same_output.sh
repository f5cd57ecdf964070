#!/usr/bin/env bash
# Checks that two builds of mvcalc-cli print the same bytes: every class ranked with and without the
# effect bonus, the check, explanations (text and JSON), reports and the worn-set commands, on generated
# files (UTF-8, Latin-1, UTF-16, UTF-32, damaged, mixed line ends, some of 60 MB) and on the shipped and
# test files.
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
# Text that Latin-1 holds is kept one byte a character, other text in UTF-16: accented letters in
# UTF-8, and a character beyond Latin-1 only after the first blocks.
iconv -f LATIN1 -t UTF-8 "$work/latin1/itemdata/ear.txt" >"$work/accents.txt"
{ cat "$work/big.txt"; printf 'Euro \xe2\x82\xac; STR=1; Classes=All; Race=All; \r\n'; cat "$work/accents.txt"; } \
    >"$work/beyond.txt"
# The other encodings, with their marks, and files that their marks promise more of than they hold.
ear=$work/utf8/itemdata/ear.txt
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$ear"; } >"$work/utf16le.txt"
{ printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$ear"; } >"$work/utf16be.txt"
{ printf '\xff\xfe\0\0'; iconv -f UTF-8 -t UTF-32LE "$ear"; } >"$work/utf32le.txt"
{ printf '\0\0\xfe\xff'; iconv -f UTF-8 -t UTF-32BE "$ear"; } >"$work/utf32be.txt"
{ cat "$work/utf16le.txt"; printf 'x'; } >"$work/utf16-odd.txt"
{ cat "$work/utf16le.txt"; printf '\x00\xd8;\0\r\0\n\0'; cat "$work/utf16le.txt"; } >"$work/utf16-lone.txt"
{ cat "$work/utf32le.txt"; printf '\0\0\x11\0'; } >"$work/utf32-beyond.txt"
# Every kind of line end, also a CR LF cut between two blocks of the reader.
awk 'BEGIN { ORS = "" } { sub(/\r$/, ""); print $0 (NR % 3 == 0 ? "\n" : NR % 3 == 1 ? "\r" : "\r\n") }' \
    "$work/big.txt" >"$work/mixed.txt"
{ head -c $(((1 << 20) - 1)) /dev/zero | tr '\0' 'x'; printf '; STR=3; Classes=All; Race=All; \r\n'; cat "$ear"; } \
    >"$work/crlf-cut.txt"
# Files of some 60 MB: many records, and one line.
"$gen" slot 520000 "$work/large.txt" --seed 13
{ head -c 60000000 /dev/zero | tr '\0' 'y'; printf '; STR=2; Classes=All; Race=All; \r\n'; } >"$work/one-line.txt"

files=("$work"/utf8/itemdata/*.txt "$work"/latin1/itemdata/*.txt "$work"/{big,bom,long,late,cut,accents,beyond}.txt
       "$work"/{utf16le,utf16be,utf32le,utf32be,utf16-odd,utf16-lone,utf32-beyond,mixed,crlf-cut}.txt
       "$source_dir"/data/itemdata/*.txt)
large=("$work"/{large,one-line}.txt)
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
    compare check --file "$file"
    for line in 1 2 7 500; do
        compare explain --class Mage --file "$file" --line "$line" --formulas "$formulas"
        compare explain --class Warrior --file "$file" --line "$line" --no-effect --json --formulas "$formulas"
    done
done
for file in "${large[@]}"; do
    for class in Warrior Mage; do
        compare rank --class "$class" --file "$file" --formulas "$formulas"
        compare rank --class "$class" --file "$file" --no-effect --formulas "$formulas"
    done
    compare check --file "$file"
    compare explain --class Warrior --file "$file" --line 1 --json --formulas "$formulas"
done
# By item name: every line of that name, in the file's order.
item=$(head -1 "$ear" | cut -d';' -f1)
for file in "$ear" "$work/utf16le.txt" "$work/mixed.txt"; do
    compare explain --class Cleric --file "$file" --item "$item" --formulas "$formulas"
    compare explain --class Cleric --file "$file" --item "$item" --json --formulas "$formulas"
done
for data in "$work/utf8" "$work/latin1"; do
    compare check --data "$data"
    for args in "Warrior Human All" "Mage Gnome 3" "Necromancer Erudite 10" "Monk Human 1"; do
        read -r class race count <<<"$args"
        compare report --class "$class" --race "$race" --count "$count" --data "$data"
    done
done
# The worn set: each build changes a copy of its own, by the same commands; their outputs name the
# folder, which is shown as DATA.
cp -r "$work/utf8" "$work/worn-old"
cp -r "$work/utf8" "$work/worn-new"
compare_worn() {
    local old_status=0 new_status=0
    "$old" "$@" --data "$work/worn-old" >"$work/old.out" 2>"$work/old.err" || old_status=$?
    "$new" "$@" --data "$work/worn-new" >"$work/new.out" 2>"$work/new.err" || new_status=$?
    sed -i "s|$work/worn-old|DATA|g" "$work/old.out" "$work/old.err"
    sed -i "s|$work/worn-new|DATA|g" "$work/new.out" "$work/new.err"
    runs=$((runs + 1))
    if [ $old_status != $new_status ] || ! cmp -s "$work/old.out" "$work/new.out" \
            || ! cmp -s "$work/old.err" "$work/new.err"; then
        differ=$((differ + 1))
        echo "differs: mvcalc-cli $*"
    fi
}
name_of() { sed -n "${2}p" "$work/utf8/itemdata/$1.txt" | cut -d';' -f1; }
for class in Warrior Mage Cleric; do
    compare_worn wear --class "$class" --slot Ear --item "$(name_of ear 1)"
    compare_worn wear --class "$class" --slot Ear --item "$(name_of ear 2)"
    compare_worn wear --class "$class" --slot Ring --item "$(name_of ring 3)"
    compare_worn wear --class "$class" --slot Neck --item "$(name_of neck 4)"
    compare_worn wear --class "$class" --slot Neck --item "$(name_of neck 5)" --replace "$(name_of neck 4)"
    compare_worn wear --class "$class" --slot Head --item "no such item"
    compare_worn take-off --class "$class" --slot Ear --item "$(name_of ear 2)"
    for json in "" --json; do
        compare_worn worn --class "$class" $json
        compare_worn upgrades --class "$class" --race Human --count 3 $json
        compare_worn upgrades --class "$class" --slot Ear --no-effect $json
        compare_worn compare --class "$class" --slot Ear --item "$(name_of ear 1)" --item "$(name_of ear 6)" $json
    done
done
if ! diff -r "$work/worn-old/worn" "$work/worn-new/worn" >/dev/null; then
    differ=$((differ + 1))
    echo "differs: the worn sets written"
fi

echo "$runs runs, $differ differ"
[ $differ = 0 ]
