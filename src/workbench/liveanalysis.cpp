#include "workbench/liveanalysis.h"

#include "store/text.h"

namespace qinvera::workbench {

namespace {

LiveAnalyser &analyserSlot()
{
    static LiveAnalyser a;
    return a;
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
    return done + 1;
}

QString liveFindingsText(const LiveVerdict &v, int verseLine)
{
    QStringList lines;
    if (!v.verdict.isEmpty())
        lines << QStringLiteral("详细分析：%1").arg(v.verdict);
    for (const LiveFinding &f : v.findings) {
        if (f.line != 0 && f.line != verseLine)
            continue;
        QString s = QStringLiteral("【%1】").arg(f.kind);
        if (f.position > 0)
            s += QStringLiteral("第%1字").arg(f.position);
        if (!f.character.isEmpty())
            s += QStringLiteral("“%1”").arg(f.character);
        if (!f.note.isEmpty())
            s += QStringLiteral("：") + f.note;
        lines << s;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace qinvera::workbench
