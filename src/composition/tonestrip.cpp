#include "composition/tonestrip.h"

#include "composition/versecheck.h"
#include "store/text.h"

#include <algorithm>

namespace qinvera::composition {

namespace {

const QString kBlankCell = QStringLiteral("  ");
constexpr int kStripLineWidth = 120;  // bytes, compose-poem workbench

using Chars = QList<char32_t>;

struct Span {
    int start = 0;
    int end = 0;  // exclusive; the line break is not part of the line
};

QList<Span> lineSpans(const Chars &cs, Workbench wb)
{
    QList<Span> out;
    int start = 0, w = 0;
    for (int i = 0; i < cs.size(); ++i) {
        const char32_t c = cs[i];
        if (c == U'\n') {
            out.append({start, i});
            start = i + 1;
            w = 0;
            continue;
        }
        const int cw = store::text::charWidth(c);
        if (wb == Workbench::Poem && w + cw > kStripLineWidth) {
            out.append({start, i});
            start = i;
            w = 0;
        }
        w += cw;
    }
    out.append({start, int(cs.size())});
    return out;
}

int dbCount(const Chars &cs, int from, int to)
{
    int n = 0;
    for (int i = from; i < to; ++i)
        if (cs[i] >= 0x80)
            ++n;
    return n;
}

QString cellOf(const RhymeTable &table, char32_t c, bool ciTones)
{
    const RhymeRecord *r = table.find(c);
    if (!r)
        return kBlankCell;
    return toneMark(ciTones ? r->ci : r->shi);
}

QStringList markSpan(const char32_t *b, const char32_t *e, const LineMarking &m)
{
    QStringList cells;
    for (const char32_t *p = b; p != e; ++p) {
        const char32_t c = *p;
        if (c < 0x80)
            continue;
        if (isSentenceEnd(c)) {
            QString mark;
            if (!cells.isEmpty()) {
                mark = rhymeMark(cells.last());
                cells.last() = mark;
            }
            bool applies = m.commaRule == CommaRule::EverySentenceEnd;
            if (m.commaRule == CommaRule::FirstSentenceEnd && m.sentenceEndSeen) {
                applies = !*m.sentenceEndSeen;
                *m.sentenceEndSeen = true;
            }
            if (applies && !mark.isEmpty() && !m.referenceGroup.isEmpty()) {
                const char32_t *comma = std::find(b, e, U'，');
                if (comma != e && comma != b && comma[-1] >= 0x80) {
                    const RhymeRecord *r = m.table->find(comma[-1]);
                    if (r && store::text::trimBlanks(r->ciGroup) == m.referenceGroup) {
                        int idx = 0;
                        for (const char32_t *q = b; q != comma - 1; ++q)
                            if (*q >= 0x80)
                                ++idx;
                        if (idx < cells.size())
                            cells[idx] = mark;
                    }
                }
            }
        }
        cells.append(cellOf(*m.table, c, m.ciTones));
    }
    return cells;
}

struct StripLine {
    QStringList cells;
    bool pad = false;  // the blank Enter leaves at the end of a line
};

QList<StripLine> parseStrip(const QString &strip)
{
    QList<StripLine> out;
    for (const QString &line : strip.split(QLatin1Char('\n'))) {
        StripLine sl;
        sl.cells = stripCells(line);
        sl.pad = line.endsWith(QLatin1Char(' ')) && store::text::width(line) % 2 == 1;
        out.append(sl);
    }
    return out;
}

QString joinStrip(const QList<StripLine> &lines)
{
    QString out;
    for (int i = 0; i < lines.size(); ++i) {
        if (i)
            out += QLatin1Char('\n');
        out += lines[i].cells.join(QString());
        if (lines[i].pad)
            out += QLatin1Char(' ');
    }
    return out;
}

// The selection of cell k of strip line l (empty at the end of the line's
// cells when there is no such cell).
TextSelection cellSelection(const QList<StripLine> &lines, int l, int k)
{
    TextSelection s;
    if (lines.isEmpty())
        return s;
    l = std::clamp(l, 0, int(lines.size()) - 1);
    for (int i = 0; i < l; ++i) {
        for (const QString &c : lines[i].cells) {
            s.start += int(c.size());
            s.byteOffset += store::text::width(c);
        }
        s.start += (lines[i].pad ? 1 : 0) + 1;
        s.byteOffset += (lines[i].pad ? 1 : 0) + 1;
    }
    const QStringList &cells = lines[l].cells;
    k = std::max(k, 0);
    for (int j = 0; j < k && j < cells.size(); ++j) {
        s.start += int(cells[j].size());
        s.byteOffset += store::text::width(cells[j]);
    }
    if (k < cells.size()) {
        s.length = int(cells[k].size());
        s.byteLength = store::text::width(cells[k]);
    }
    return s;
}

// The pattern's two bytes at a byte offset.
TextSelection patternSelection(const QString &pattern, int byteOffset)
{
    TextSelection s;
    const int total = store::text::width(pattern);
    byteOffset = std::clamp(byteOffset, 0, total);
    const int first = store::text::charIndexAtByte(pattern, byteOffset);
    const int last = store::text::charIndexAtByte(pattern, std::min(byteOffset + 2, total));
    const int from = store::text::byteOffsetOfChar(pattern, first);
    const int to = store::text::byteOffsetOfChar(pattern, last);
    s.byteOffset = from;
    s.byteLength = to - from;
    s.start = store::text::utf16PosOfChar(pattern, first);
    s.length = store::text::utf16PosOfChar(pattern, last) - s.start;
    return s;
}

// The line that holds the character before position ci (the line of
// position ci itself when ci starts a line), and the number of its
// double-byte characters before ci.
std::pair<int, int> lineOfPosition(const QList<Span> &spans, const Chars &cs, int ci)
{
    int l = 0;
    for (int i = 0; i < spans.size(); ++i)
        if (spans[i].start <= ci && ci <= spans[i].end) {
            l = i;
            if (ci > spans[i].start)
                break;  // a wrapped line continues on the next: prefer the one holding ci-1
        }
    return {l, dbCount(cs, spans[l].start, ci)};
}

bool consistent(const QList<StripLine> &strip, const QList<Span> &spans, const Chars &cs)
{
    if (strip.size() != spans.size())
        return false;
    for (int i = 0; i < spans.size(); ++i)
        if (strip[i].cells.size() != dbCount(cs, spans[i].start, spans[i].end))
            return false;
    return true;
}

}  // namespace

bool isSentenceEnd(char32_t c) { return c == U'。' || c == U'？' || c == U'！'; }

QString rhymeMark(const QString &cell)
{
    return cell == QStringLiteral("○") || cell == QStringLiteral("⊙") ? QStringLiteral("△") : QStringLiteral("▲");
}

QStringList stripCells(const QString &line)
{
    QStringList cells;
    const Chars cs = store::text::chars(line);
    for (int i = 0; i < cs.size(); ++i) {
        if (cs[i] == U' ') {
            if (i + 1 < cs.size() && cs[i + 1] == U' ') {
                cells << kBlankCell;
                ++i;
            }
            continue;  // a lone blank: the end-of-line blank of Enter
        }
        cells << QString::fromUcs4(&cs[i], 1);
    }
    return cells;
}

QStringList stripTextLines(const QString &text, Workbench wb)
{
    const Chars cs = store::text::chars(text);
    QStringList out;
    for (const Span &s : lineSpans(cs, wb))
        out << QString::fromUcs4(cs.constData() + s.start, s.end - s.start);
    return out;
}

QStringList markLine(const QString &line, const LineMarking &m)
{
    const Chars cs = store::text::chars(line);
    return markSpan(cs.constData(), cs.constData() + cs.size(), m);
}

QString toneStrip(const RhymeTable &table, const QString &text, Workbench wb)
{
    const Chars cs = store::text::chars(text);
    LineMarking m;
    m.table = &table;
    m.ciTones = wb == Workbench::Ci;
    bool seen = false;
    if (wb == Workbench::Poem) {
        m.commaRule = CommaRule::FirstSentenceEnd;
        m.sentenceEndSeen = &seen;
        const int stop = int(cs.indexOf(U'。'));
        if (stop > 0)
            if (const RhymeRecord *r = table.find(cs[stop - 1]))
                m.referenceGroup = store::text::trimBlanks(r->ciGroup);
    }
    QString out;
    const QList<Span> spans = lineSpans(cs, wb);
    for (int i = 0; i < spans.size(); ++i) {
        if (i)
            out += QLatin1Char('\n');
        out += markSpan(cs.constData() + spans[i].start, cs.constData() + spans[i].end, m).join(QString());
    }
    return out;
}

StripUpdate updateToneStrip(const RhymeTable &table, const QString &text, int cursorBytes, StripKey key, EditMode,
                            const QString &strip, Workbench wb, const QString &pattern)
{
    StripUpdate u;
    if (key == StripKey::Paste) {
        u.strip = toneStrip(table, text, wb);
        u.recomputed = true;
        return u;
    }
    const Chars cs = store::text::chars(text);
    const QList<Span> spans = lineSpans(cs, wb);
    const int ci = std::clamp(store::text::charIndexAtByte(text, std::max(cursorBytes, 0)), 0, int(cs.size()));
    QList<StripLine> lines = parseStrip(strip);
    int selLine = 0, selCell = 0;

    switch (key) {
    case StripKey::Paste:
        break;
    case StripKey::Enter: {
        const auto [l, k] = lineOfPosition(spans, cs, ci);
        selLine = l;
        selCell = k - 1;
        if (ci >= 1 && cs[ci - 1] == U'\n' && l >= 1 && l - 1 < lines.size()) {
            const int prev = l - 1;
            const int keep = dbCount(cs, spans[prev].start, spans[prev].end);
            StripLine tail;
            tail.cells = lines[prev].cells.mid(keep);
            tail.pad = lines[prev].pad;
            lines[prev].cells = lines[prev].cells.mid(0, keep);
            lines[prev].pad = true;
            lines.insert(prev + 1, tail);
            selLine = prev;
            selCell = keep - 1;
        }
        break;
    }
    case StripKey::Backspace:
    case StripKey::Delete: {
        if (text.isEmpty()) {
            u.strip.clear();
            return u;
        }
        const auto [l, k] = lineOfPosition(spans, cs, ci);
        selLine = l;
        selCell = k - 1;
        if (lines.size() > spans.size() && l + 1 < lines.size()) {
            // A line break went: the line joins the next one.
            lines[l].cells += lines[l + 1].cells;
            lines[l].pad = lines[l + 1].pad;
            lines.removeAt(l + 1);
        } else if (l < lines.size() && lines[l].cells.size() > dbCount(cs, spans[l].start, spans[l].end)) {
            lines[l].cells.removeAt(std::min(k, int(lines[l].cells.size()) - 1));
        }
        break;
    }
    case StripKey::Other: {
        if (ci == 0 || cs[ci - 1] == U'\n')
            break;
        const char32_t c = cs[ci - 1];
        const auto [l, kAfter] = lineOfPosition(spans, cs, ci);
        const int d = dbCount(cs, spans[l].start, spans[l].end);
        while (lines.size() <= l)
            lines.append(StripLine{});
        QStringList &cells = lines[l].cells;
        if (c < 0x80) {
            // A single-byte character has no cell; typed over a double-byte
            // character (overwrite mode) it takes that character's cell away.
            const int k = kAfter;
            if (cells.size() > d && k < cells.size())
                cells.removeAt(k);
            selLine = l;
            selCell = k - 1;
            break;
        }
        const int k = kAfter - 1;  // index of the new cell
        const bool mark = isSkippedMark(c);
        const QString cell = mark ? kBlankCell : cellOf(table, c, wb == Workbench::Ci);
        if (wb == Workbench::Poem && isSentenceEnd(c) && k >= 1 && k - 1 < cells.size())
            cells[k - 1] = rhymeMark(cells[k - 1]);
        if (cells.size() == d && k < cells.size())
            cells[k] = cell;  // typed over a character
        else if (cells.size() == d - 1)
            cells.insert(std::min(k, int(cells.size())), cell);
        selLine = l;
        selCell = k;
        if (wb == Workbench::Ci && !mark && (cell == QStringLiteral("○") || cell == QStringLiteral("●"))) {
            const int off = store::text::byteOffsetOfChar(text, ci - 1);
            const int pi = store::text::charIndexAtByte(pattern, off);
            if (off < store::text::width(pattern) && store::text::byteOffsetOfChar(pattern, pi) == off) {
                const char32_t sym = store::text::charAt(pattern, pi);
                if (sym == U'○' && cell != QStringLiteral("○"))
                    u.prompt = QStringLiteral("此处当用平声");
                else if (sym == U'●' && cell != QStringLiteral("●"))
                    u.prompt = QStringLiteral("此处当用仄声");
            }
        }
        break;
    }
    }

    if (!consistent(lines, spans, cs)) {
        lines = parseStrip(toneStrip(table, text, wb));
        u.recomputed = true;
    }
    u.strip = joinStrip(lines);
    u.selection = cellSelection(lines, selLine, std::max(selCell, 0));
    if (wb == Workbench::Ci) {
        const int off = ci >= 1 ? store::text::byteOffsetOfChar(text, ci - 1) : 0;
        u.patternSelection = patternSelection(pattern, off);
    }
    return u;
}

StripUpdate cursorSelection(const QString &text, int cursorBytes, const QString &strip, Workbench wb,
                            const QString &pattern)
{
    StripUpdate u;
    u.strip = strip;
    const Chars cs = store::text::chars(text);
    const QList<Span> spans = lineSpans(cs, wb);
    const int ci = std::clamp(store::text::charIndexAtByte(text, std::max(cursorBytes, 0)), 0, int(cs.size()));
    int l = 0;
    for (int i = 0; i < spans.size(); ++i)
        if (spans[i].start <= ci && ci <= spans[i].end) {
            l = i;
            break;
        }
    u.selection = cellSelection(parseStrip(strip), l, dbCount(cs, spans[l].start, ci));
    if (wb == Workbench::Ci)
        u.patternSelection = patternSelection(pattern, store::text::byteOffsetOfChar(text, ci));
    return u;
}

}  // namespace qinvera::composition
