#!/usr/bin/env python3
"""Corrects the ci columns (词韵平仄, 词韵描述) of poemyl.tsv where the
conversion of 词林正韵 lost a reading that the shi book keeps, and where the
two tune books read a character in a tone the table lacks.  Run it on the
files of the pack (after correct_rhyme_table.py); it prints the changes as
Markdown for 韵表订正.md and rewrites poemyl.tsv in place.  Running it again
changes nothing.

  1. 部 of a 平水韵 reading: 词林正韵 joins the 韵 of 集韵 into its 部, and
     every 平水韵 韵 lies in one 部 (东冬董肿送宋 in the first, 屋沃 in the
     fifteenth, …; the 韵 split between two 部, 灰贿队、佳蟹卦泰、元阮愿, are
     left out).  A character of the table whose 诗韵描述 (with 平水韵部.txt)
     has a 韵 outside its 词韵描述 gets that 部 where an example of
     词谱各体.jsonl rhymes it with rhymes of that 部 (the most of its tone in
     that example), rare readings (两读.tsv) left out: 靥 上声二十八琰 →
     第十四部, 燠 入声一屋 → 第十五部.
  2. tones the tune books read: a rare reading (两读.tsv) whose tone the ci
     column lacks counts in ci when the examples of 词谱各体.jsonl put the
     character at least twice, and in 3% of its places, on a place of the
     pattern that requires that tone (○△ level, ●▲ oblique; ⊙ does not count), the example having as
     many characters as the pattern: 凝 去声二十五径 (8 examples).
  3. readings of the rhyme books the table lacks, each with its source
     (BOOK_READINGS below).

    python3 data/reference/tools/correct_ci_readings.py --pack data/reference
"""
import argparse
import collections
import json
import os
import re
import sys

# The 部 of each 平水韵 韵 (by its rhyme word); the 韵 of two 部 are absent.
SECTION_OF_RHYME = {}
for section, words in {
    1: '东冬董肿送宋', 2: '江阳讲养绛漾', 3: '支微齐纸尾荠寘未霁', 4: '鱼虞语麌御遇',
    6: '真文轸吻震问', 7: '寒删先旱潸铣翰谏霰', 8: '萧肴豪筱巧皓啸效号', 9: '歌哿个',
    10: '麻马祃', 11: '庚青蒸梗迥敬径', 12: '尤有宥', 13: '侵寝沁', 14: '覃盐咸感琰豏勘艳陷',
    15: '屋沃', 16: '觉药', 17: '质陌锡职缉', 18: '物月曷黠屑叶', 19: '合洽',
}.items():
    for w in words:
        SECTION_OF_RHYME[w] = section

NUMERALS = '一二三四五六七八九十'

# Shi readings of another word than the one the examples rhyme (台 in 四支 is
# 台 "我", the examples rhyme 台 "楼台" of 十灰; 听 in 十二文 is 听 "笑貌";
# 振 in 八庚 is 振 "振振"): their 部 is not added.
OTHER_WORD = {('台', '上平声四支'), ('听', '上平声十二文'), ('听', '上声十二吻'), ('振', '下平声八庚')}

# Readings of the rhyme books missing from the table: character, tone the ci
# column gains, 部, source.
BOOK_READINGS = [
    ('阿', '仄', 9, '《集韵》上声哿韵倚可切收「阿」（阿那）；《钦定词谱》例词「阿谁」「阿母」「阿娇」等 16 处用在仄声位'),
    ('祇', '仄', 3, '《集韵》上声纸韵掌氏切收「祇」（适也，与「只」同）；《钦定词谱》例词「祇」作「只」用在仄声位 15 处'),
    ('祗', '仄', 3, '「祗」与「祇」通作「只」（《康熙字典》祗字下：又与祇通）；《唐宋词格律》《忆少年》例词「祗」在仄声位'),
    ('勾', '仄', 12, '《集韵》去声候韵居候切收「勾」（勾当；与「句」同）；《钦定词谱》例词 2 处用在仄声位'),
    ('湔', '仄', 7, '《广韵》去声线韵子贱切收「湔」（洗也）；《瑞鹤仙》例词（两书同一首）用在仄声位'),
    ('茆', '平', 8, '《集韵》平声爻韵谟交切收「茆」（与「茅」同）；《钦定词谱》例词「茆舍」等 2 处用在平声位'),
    ('跗', '平', 4, '《广韵》平声虞韵甫无切收「跗」（足上也）；《钦定词谱》例词 2 处用在平声位'),
    ('倥', '仄', 1, '《广韵》上声董韵苦动切收「倥」（倥偬）；《六州歌头》例词「倥偬」用在仄声位'),
    ('帱', '仄', 8, '《广韵》去声号韵徒到切收「帱」（覆也）；《导引》例词用在仄声位'),
    ('泞', '仄', 4, '「淡泞」之泞：两书例词四首以它与第四部上去声同押（柳永《受恩深》“黄花开淡泞”与“雅致装庭宇”的宇同押，'
     '吴文英《东风第一枝》、朱雍《西平乐》、《梅苑》无名氏《枕屏儿》）'),
    ('这', '仄', 0, '《广韵》去声线韵鱼战切收「這」（迎也），宋人口语用作指代之词，今音 zhè 去声，'
     '词中为仄声；「這」不在平水韵中，所以不属任何韵部'),
]


def rhyme_word(name):
    for p in ('上平声', '下平声', '上声', '去声', '入声'):
        if name.startswith(p):
            name = name[len(p):]
            break
    return name.lstrip(NUMERALS)


def is_level(group):
    return group.startswith(('上平声', '下平声'))


def section_name(n):
    if n <= 10:
        num = NUMERALS[n - 1]
    elif n < 20:
        num = '十' + NUMERALS[n - 11]
    else:
        num = NUMERALS[n // 10 - 1] + '十' + (NUMERALS[n % 10 - 1] if n % 10 else '')
    return '第%s部' % num


def section_number(name):
    name = name.strip()
    if not (name.startswith('第') and name.endswith('部')):
        return 0
    for n in range(1, 20):
        if section_name(n) == name:
            return n
    return 0


def read_book(path):
    groups = collections.defaultdict(list)
    group = None
    for line in open(path, encoding='utf-8'):
        i = 0
        while i < len(line):
            c = line[i]
            if c == '［':
                close = line.index('］', i)
                group = line[i + 1:close].strip()
                i = close + 1
                continue
            if group and '\u3400' <= c <= '\U0002ffff' and group not in groups[c]:
                groups[c].append(group)
            i += 1
    return groups


def read_rare(path):
    rare = {}
    with open(path, encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        col = header.index('僻读韵部')
        for line in f:
            cols = line.rstrip('\n').split('\t')
            if len(cols) > col and cols[col]:
                rare[cols[0]] = [g for g in cols[col].split('、') if g]
    return rare


def clauses(text, keep):
    return [[c for c in part if keep(c)] for part in re.split('[，。、；：？！,.;:?!\\s]+', text) if part.strip()]


def pattern_places(forms_path):
    """(character, required tone) for every fixed place of every example, the
    clauses of pattern and example paired in order where their counts agree
    and each pair of the same length."""
    places = collections.Counter()
    han = lambda c: '\u3400' <= c <= '\U0002ffff' and c != '□'
    for line in open(forms_path, encoding='utf-8'):
        line = line.strip()
        if not line:
            continue
        o = json.loads(line)
        pattern = clauses(o['格律'], lambda c: c in '○●⊙△▲')
        example = clauses(o['例词'], han)
        if len(pattern) != len(example):
            continue
        for ps, cs in zip(pattern, example):
            if len(ps) != len(cs):
                continue
            for s, c in zip(ps, cs):
                if s in '○△':
                    places[(c, '平')] += 1
                elif s in '●▲':
                    places[(c, '仄')] += 1
    return places


def rhyme_places(forms_path, sections_of):
    """(character, 部) for each rhyme of an example whose 部 lacks the 部 most
    rhymes of the same tone of that example have."""
    found = collections.Counter()
    han = lambda c: '\u3400' <= c <= '\U0002ffff' and c != '□'
    for line in open(forms_path, encoding='utf-8'):
        line = line.strip()
        if not line:
            continue
        o = json.loads(line)
        pattern = clauses(o['格律'], lambda c: c in '○●⊙△▲')
        example = clauses(o['例词'], han)
        if len(pattern) != len(example):
            continue
        rhymes = collections.defaultdict(list)
        for ps, cs in zip(pattern, example):
            if len(ps) == len(cs):
                for s, c in zip(ps, cs):
                    if s in '△▲':
                        rhymes[s].append(c)
        for chars in rhymes.values():
            count = collections.Counter(n for c in chars for n in sections_of(c))
            if not count:
                continue
            main, most = count.most_common(1)[0]
            for c in chars:
                if main not in sections_of(c) and most >= 2:
                    found[(c, main)] += 1
    return found


def joined_tone(tones):
    return '重' if tones >= {'平', '仄'} else ('平' if '平' in tones else '仄')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--pack', required=True)
    args = ap.parse_args()
    table_path = os.path.join(args.pack, 'poemyl.tsv')
    lines = open(table_path, encoding='utf-8').read().split('\n')
    header, rows = lines[0], [l.split('\t') for l in lines[1:] if l]
    book = read_book(os.path.join(args.pack, '平水韵部.txt'))
    rare = read_rare(os.path.join(args.pack, '两读.tsv'))
    forms_path = os.path.join(args.pack, '词谱各体.jsonl')
    places = pattern_places(forms_path)
    ci_sections = {r.split('\t')[0].strip(): [section_number(g) for g in (r.split('\t') + ['', '', '', '', ''])[4].split('、')
                                               if section_number(g)] for r in lines[1:] if r}
    rhymed = rhyme_places(forms_path, lambda c: ci_sections.get(c, []))
    log = collections.OrderedDict((k, []) for k in ('部', '声', '书'))
    seen = set()
    for r in rows:
        while len(r) < 5:
            r.append('')
        ch = r[0].strip()
        if ch in seen:
            continue
        seen.add(ch)
        groups = [g.strip() for g in r[2].split('、') if g.strip()]
        groups += [g for g in book.get(ch, []) if g not in groups]
        own = [section_number(g) for g in r[4].split('、') if section_number(g)]
        tones = {'平': {'平'}, '仄': {'仄'}, '重': {'平', '仄'}}.get(r[3].strip(), set())
        if not own:
            continue
        # 1. 部 of the shi readings.
        added = []
        for g in groups:
            if g in rare.get(ch, []) or (ch, g) in OTHER_WORD:
                continue
            n = SECTION_OF_RHYME.get(rhyme_word(g), 0)
            if n and n not in own and n not in added and rhymed[(ch, n)]:
                added.append(n)
                log['部'].append('%s：增%s（%s；例词 %d 首在%s押韵）' % (ch, section_name(n), g, rhymed[(ch, n)], section_name(n)))
        if added:
            own += added
            r[4] = '、'.join(section_name(n) for n in own)
        # 2. rare readings the tune books use.
        for g in rare.get(ch, []):
            t = '平' if is_level(g) else '仄'
            uses = places[(ch, t)]
            if t in tones or uses < 2 or uses * 100 < 3 * (places[(ch, '平')] + places[(ch, '仄')]):
                continue
            tones.add(t)
            log['声'].append('%s：%s→%s（%s；例词 %d 处用在%s声位）' % (ch, r[3], joined_tone(tones), g, places[(ch, t)], t))
            r[3] = joined_tone(tones)
    # 3. readings from the books.
    by_char = {r[0].strip(): r for r in rows}
    for ch, tone, section, source in BOOK_READINGS:
        r = by_char.get(ch)
        if r is None:
            r = [ch, tone, '', tone, section_name(section) if section else '']
            rows.append(r)
            by_char[ch] = r
            log['书'].append('%s：新增，词韵%s%s（%s）' % (ch, tone, ('、' + section_name(section)) if section else '', source))
            continue
        tones = {'平': {'平'}, '仄': {'仄'}, '重': {'平', '仄'}}.get(r[3].strip(), set())
        if not tones:
            tones = {'平': {'平'}, '仄': {'仄'}, '重': {'平', '仄'}}.get(r[1].strip(), set())
        own = [section_number(g) for g in r[4].split('、') if section_number(g)]
        if tone in tones and (not section or section in own):
            continue
        before = r[3] or '（空）'
        tones.add(tone)
        r[3] = joined_tone(tones)
        if section and section not in own:
            own.append(section)
            r[4] = '、'.join(section_name(n) for n in own)
        log['书'].append('%s：词韵%s→%s、%s（%s）' % (ch, before, r[3], r[4], source))
    with open(table_path, 'w', encoding='utf-8') as f:
        f.write(header + '\n')
        for r in rows:
            f.write('\t'.join(r) + '\n')
    titles = {'部': '词韵补入诗韵读音所在之部', '声': '词韵补入两书例词所用的僻读', '书': '词韵补入韵书的读音'}
    for k, items in log.items():
        print('### %s（%d 字）\n' % (titles[k], len(items)))
        print('；'.join(items) + '\n')


if __name__ == '__main__':
    sys.exit(main())
