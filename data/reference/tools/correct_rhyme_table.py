#!/usr/bin/env python3
"""Corrects the rhyme table of the pack (poemyl.tsv and 平水韵部.txt) where the
conversion of the rhyme books to simplified characters lost readings, and
writes the readings that exist only through a rare character or meaning
(僻读.tsv).  Every change is listed in a log (Markdown) for CHANGELOG.md.

Sources (all read from files, nothing fetched):
  - OpenCC's character tables STCharacters / TSCharacters (/usr/share/opencc,
    the .ocd2 files read through `opencc_dict`, or their text form);
  - Unihan_Variants.txt and Unihan_Readings.txt (Debian unicode-data,
    /usr/share/unicode/*.bz2);
  - the Tang poems of the chinese-poetry corpus, for how often a reading is
    used in the fixed places of regulated verse (optional).

Steps, in order (run it on the pack as it was before its first correction):
  0. readings of the book the data lost, named with the book's 韵 (ERRATA);
  1. merged characters: a simplified character S takes the groups of every
     book character X that is another simplified form of a traditional form
     T of S (ST[S] ∋ T, TS[T] ∋ X), and of T itself when the book has it
     (苹 ← 蘋 → 𬞟 in 上平声十一真);
  2. a character with a tone and no group, and a simplified character of the
     corpus or of OpenCC's tables missing from the table, takes the groups of
     its variants in the book (Unihan kTraditionalVariant,
     kSimplifiedVariant, kZVariant, kSemanticVariant and OpenCC's forms, two
     links deep) whose tone agrees with its own; one still without a group
     takes the level group it rhymes in at least 3 times (70% of its rhymes)
     in regulated Tang verse;
  3. rare readings and usual readings of the characters read both level and
     oblique (两读.tsv, with the most common modern reading, kMandarin's first,
     and the tones of the modern readings):
     - rare: a tone that none of the modern readings has (Unihan kMandarin,
       kXHC1983, kTGHZ2013) and that the fixed places of regulated Tang verse
       give in fewer than 10% of at least 20 occurrences; a level group it
       rhymes in twice is kept (a character met fewer than 20 times keeps
       both tones);
     - usual: a character of both tones in modern readings whose fixed places
       outside the listed words (词语读音.tsv) give one tone in 99% of at
       least 50 occurrences: that tone, when no word decides;
  4. the ci tone (词韵平仄) of a character 词林正韵 holds gets the 诗韵 tones
     it lacks, rare readings left out.

    python3 data/reference/tools/correct_rhyme_table.py --pack data/reference \\
        --opencc-st /usr/share/opencc/STCharacters.ocd2 --opencc-ts /usr/share/opencc/TSCharacters.ocd2 \\
        --unihan /usr/share/unicode \\
        --corpus .cache/npm/node_modules/chinese-poetry --log corrections.md
"""
import argparse
import bz2
import collections
import glob
import json
import os
import subprocess
import sys

LEVEL_PREFIX = ('上平声', '下平声')
VARIANT_FIELDS = ('kTraditionalVariant', 'kSimplifiedVariant', 'kZVariant', 'kSemanticVariant')


def is_level(group):
    return group.startswith(LEVEL_PREFIX)


def tone_of(groups):
    classes = {is_level(g) for g in groups}
    if classes == {True}:
        return '平'
    if classes == {False}:
        return '仄'
    return '重'


def tone_classes(tone):
    return {'平': {True}, '仄': {False}, '重': {True, False}}.get(tone, set())


def read_book(path):
    order, groups = [], collections.OrderedDict()
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        if not line:
            continue
        name = line[1:line.index('］')]
        order.append(name)
        groups[name] = list(line[line.index('］') + 1:])
    return order, groups


def write_book(path, order, groups):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        for name in order:
            f.write('［%s］%s\n' % (name, ''.join(groups[name])))


def read_table(path):
    lines = open(path, encoding='utf-8').read().split('\n')
    header = lines[0]
    rows = [l.split('\t') for l in lines[1:] if l]
    return header, rows


def read_opencc(path):
    if path.endswith('.ocd2'):
        import tempfile
        text = os.path.join(tempfile.mkdtemp(), 'table.txt')
        subprocess.run(['opencc_dict', '-i', path, '-o', text, '-f', 'ocd2', '-t', 'text'], check=True)
        path = text
    m = {}
    for line in open(path, encoding='utf-8'):
        k, v = line.rstrip('\n').split('\t')
        m[k] = v.split()
    return m


def read_unihan(path, fields):
    out = collections.defaultdict(dict)
    opener = bz2.open if path.endswith('.bz2') else open
    for line in opener(path, 'rt', encoding='utf-8'):
        if line.startswith('#') or not line.strip():
            continue
        cp, key, value = line.rstrip('\n').split('\t', 2)
        if key in fields:
            out[chr(int(cp[2:], 16))][key] = value
    return out


def unihan_chars(value):
    return [chr(int(tok.split('<')[0][2:], 16)) for tok in value.split() if tok.startswith('U+')]


def modern_tone_classes(fields):
    """True for level (tones 1, 2), False for oblique (3, 4) over the modern readings."""
    marks_level = set('āēīōūǖáéíóúǘ')
    marks_oblique = set('ǎěǐǒǔǚàèìòùǜ')
    classes = set()
    for key in ('kMandarin', 'kXHC1983', 'kTGHZ2013'):
        for tok in fields.get(key, '').replace(',', ' ').split():
            syllable = tok.split(':')[-1]
            if set(syllable) & marks_level:
                classes.add(True)
            elif set(syllable) & marks_oblique:
                classes.add(False)
    return classes


def read_words(path):
    words = {}
    if os.path.exists(path):
        for line in open(path, encoding='utf-8').read().split('\n')[1:]:
            if '\t' in line:
                w, p = line.split('\t')
                words[w] = p.split()
    return words


def covered(line, place, words):
    """True when a listed word covers the character at `place` of the line."""
    for n in range(2, 5):
        for start in range(max(0, place - n + 1), min(place, len(line) - n) + 1):
            if line[start:start + n] in words:
                return True
    return False


def corpus_usage(corpus, tone_lookup, words):
    """For each character of two tones: how often the fixed places of Tang
    regulated verse want it level and oblique, and how often it rhymes in
    each level group.  A place is fixed by the other character of a pair
    that must differ (2nd/4th of five, 2nd/4th and 4th/6th of seven, the
    last of these not in a line that does not rhyme, where 特拗 exchanges
    them; the 2nd of the two lines of a couplet), when that one has a
    single tone.
    Only poems whose characters of a single tone keep every one of these
    rules count, so ancient verse of the same shape is left out."""
    files = sorted(glob.glob(os.path.join(corpus, 'dist', 'quantangshi', 'poet.tang.*.json')))
    text = []
    for f in files:
        for poem in json.load(open(f, encoding='utf-8')):
            text.append('|'.join(poem.get('paragraphs', [])))
    converted = subprocess.run(['opencc', '-c', 't2s.json'], input='\n'.join(text).encode(),
                               capture_output=True, check=True).stdout.decode().split('\n')
    usage = collections.defaultdict(lambda: [0, 0])
    uncovered = collections.defaultdict(lambda: [0, 0])
    rhymes = collections.defaultdict(collections.Counter)
    regulated = 0

    def single(c):
        t = tone_lookup.get(c)
        return None if t not in ('平', '仄') else t == '平'

    for poem in converted:
        for mark in '，。？！；':
            poem = poem.replace(mark, '|')
        lines = [l for l in poem.split('|') if l]
        if len(lines) not in (4, 8) or len({len(l) for l in lines}) != 1 or len(lines[0]) not in (5, 7):
            continue
        # Rhymed on level tones: every rhyme of the even lines is level, or
        # (one at most) a character the table cannot place yet.
        ends = [tone_lookup.get(l[-1], '') for l in lines[1::2]]
        if any(t == '仄' for t in ends) or sum(t in ('', '重') for t in ends) > 1 or \
                sum(t == '平' for t in ends) < len(ends) - 1:
            continue
        pairs = [(1, 3)] if len(lines[0]) == 5 else [(1, 3), (3, 5)]
        links = []  # (line, place, line, place) that must differ
        for i in range(len(lines)):
            # The last pair of a line that does not rhyme may be exchanged (特拗: 平平仄平仄).
            links += [(i, a, i, b) for a, b in (pairs if i % 2 else pairs[:-1])]
        links += [(i, 1, i + 1, 1) for i in range(0, len(lines), 2)]
        broken = False
        for i, a, j, b in links:
            x, y = single(lines[i][a]), single(lines[j][b])
            if x is not None and y is not None and x == y:
                broken = True
        if broken:
            continue
        regulated += 1
        for i, a, j, b in links:
            for (p, q), (r, t) in (((i, a), (j, b)), ((j, b), (i, a))):
                here, other = lines[p][q], lines[r][t]
                if tone_lookup.get(here) == '重' and single(other) is not None:
                    usage[here][0 if not single(other) else 1] += 1
                    if not covered(lines[p], q, words):
                        uncovered[here][0 if not single(other) else 1] += 1
        ends = [l[-1] for l in lines[1::2]]
        for k, c in enumerate(ends):
            rhymes[c][tuple(sorted(set(ends[:k] + ends[k + 1:])))] += 1
    return usage, uncovered, rhymes, regulated


# Readings of the book the data lost (the book's own 韵 and the word that has it).
ERRATA = {
    '衰': (['上平声十灰'], '《平水韵》上平声十灰收「衰」（等衰，又作缞；贺知章“乡音无改鬓毛衰”与回、来押韵）'),
    '槎': (['下平声六麻'], '《平水韵》下平声六麻收「槎」（浮槎，木筏）'),
    '凭': (['去声二十五径'], '《平水韵》去声二十五径收「凭」（凭几，依也；繁体作「凴」「憑」）'),
    '迹': (['入声十一陌'], '《平水韵》入声十一陌收「迹」（又作跡、蹟）'),
    '遍': (['去声十七霰'], '《平水韵》去声十七霰收「遍」（又作徧）'),
    '惭': (['下平声十三覃'], '《平水韵》下平声十三覃收「惭」（又作慙、慚）'),
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--pack', required=True)
    ap.add_argument('--opencc-st', required=True)
    ap.add_argument('--opencc-ts', required=True)
    ap.add_argument('--unihan', required=True, help='folder of Unihan_Variants.txt(.bz2) and Unihan_Readings.txt(.bz2)')
    ap.add_argument('--corpus', help='the chinese-poetry package (its Tang poems)')
    ap.add_argument('--log', required=True)
    a = ap.parse_args()

    def unihan_file(name):
        for candidate in (name + '.bz2', name):
            p = os.path.join(a.unihan, candidate)
            if os.path.exists(p):
                return p
        sys.exit('missing ' + name)

    book_path = os.path.join(a.pack, '平水韵部.txt')
    table_path = os.path.join(a.pack, 'poemyl.tsv')
    order, book = read_book(book_path)
    header, rows = read_table(table_path)
    st, ts = read_opencc(a.opencc_st), read_opencc(a.opencc_ts)
    variants = read_unihan(unihan_file('Unihan_Variants.txt'), VARIANT_FIELDS)
    readings = read_unihan(unihan_file('Unihan_Readings.txt'), ('kMandarin', 'kXHC1983', 'kTGHZ2013'))

    groups_of = collections.defaultdict(list)
    for name in order:
        for c in book[name]:
            if name not in groups_of[c]:
                groups_of[c].append(name)
    group_rank = {name: i for i, name in enumerate(order)}
    log = collections.defaultdict(list)
    added_to_book = []

    def add_groups(c, groups, why, section, into_book=True):
        new = [g for g in groups if g not in groups_of[c]]
        if not new:
            return False
        for g in new:
            groups_of[c].append(g)
            if into_book:
                book[g].append(c)
                added_to_book.append((c, g))
        groups_of[c].sort(key=group_rank.get)
        log[section].append('%s：增%s（%s）' % (c, '、'.join(new), why))
        return True

    by_char = {r[0]: r for r in rows}
    words = read_words(os.path.join(a.pack, '词语读音.tsv'))
    usage, uncovered, rhyme_company, poems = corpus_usage(a.corpus, {r[0]: r[1] for r in rows}, words) \
        if a.corpus else ({}, {}, {}, 0)

    def rhymes_in(c, group):
        """How often c rhymes in the regulated poems beside characters that all are in `group`."""
        n = 0
        for others, count in rhyme_company.get(c, {}).items():
            if others and all(group in groups_of.get(o, []) for o in others):
                n += count
        return n

    # 0. readings the conversion of the book lost, named by the book itself.
    for c, (groups, why) in ERRATA.items():
        add_groups(c, groups, why, '韵书原有而数据失收的读音')

    # 1. merged characters.
    for s in list(by_char) + [c for c in groups_of if c not in by_char]:
        for t in st.get(s, []):
            sources = [t] if t != s and t in groups_of else []
            sources += [x for x in ts.get(t, []) if x != s and x in groups_of]
            for x in sources:
                if s not in by_char and s not in groups_of:
                    continue
                add_groups(s, groups_of[x], '繁体「%s」%s' % (t, '' if x == t else '，其简化字「%s」' % x),
                           '简化合并的字取各繁体字的韵部')

    # 2. characters without a group, and characters of the corpus missing from the table.
    rev_ts = collections.defaultdict(set)
    for t, ss in ts.items():
        for x in ss:
            rev_ts[x].add(t)
    links = collections.defaultdict(set)
    for c, fields in variants.items():
        for key in VARIANT_FIELDS:
            for v in unihan_chars(fields.get(key, '')):
                if v != c:
                    links[c].add(v)
                    links[v].add(c)

    def forms_of(c):
        """The variants of c, two links deep (劒 → 劍 → 剑)."""
        seen, frontier = {c}, {c}
        for _ in range(2):
            step = set()
            for x in frontier:
                step |= links.get(x, set()) | set(ts.get(x, [])) | set(st.get(x, [])) | rev_ts.get(x, set())
            frontier = step - seen
            seen |= step
        seen.discard(c)
        return seen

    def variant_groups(c, classes):
        found, via = [], []
        for v in sorted(forms_of(c)):
            gs = [g for g in groups_of.get(v, []) if not classes or is_level(g) in classes]
            if gs:
                found += [g for g in gs if g not in found]
                via.append(v)
        return sorted(found, key=group_rank.get), via

    for r in rows:
        if r[2] or r[0] in groups_of and groups_of[r[0]]:
            continue
        gs, via = variant_groups(r[0], tone_classes(r[1]))
        if gs:
            add_groups(r[0], gs, '异体「%s」' % '」「'.join(via), '有平仄而无韵部的字取其异体的韵部')

    # Characters still without a group (of the table with a level tone, or of
    # the corpus): the level group they rhyme in, in regulated verse.
    def rhyme_group(c):
        votes = collections.Counter()
        for others, count in rhyme_company.get(c, {}).items():
            shared = None
            for o in others:
                gs = {g for g in groups_of.get(o, []) if is_level(g)}
                shared = gs if shared is None else shared & gs
            if shared and len(shared) == 1:
                votes[next(iter(shared))] += count
        if votes:
            group, n = votes.most_common(1)[0]
            if n >= 3 and n >= 0.7 * sum(votes.values()):
                return group, n
        return None, 0

    for r in rows:
        if groups_of.get(r[0]) or r[1] not in ('平', '重'):
            continue
        group, n = rhyme_group(r[0])
        if group:
            add_groups(r[0], [group], '唐人律诗中在%s押韵 %d 次' % (group, n), '有平仄而无韵部的字取其押韵所在的韵')

    corpus_chars = set()
    if a.corpus:
        for f in sorted(glob.glob(os.path.join(a.corpus, 'dist', 'quantangshi', 'poet.*.json'))):
            for poem in json.load(open(f, encoding='utf-8')):
                for line in poem.get('paragraphs', []):
                    corpus_chars.update(ch for ch in line if '\u4e00' <= ch <= '\u9fff')
        # The analysis converts traditional text as the import does, so the
        # characters it meets are the simplified forms.
        converted = subprocess.run(['opencc', '-c', 't2s.json'], input=''.join(sorted(corpus_chars)).encode(),
                                   capture_output=True, check=True).stdout.decode()
        corpus_chars = set(converted) - {'\n'}
    # Simplified characters of OpenCC's tables too (乾 stays 乾 in 乾坤 but the corpus converts it).
    corpus_chars |= {c for c in st if len(c) == 1} | {x for v in ts.values() for x in v if len(x) == 1}
    missing = sorted(c for c in corpus_chars if c not in by_char and not groups_of.get(c))
    new_rows = []
    for c in missing:
        gs, via = variant_groups(c, set())
        if not gs:
            group, n = rhyme_group(c)
            if group:
                add_groups(c, [group], '唐人律诗中在%s押韵 %d 次' % (group, n), '韵表未收的字取其押韵所在的韵',
                           into_book=False)
                new_rows.append([c, '', '', '', ''])
            continue
        if gs:
            add_groups(c, gs, '异体「%s」' % '」「'.join(via), '韵表未收的字经异体补入', into_book=False)
            new_rows.append([c, '', '', '', ''])

    # Descriptions and tones from the groups.
    changed_rows = 0
    for r in rows + new_rows:
        gs = groups_of.get(r[0], [])
        if not gs:
            continue
        desc = '、'.join(gs)
        if desc != r[2]:
            r[2] = desc
            r[1] = tone_of(gs)
            changed_rows += 1
    rows += new_rows

    # 4. rare readings, with the corrected tones.
    tone_lookup = {r[0]: r[1] for r in rows}
    if a.corpus:
        usage, uncovered, rhyme_company, poems = corpus_usage(a.corpus, tone_lookup, words)

    reading_rows = []
    rare_groups = {}
    for r in rows:
        if r[1] != '重':
            continue
        modern = modern_tone_classes(readings.get(r[0], {}))
        modern_word = {frozenset({True}): '平', frozenset({False}): '仄', frozenset({True, False}): '重'}.get(
            frozenset(modern), '')
        level_uses, oblique_uses = usage.get(r[0], (0, 0))
        total = level_uses + oblique_uses
        seen = '唐人律诗定位处平 %d、仄 %d' % (level_uses, oblique_uses)
        usual, rare, why = '', [], seen
        if modern_word in ('平', '仄'):
            # A tone no modern reading has, and the poets hardly used: rare.
            rare_class = modern_word == '仄'
            uses = level_uses if rare_class else oblique_uses
            if total >= 20 and uses < 0.10 * total:
                rare = [g for g in groups_of[r[0]]
                        if is_level(g) == rare_class and not (rare_class and rhymes_in(r[0], g) >= 2) and
                        g not in ERRATA.get(r[0], ([], ''))[0]]
                if rare:
                    why = '今音只有%s声；%s' % (modern_word, seen)
        elif modern_word == '重':
            # Outside the listed words, one tone the poets kept to: the usual reading.
            lv, ob = uncovered.get(r[0], (0, 0))
            if lv + ob >= 50 and min(lv, ob) < 0.01 * (lv + ob):
                usual = '平' if lv > ob else '仄'
                why = '%s；不在所列词中时平 %d、仄 %d' % (seen, lv, ob)
        if rare:
            rare_groups[r[0]] = rare
        default = readings.get(r[0], {}).get('kMandarin', '').split(' ')[0]
        reading_rows.append((r[0], default, modern_word, usual, '、'.join(rare), why))

    # 3. ci tones get the 诗韵 tones they lack (rare readings left out).
    for r in rows:
        if not r[3]:
            continue
        kept = [g for g in groups_of.get(r[0], []) if g not in rare_groups.get(r[0], [])]
        both = tone_classes(r[3]) | ({is_level(g) for g in kept} if kept else tone_classes(r[1]))
        tone = '重' if both == {True, False} else r[3]
        if tone != r[3]:
            log['词韵平仄补入诗韵的读音'].append('%s：%s→%s' % (r[0], r[3], tone))
            r[3] = tone

    write_book(book_path, order, book)
    with open(table_path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(header + '\n')
        for r in rows:
            f.write('\t'.join(r) + '\n')
    with open(os.path.join(a.pack, '两读.tsv'), 'w', encoding='utf-8', newline='\n') as f:
        f.write('字名\t今音\t今音平仄\t常读\t僻读韵部\t依据\n')
        for row in reading_rows:
            f.write('\t'.join(row) + '\n')
    with open(a.log, 'w', encoding='utf-8', newline='\n') as f:
        for section, items in log.items():
            f.write('### %s（%d 字）\n\n%s\n\n' % (section, len(items), '；'.join(items)))
        rare_list = [x for x in reading_rows if x[4]]
        usual_list = [x for x in reading_rows if x[3]]
        f.write('### 僻读（%d 字，见 两读.tsv）\n\n%s\n\n' % (len(rare_list), '；'.join(
            '%s：%s' % (x[0], x[4]) for x in rare_list)))
        f.write('### 常读（%d 字，见 两读.tsv）\n\n%s\n' % (len(usual_list), '；'.join(
            '%s：%s' % (x[0], x[3]) for x in usual_list)))
    print('%d rows changed, %d added, %d book entries added, %d rare, %d usual, %d regulated Tang poems' %
          (changed_rows, len(new_rows), len(added_to_book), len([x for x in reading_rows if x[4]]),
           len([x for x in reading_rows if x[3]]), poems), file=sys.stderr)


if __name__ == '__main__':
    main()
