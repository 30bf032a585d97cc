#!/usr/bin/env python3
"""Builds 词语读音.tsv, the reading of each word in which a character of several
modern readings is fixed by the word, from the phrase list of the npm package
`pinyin` (lib/cjs/pinyin.js: `dict[0x...] = "a,b"` per character and
`const phrases_dict = {"词": [["a"], ["b"]], ...}`).

Kept: words of two or more Han characters, one syllable per character, with at
least one character that has more than one reading in the package's own
character table (a word of single-reading characters decides nothing).
The first reading listed for each syllable is taken.

    python3 data/reference/tools/build_word_readings.py \
        --pinyin-js node_modules/pinyin/lib/cjs/pinyin.js --out data/reference/词语读音.tsv
"""
import argparse
import re
import sys

HAN = re.compile(r'^[\u3400-\u4dbf\u4e00-\u9fff\U00020000-\U0003134f]+$')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--pinyin-js', required=True)
    ap.add_argument('--out', required=True)
    a = ap.parse_args()
    src = open(a.pinyin_js, encoding='utf-8').read()

    readings = {}
    for m in re.finditer(r'dict\[0x([0-9a-fA-F]+)\] = "([^"]*)"', src):
        readings[chr(int(m.group(1), 16))] = [r for r in m.group(2).split(',') if r]

    start = src.index('const phrases_dict = {')
    end = src.index('\n};', start)
    rows = []
    seen = set()
    for m in re.finditer(r'^\s*"([^"]+)":\s*(\[.*\]),?\s*$', src[start:end], re.M):
        word = m.group(1)
        if len(word) < 2 or not HAN.match(word) or word in seen:
            continue
        syllables = re.findall(r'\["([^"]+)"', m.group(2))
        if len(syllables) != len(word):
            continue
        if not any(len(readings.get(c, [])) > 1 for c in word):
            continue
        seen.add(word)
        rows.append((word, ' '.join(syllables)))

    rows.sort(key=lambda r: r[0])
    with open(a.out, 'w', encoding='utf-8', newline='\n') as f:
        f.write('词语\t拼音\n')
        for w, p in rows:
            f.write(f'{w}\t{p}\n')
    print(f'{len(rows)} words written to {a.out}', file=sys.stderr)


if __name__ == '__main__':
    main()
