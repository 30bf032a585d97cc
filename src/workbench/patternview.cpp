#include "workbench/patternview.h"

#include "composition/versecheck.h"
#include "store/text.h"

namespace qinvera::workbench {

namespace {

bool isSymbol(char32_t c) { return c == U'○' || c == U'●' || c == U'⊙' || c == U'△' || c == U'▲'; }

PlaceFit fitOf(const composition::RhymeTable &table, char32_t symbol, char32_t ch)
{
    const composition::RhymeRecord *r = table.find(ch);
    if (!r)
        return PlaceFit::Unknown;
    if (symbol == U'⊙' || r->ci == composition::Tone::Either)
        return PlaceFit::Free;
    const bool wantsLevel = symbol == U'○' || symbol == U'△';
    return (r->ci == composition::Tone::Level) == wantsLevel ? PlaceFit::Agrees : PlaceFit::Clashes;
}

QString one(char32_t c) { return QString::fromUcs4(&c, 1); }

}  // namespace

PatternView alignToPattern(const composition::RhymeTable &table, const QString &pattern, const QString &ci,
                           int cursorChars)
{
    PatternView v;
    const QString pat = store::text::normalizeLineBreaks(pattern);
    PatternLine line;
    for (char32_t c : store::text::chars(pat)) {
        if (c == U'\n') {
            v.lines.append(line);
            line.clear();
        } else if (isSymbol(c)) {
            PatternPlace s;
            s.symbol = c;
            line.append({int(v.places.size()), QString()});
            v.places.append(s);
        } else if (!line.isEmpty() && line.last().place < 0) {
            line.last().literal += one(c);
        } else {
            line.append({-1, one(c)});
        }
    }
    v.lines.append(line);

    // The characters the ci check counts, in order, with their places in the text.
    const QList<char32_t> cs = store::text::chars(ci);
    int n = 0;
    for (int i = 0; i < cs.size(); ++i) {
        const char32_t c = cs[i];
        if (c < 0x80 || composition::isSkippedCiMark(c))
            continue;
        if (cursorChars >= 0 && i < cursorChars)
            v.current = n;
        if (n < v.places.size()) {
            PatternPlace &s = v.places[n];
            s.character = c;
            s.textIndex = i;
            s.fit = fitOf(table, s.symbol, c);
            ++v.filled;
            if (s.fit == PlaceFit::Clashes)
                ++v.clashes;
        } else {
            v.extra.append(c);
        }
        ++n;
    }
    if (v.current >= v.places.size())
        v.current = -1;
    return v;
}

QString patternViewSummary(const PatternView &v)
{
    QString s = QStringLiteral("已填 %1/%2 字").arg(v.filled).arg(v.places.size());
    if (v.clashes)
        s += QStringLiteral("，平仄不合 %1 处").arg(v.clashes);
    if (!v.extra.isEmpty())
        s += QStringLiteral("，多出 %1 字").arg(v.extra.size());
    return s;
}

QString patternViewHtml(const PatternView &v)
{
    QString h = QStringLiteral("<html><body style=\"font-size:12pt\">");
    for (const PatternLine &line : v.lines) {
        bool hasPlace = false;
        for (const PatternPiece &p : line)
            hasPlace = hasPlace || p.place >= 0;
        if (!hasPlace) {
            QString lit;
            for (const PatternPiece &p : line)
                lit += p.literal;
            if (!lit.trimmed().isEmpty())
                h += QStringLiteral("<p>%1</p>").arg(lit.toHtmlEscaped());
            continue;
        }
        QString top, bottom;
        for (const PatternPiece &p : line) {
            if (p.place < 0) {
                top += QStringLiteral("<td>%1</td>").arg(p.literal.toHtmlEscaped());
                bottom += QStringLiteral("<td></td>");
                continue;
            }
            const PatternPlace &s = v.places[p.place];
            QString style;
            switch (s.fit) {
            case PlaceFit::Clashes:
                style = QStringLiteral("color:#c00000;font-weight:bold;");
                break;
            case PlaceFit::Unknown:
                style = QStringLiteral("color:#808080;");
                break;
            default:
                break;
            }
            if (p.place == v.current)
                style += QStringLiteral("background-color:#fff0a0;");
            top += QStringLiteral("<td align=\"center\" style=\"%1\">%2</td>").arg(style, one(s.symbol));
            bottom += QStringLiteral("<td align=\"center\" style=\"%1\">%2</td>")
                          .arg(style, s.character ? one(s.character).toHtmlEscaped() : QStringLiteral("&nbsp;"));
        }
        h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\"><tr>%1</tr><tr>%2</tr></table>")
                 .arg(top, bottom);
    }
    if (!v.extra.isEmpty()) {
        QString extra;
        for (char32_t c : v.extra)
            extra += one(c);
        h += QStringLiteral("<p style=\"color:#c00000\">多出的字：%1</p>").arg(extra.toHtmlEscaped());
    }
    h += QStringLiteral("<p>%1</p></body></html>").arg(patternViewSummary(v).toHtmlEscaped());
    return h;
}

}  // namespace qinvera::workbench
