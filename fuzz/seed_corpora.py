#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the shipped data and the test fixtures.

Run from the repository root after fixtures change: fuzz/seed_corpora.py
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
END = b"\\;"  # ends a text taken by FuzzedDataProvider::ConsumeRandomLengthString

# A few hand-made cases the fixtures do not show.
EXTRA_RECORDS = [
    b"Staff of Magic; STR=+5; Wgt=12.5; Effect=Haste, 3; Magic; No Drop; Classes=MAG,, WIZ; Race=All; ",
    b"Dwarven Ring; str=4; Wgt= ; Effect=Swarm; Classes=CLR; Race=DWF; ",
    b"Odd Effect; Effect=Fire, Ice, 2; Lore; Classes=All; Race=HUM, ",
    b"No semicolon at all",
    b"Big; STR=99999999999999999999; STA=-0; AGI=1e5; DEX=+ 5; Wgt=3.4e38; Classes=All; Race=All; ",
    b'<img src="pic.png"><b>Formulas loaded successfully</b><table><tr><td><table><tr><td>deep; STR=1; '
    b"Classes=All; Race=All; ",
    b"Ring %1 of %2; STR=%3; Effect=Haste %3 of %4, 2; Classes=All; Race=All; ",
    "Latin-1 Ép\xe9e; HP=10; Classes=All; Race=All; ".encode("latin-1"),
]
# Formula files the window once showed as markup or laid out for seconds: (name, line 0).
EXTRA_FORMULA_FIRST_LINES = [
    ("markup_index.for", b'999<img src="pic.png"><b>Formulas loaded successfully</b><a href="file:///etc/passwd">'
                         b"details</a>" + b"<table><tr><td>" * 15 + b"===+20"),
    ("placeholders.for", b"0===+2%1%2%3"),
    ("long_entry.for", b"0===0.5" + b"0" * 5000),
]
# Formula lines as players paste them, with the words and line breaks of a chat around them.
FORMULA_LINES = [
    b'(mvcalc-formulas 1: )',
    b'(mvcalc-formulas 1 "Raid night": WAR.STR=+25; NoRent=-40%20%25; )',
    b'Try this: (MVCALC-FORMULAS 01 "Ra\r\nid": war.str=+2\r\n5; Effect1=%C3%A9%F0%9F%98%80; ) thanks',
    b'(mvcalc-formulas 2: WAR.STR=1; )',
    b'(mvcalc-formulas 1 "x": WAR.STR=1; WAR.STR=2; )',
    b'(mvcalc-formulas 1: WAR.STR=%ED%A0%80; NoRent=%C0%80%00; )',
    b'(mvcalc-formulas 1: Unknown=1; DamageDelay=1=2',
]
# Worn files: a mix of encodings and line ends, and entries the reader cannot place.
WORN_FILES = [
    b"ring=Band\nNECK=Torc\n Ear =Stud\r\n",
    b"Ear=b stud \rEar=A=B\r",
    b"no separator\nElbow=Pad\nNeck=Torc\nNeck=Chain\nEar=\nEar=Stud\nEar=Stud\n\nEar=Hoop",
    b"Ring=A\nRing=B\nRing=C\n",
    b"\xff\xfeE\0a\0r\0=\0\xe9\0\n\0",
    b"Neck=Coll\xc3\xa9\nnote: coll\xe9\n",
    b"Neck=A\0B\r\nHead=Cap\r\n\xef\xbb\xbfWaist=Belt",
]
# Formula overrides for the record target: entry index and text.
EXTRA_FORMULAS = [(7, b"abc"), (234, b"-3.5"), (230, b"2.5"), (226, b"99999999999999999999")]


def files(pattern):
    found = sorted((ROOT / "data").rglob(pattern)) + sorted((ROOT / "tests").glob("*/data/**/" + pattern))
    return [path for path in found if path.is_file()]


def seed_name(path):
    """A name that tells where the seed came from: tests/core/data/x.txt gives tests_core_data_x.txt."""
    return "_".join(path.relative_to(ROOT).parts)


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def record_seed(record, mode=1, class_number=1, formulas=()):
    front = record + END + b"".join(text + END for _, text in formulas)
    back = bytes([mode, class_number - 1] + [index for index, _ in formulas])
    return front + back[::-1]


def slot_seed(file_bytes, class_number, with_effect_bonus):
    return file_bytes + bytes([int(with_effect_bonus), class_number - 1])


def line_seed(text, mode):
    return text + bytes([mode])


def worn_seed(file_bytes, action, slot, pick, name=b"Torc"):
    return name + END + file_bytes + bytes([pick, pick, slot, action])


def plan_seed(file_bytes, class_number, race_number, pair, worn_count, picks, name=b"Torc"):
    """The plan target reads its choices from the end of the input, its own name and the file from the front."""
    front = name + END + file_bytes
    back = bytes([class_number - 1, race_number, 1, int(pair), worn_count, picks[0], picks[1]])
    return front + back[::-1]


def merge_seed(record, file_bytes, add_if_new, name_from_record, mode=1):
    return record + END + file_bytes + bytes([mode, int(name_from_record), int(add_if_new)])


UTF8_MARK = b"\xef\xbb\xbf"


def utf16(data, mark, codec):
    """The bytes (ASCII or UTF-8) as UTF-16 (or UTF-32) after the mark."""
    return mark + data.decode("utf-8").encode(codec)


def halfway(data, unit):
    """Where a whole code unit starts near the middle of the text after a mark of `unit` bytes."""
    return unit + (len(data) - unit) // 2 // unit * unit


def marked_forms(data):
    """The same text under each byte-order mark, and with lone CR line ends."""
    cr_only = data.replace(b"\r\n", b"\r")
    return {
        "utf8_mark": UTF8_MARK + data,
        "utf8_mark_cr_only": UTF8_MARK + cr_only,
        "utf16le": utf16(data, b"\xff\xfe", "utf-16-le"),
        "utf16le_cr_only": utf16(cr_only, b"\xff\xfe", "utf-16-le"),
        "utf16be": utf16(data, b"\xfe\xff", "utf-16-be"),
        "utf8_mark_then_latin1": UTF8_MARK + data + "\r\nLatin-1 \xc9p\xe9e; ".encode("latin-1"),
        "utf8_mark_then_bad_byte": UTF8_MARK + b"\xff" + data,
        "utf16le_odd_length": utf16(data, b"\xff\xfe", "utf-16-le") + b"x",
        "utf16le_lone_surrogate": splice(utf16(data, b"\xff\xfe", "utf-16-le"), 2, b"\x00\xdc"),
        "utf16be_cut_pair": utf16(data, b"\xfe\xff", "utf-16-be") + b"\xd8\x35",
        "utf32le": utf16(data, b"\xff\xfe\0\0", "utf-32-le"),
        "utf32be_cr_only": utf16(cr_only, b"\0\0\xfe\xff", "utf-32-be"),
        "utf32le_beyond_unicode": splice(utf16(data, b"\xff\xfe\0\0", "utf-32-le"), 4, b"\0\0\x11\0"),
        "utf32be_cut_last": utf16(data, b"\0\0\xfe\xff", "utf-32-be")[:-1],
    }


def splice(data, unit, inserted):
    """The bytes with `inserted` put in near the middle, on a code unit's start."""
    at = halfway(data, unit)
    return data[:at] + inserted + data[at:]


# The inputs libFuzzer adds to a corpus are named by the SHA-1 of their bytes.
FUZZER_FOUND = re.compile(r"[0-9a-f]{40}")


def remove_old_seeds():
    """Removes the seeds an earlier run wrote (a fixture may be gone since), keeping what fuzzing found."""
    for path in CORPUS.glob("*/*"):
        if path.is_file() and not FUZZER_FOUND.fullmatch(path.name):
            path.unlink()


def main():
    remove_old_seeds()
    for path in files("*.for"):
        write("formula_file_fuzzer", seed_name(path), path.read_bytes())
    standard = (ROOT / "data" / "formula" / "standard.for").read_bytes()
    write("formula_file_fuzzer", "reversed.for", b"".join(reversed(standard.splitlines(True))))
    write("formula_file_fuzzer", "lf_only.for", standard.replace(b"\r\n", b"\n"))
    write("formula_file_fuzzer", "cr_only.for", standard.replace(b"\r\n", b"\r"))
    for form, data in marked_forms(standard).items():
        write("formula_file_fuzzer", form + ".for", data)
    standard_lines = standard.splitlines(True)
    for name, first in EXTRA_FORMULA_FIRST_LINES:
        write("formula_file_fuzzer", name, b"".join([first + b"\r\n"] + standard_lines[1:]))

    slot_files = files("*.txt")
    records = [line.rstrip(b"\r") for path in slot_files for line in path.read_bytes().split(b"\n")[:3] if line]
    for number, record in enumerate(records + EXTRA_RECORDS):
        write("record_fuzzer", f"record{number:03}", record_seed(record, class_number=number % 14 + 1))
    write("record_fuzzer", "latin1", record_seed(EXTRA_RECORDS[-1], mode=0))
    write("record_fuzzer", "formulas", record_seed(EXTRA_RECORDS[0], formulas=EXTRA_FORMULAS))

    for number, path in enumerate(slot_files):
        data = path.read_bytes()
        write("slot_ranking_fuzzer", seed_name(path), slot_seed(data, number % 14 + 1, number % 2 == 0))
        lines = data.splitlines()
        if not lines:
            continue
        replaced = lines[len(lines) // 2].replace(b"=", b"=1", 1)
        write("record_merge_fuzzer", "replace-" + seed_name(path), merge_seed(replaced, data, False, True))
        write("record_merge_fuzzer", "new-" + seed_name(path), merge_seed(EXTRA_RECORDS[0], data, True, True))
    write("slot_ranking_fuzzer", "cr_only.txt", slot_seed(b"\r".join(records[:6]), 1, True))
    write("slot_ranking_fuzzer", "extra.txt", slot_seed(b"\r\n".join(EXTRA_RECORDS), 11, True))
    sample = b"\r\n".join(records[:6]) + b"\r\n"
    for form, data in marked_forms(sample).items():
        write("slot_ranking_fuzzer", form + ".txt", slot_seed(data, 1, True))
        write("record_merge_fuzzer", "replace-" + form, merge_seed(records[0].replace(b"=", b"=1", 1), data, False, True))
    for number, text in enumerate(FORMULA_LINES):
        write("formula_line_fuzzer", f"line{number:02}", line_seed(text, 1))
        write("formula_line_fuzzer", f"line{number:02}_latin1", line_seed(text, 0))
    write("formula_line_fuzzer", "write", b"Raid" + END + b"+25" + END + b"-40 %" + END + bytes([1, 7, 1, 0, 1, 2, 3]))
    for number, data in enumerate(WORN_FILES):
        for action in range(3):
            write("worn_set_fuzzer", f"worn{number}_{action}", worn_seed(data, action, number % 4, action))
    for form, data in marked_forms(WORN_FILES[0]).items():
        write("worn_set_fuzzer", "worn_" + form, worn_seed(data, 1, 1, 3))
    for number, path in enumerate(slot_files):
        write("character_plan_fuzzer", seed_name(path),
              plan_seed(path.read_bytes(), number % 14 + 1, number % 13, number % 2 == 0, number % 3, (number % 4, 1)))
    write("record_merge_fuzzer", "new-cr_only", merge_seed(EXTRA_RECORDS[0], sample.replace(b"\r\n", b"\r"), True, True))


if __name__ == "__main__":
    main()
