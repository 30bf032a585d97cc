#include "workbench/liveanalysis.h"

#include "composition/prosodyanalysis.h"
#include "store/text.h"

#include <algorithm>

namespace qinvera::workbench {

namespace {

// The detailed analysis of the metre engine is the default analyser.
LiveAnalyser defaultAnalyser()
{
    return [](store::Store &store, composition::Workbench kind, const QString &text, const QString &genreOrTune) {
        const bool ci = kind == composition::Workbench::Ci;
        const composition::Analysis a = composition::detailedAnalysis(
            store, text, ci ? QStringLiteral("词") : genreOrTune, ci ? genreOrTune : QString());
        LiveVerdict v;
        if (a.verdict == composition::Verdict::Refused) {
            v.message = a.message;
            return v;
        }
        v.verdict = composition::verdictName(a.verdict);
        for (const composition::Finding &f : a.findings)
            v.findings.append({f.kind, f.line, f.position, f.ch, f.note, f.severity == composition::Severity::Fault});
        return v;
    };
}

LiveAnalyser &analyserSlot()
{
    static LiveAnalyser a = defaultAnalyser();
    return a;
}

// 【kind】 and the note, or without one the place and the character.
QString findingText(const LiveFinding &f)
{
    QString s = QStringLiteral("【%1】").arg(f.kind);
    if (!f.note.isEmpty()) {
        s += f.note;
    } else {
        if (f.position > 0)
            s += QStringLiteral("第%1字").arg(f.position);
        if (!f.character.isEmpty())
            s += QStringLiteral("“%1”").arg(f.character);
    }
    return s;
}

bool endsClause(char32_t c) { return c == U'，' || c == U'。' || c == U'？' || c == U'！' || c == U'；' || c == U'\n'; }

}  // namespace

void setLiveAnalyser(LiveAnalyser analyser) { analyserSlot() = std::move(analyser); }

const LiveAnalyser &liveAnalyser() { return analyserSlot(); }

int verseLineAt(const QString &text, int cursorChars)
{
    const QList<char32_t> cs = store::text::chars(text);
    int done = 0;
    bool open = false;  // the clause being counted holds a character
    for (int i = 0; i < cs.size() && i < cursorChars; ++i) {
        if (endsClause(cs[i])) {
            if (open)
                ++done;
            open = false;
        } else if (cs[i] >= 0x80) {
            open = true;
        }
    }
    // Right after a clause end nothing of the next line is written yet: the
    // line being written is the one just closed.
    return std::max(1, done + (open ? 1 : 0));
}

QString liveFindingsText(const LiveVerdict &v, int verseLine)
{
    QStringList lines;
    if (v.verdict.isEmpty() && !v.message.isEmpty())
        lines << QStringLiteral("详细分析：%1").arg(v.message);
    if (!v.verdict.isEmpty())
        lines << QStringLiteral("详细分析：%1").arg(v.verdict);
    bool faultShown = false;
    for (const LiveFinding &f : v.findings) {
        if (f.line != 0 && f.line != verseLine)
            continue;
        lines << findingText(f);
        faultShown = faultShown || f.fault;
    }
    if (!faultShown && v.verdict == composition::verdictName(composition::Verdict::Irregular)) {
        // The reason lies in another line: the first one, with its place.
        const auto first =
            std::find_if(v.findings.cbegin(), v.findings.cend(), [](const LiveFinding &f) { return f.fault; });
        if (first != v.findings.cend())
            lines.insert(1, (first->line > 0 ? QStringLiteral("第%1句：").arg(first->line) : QString()) +
                                findingText(*first));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace qinvera::workbench
