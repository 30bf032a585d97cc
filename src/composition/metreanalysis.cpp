#include "composition/metreanalysis.h"

#include <QHash>

#include "store/systemsettings.h"
#include "store/text.h"

namespace qinvera::composition {

using composition::Analysis;
using composition::Finding;
using composition::RhymeScheme;
using composition::Severity;

composition::Analysis analysePoem(store::Store &store, const QString &content, const QString &genre,
                                  const QString &title, composition::RhymeScheme scheme)
{
    const QString g = store::text::trimBlanks(genre);
    return composition::detailedAnalysis(store, content, g, g == QStringLiteral("词") ? title : QString(), scheme);
}

QString analysisHtml(const QString &content, const composition::Analysis &a, composition::RhymeScheme scheme)
{
    QString html = QStringLiteral("<div style=\"font-size:large\">");
    if (a.verdict == composition::Verdict::Refused) {
        if (!a.converted.isEmpty())
            html += a.converted.toHtmlEscaped() + QStringLiteral("<br>");
        html += a.message.toHtmlEscaped() + QStringLiteral("</div>");
        return html;
    }
    // The strongest finding of each place in the text.
    QHash<int, const Finding *> marks;
    for (const Finding &f : a.findings) {
        if (f.textPos < 0 || f.severity == Severity::Note)
            continue;
        const Finding *&m = marks[f.textPos];
        if (!m || (f.severity == Severity::Fault && m->severity != Severity::Fault))
            m = &f;
    }
    QString text;
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < content.size();
        const QString ch = pair ? content.mid(i, 2) : QString(c);
        const auto it = marks.constFind(i);
        if (it != marks.cend()) {
            const bool fault = (*it)->severity == Severity::Fault;
            text += QStringLiteral("<span style=\"background-color:%1\" title=\"%2\">%3</span>")
                        .arg(fault ? QStringLiteral("#f4a3a3") : QStringLiteral("#f5d98b"),
                             ((*it)->kind + QStringLiteral("：") + (*it)->note).toHtmlEscaped(), ch.toHtmlEscaped());
        } else if (c == QLatin1Char('\n')) {
            text += QStringLiteral("<br>");
        } else {
            text += ch.toHtmlEscaped();
        }
        if (pair)
            ++i;
    }
    html += text + QStringLiteral("</div><hr>");
    html += QStringLiteral("<p><b>详细分析</b>（依%1）：%2<br>")
                .arg(composition::rhymeSchemeName(scheme), a.form.toHtmlEscaped());
    if (!a.converted.isEmpty())
        html += a.converted.toHtmlEscaped() + QStringLiteral("<br>");
    if (!a.formNote.isEmpty())
        html += QStringLiteral("选体：") + a.formNote.toHtmlEscaped() + QStringLiteral("<br>");
    if (!a.rhymes.isEmpty())
        html += QStringLiteral("韵脚：") + a.rhymes.toHtmlEscaped() + QStringLiteral("<br>");
    html += QStringLiteral("结论：<b>") + composition::verdictName(a.verdict) + QStringLiteral("</b></p>");
    if (!a.findings.isEmpty()) {
        html += QStringLiteral("<p>");
        for (const Finding &f : a.findings) {
            const QString colour = f.severity == Severity::Fault     ? QStringLiteral("#b00000")
                                   : f.severity == Severity::Licence ? QStringLiteral("#8a6100")
                                                                     : QStringLiteral("#555555");
            QString where = findingPlace(f);
            if (!where.isEmpty())
                where += QStringLiteral("：");
            html += QStringLiteral("<span style=\"color:%1\">【%2】</span>%3%4<br>")
                        .arg(colour, f.kind.toHtmlEscaped(), where, f.note.toHtmlEscaped());
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

composition::RhymeScheme readRhymeScheme(store::SystemSettings &settings)
{
    return settings.iniValue(QStringLiteral("metre/rhymes")).toString() == QStringLiteral("中华新韵")
               ? RhymeScheme::NewRhyme
               : RhymeScheme::Pingshui;
}

bool writeRhymeScheme(store::SystemSettings &settings, composition::RhymeScheme scheme)
{
    return settings.setIniValue(QStringLiteral("metre/rhymes"), composition::rhymeSchemeName(scheme));
}

}  // namespace qinvera::composition
