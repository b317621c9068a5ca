#!/usr/bin/env python3
"""Writes the sound module's two character tables from public data:

PinyinTable.inc -- the toneless pinyin syllable of every GB2312 character,
keyed by its area-position code ((first byte - 160) * 100 + second byte - 160),
in two sections: single codes (the level-2 characters, and the level-1
characters whose reading is not the one of their place), then the level-1
characters, which GB2312 orders by pinyin, as ranges of one syllable.

SimplifiedTable.inc -- the code-page-936 characters outside GB2312 whose
simplified form is a GB2312 character, with that form.

Sources (Debian packages):
- golang-github-mozillazg-go-pinyin-dev: pinyin_dict.go, the readings of each
  Unicode character (from the pinyin-data project; MIT licence), most common
  reading first;
- opencc (libopencc-data): TSCharacters.ocd2, the traditional-to-simplified
  character table (Apache licence 2.0), read through opencc_dict;
- tools/amtrain/Syllables.def: the recogniser's syllables ("v" for u with
  diaeresis), so that every reading is one the lyric engine knows.

Run from the repository root:
    apt-get download golang-github-mozillazg-go-pinyin-dev && dpkg -x golang-*.deb x
    apt-get install opencc
    python3 src/sound/tables/make_tables.py \
        x/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
LEVEL1_FIRST, LEVEL1_LAST = 1601, 5589
LEVEL2_FIRST, LEVEL2_LAST = 5601, 8794


def syllables():
    text = open(os.path.join(ROOT, "tools", "amtrain", "Syllables.def"), encoding="utf-8").read()
    return set(s.upper() for s in re.findall(r"^AMTRAIN_SYLLABLE\((\w+)\)", text, re.M))


def toneless(reading):
    out = []
    for ch in unicodedata.normalize("NFD", reading):
        if ch == "\u0308":  # the diaeresis of u
            out[-1] = "v"
        elif "a" <= ch <= "z":
            out.append(ch)
    return "".join(out).upper()


def readings_by_char(dict_path, known):
    table = {}
    for m in re.finditer(r"0x([0-9A-F]+): \"([^\"]*)\"", open(dict_path, encoding="utf-8").read()):
        seen = []
        for r in m.group(2).split(","):
            s = toneless(r)
            if s in known and s not in seen:
                seen.append(s)
        if seen:
            table[chr(int(m.group(1), 16))] = seen
    return table


def char_of(code):
    area, pos = divmod(code, 100)
    if not (1 <= pos <= 94):
        return None
    try:
        return bytes([area + 160, pos + 160]).decode("gb2312")
    except UnicodeDecodeError:
        return None


def level1_ranges(readings):
    """The level-1 codes as runs of one syllable: each character takes the
    reading it shares with its neighbours, and a short run inside a longer run
    of another syllable (a character whose reading is not the one of its
    place) joins that run."""
    codes = [c for c in range(LEVEL1_FIRST, LEVEL1_LAST + 1) if char_of(c)]
    rs = [readings.get(char_of(c), []) for c in codes]
    labels = [r[0] if len(r) == 1 else None for r in rs]
    # Characters with several readings (or none) take a neighbour's label.
    for _ in range(3):
        for i, r in enumerate(rs):
            if labels[i] is not None and len(r) <= 1:
                continue
            before = next((labels[j] for j in range(i - 1, -1, -1) if labels[j]), None)
            after = next((labels[j] for j in range(i + 1, len(rs)) if labels[j]), None)
            for cand in (before, after):
                if cand and cand in r:
                    labels[i] = cand
                    break
            else:
                if labels[i] is None:
                    labels[i] = r[0] if r else (before or after)
    # Runs; a run shorter than both neighbours' runs of one same syllable joins them.
    def runs_of(ls):
        out = []
        for i, l in enumerate(ls):
            if out and out[-1][2] == l:
                out[-1][1] = i
            else:
                out.append([i, i, l])
        return out

    changed = True
    while changed:
        changed = False
        runs = runs_of(labels)
        for k in range(1, len(runs) - 1):
            a, b, c = runs[k - 1], runs[k], runs[k + 1]
            if a[2] == c[2] and (b[1] - b[0] + 1) < min(a[1] - a[0] + 1, c[1] - c[0] + 1):
                for i in range(b[0], b[1] + 1):
                    labels[i] = a[2]
                changed = True
                break
    # A syllable that still has several runs keeps its longest; the others
    # join the run before them.
    runs = runs_of(labels)
    longest = {}
    for r in runs:
        if r[2] not in longest or r[1] - r[0] > longest[r[2]][1] - longest[r[2]][0]:
            longest[r[2]] = r
    for k, r in enumerate(runs):
        if longest[r[2]] is not r:
            into = runs[k - 1][2] if k else runs[k + 1][2]
            for i in range(r[0], r[1] + 1):
                labels[i] = into
    runs = runs_of(labels)
    return [(codes[a], codes[b], l) for a, b, l in runs], dict(zip(codes, labels))


def simplified_pairs():
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "ts.txt")
        subprocess.run(["opencc_dict", "-i", "/usr/share/opencc/TSCharacters.ocd2", "-o", out, "-f", "ocd2",
                        "-t", "text"], check=True)
        pairs = {}
        for line in open(out, encoding="utf-8"):
            t, s = line.rstrip("\n").split("\t")
            s = s.split(" ")[0]
            if len(t) != 1 or len(s) != 1 or t == s:
                continue
            try:
                t.encode("gb2312")
                continue  # already a GB2312 character
            except UnicodeEncodeError:
                pass
            try:
                tb, sb = t.encode("gbk"), s.encode("gb2312")
            except UnicodeEncodeError:
                continue
            if len(tb) == 2 and len(sb) == 2:
                pairs[tb] = sb
        return sorted(pairs.items())


def main():
    known = syllables()
    readings = readings_by_char(sys.argv[1], known)
    ranges, place = level1_ranges(readings)
    names = sorted(known)
    index = {s: i for i, s in enumerate(names)}
    singles = []
    for code, label in sorted(place.items()):
        r = readings.get(char_of(code), [])
        if r and label not in r:
            singles.append((code, r[0]))
    for code in range(LEVEL2_FIRST, LEVEL2_LAST + 1):
        ch = char_of(code)
        if ch and ch in readings:
            singles.append((code, readings[ch][0]))
    singles.sort()

    head = ("// Written by tables/make_tables.py from the readings of the pinyin-data\n"
            "// project (Debian's golang-github-mozillazg-go-pinyin-dev, pinyin_dict.go);\n"
            "// do not edit.\n")
    with open(os.path.join(HERE, "PinyinTable.inc"), "w", encoding="ascii") as f:
        f.write(head)
        f.write("// %d syllables, %d single codes, %d level-1 ranges.\n" % (len(names), len(singles), len(ranges)))
        f.write("#define PINYIN_SYLLABLES(X) \\\n")
        f.write(" \\\n".join("    X(%s)" % s for s in names) + "\n\n")
        f.write("#define PINYIN_SINGLE_CODES(X) \\\n")
        f.write(" \\\n".join("    X(%d, %s)" % (c, s) for c, s in singles) + "\n\n")
        f.write("#define PINYIN_LEVEL1_RANGES(X) \\\n")
        f.write(" \\\n".join("    X(%d, %d, %s)" % r for r in ranges) + "\n")
    pairs = simplified_pairs()
    with open(os.path.join(HERE, "SimplifiedTable.inc"), "w", encoding="ascii") as f:
        f.write("// Written by tables/make_tables.py from OpenCC's traditional-to-simplified\n"
                "// character table (Debian's libopencc-data, TSCharacters); do not edit.\n")
        f.write("// (code-page-936 character outside GB2312, its simplified GB2312 form), by code.\n")
        f.write("#define SIMPLIFIED_CHARACTERS(X) \\\n")
        f.write(" \\\n".join("    X(0x%02X%02X, 0x%02X%02X)" % (t[0], t[1], s[0], s[1]) for t, s in pairs) + "\n")
    print("%d syllables, %d singles, %d ranges, %d simplified" % (len(names), len(singles), len(ranges), len(pairs)))


if __name__ == "__main__":
    main()
