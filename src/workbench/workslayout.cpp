#include "workbench/workslayout.h"
#include "store/fields.h"

#include <QStringList>

#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::workbench {

namespace {

QString esc(const QString &s) { return s.toHtmlEscaped(); }

QString memoHtml(const QString &memo)
{
    return esc(store::text::normalizeLineBreaks(memo)).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString alignName(int a)
{
    return a == 2 ? QStringLiteral("right") : a == 3 ? QStringLiteral("center") : QStringLiteral("left");
}

}  // namespace

QString worksHtml(store::WorkArea &userpoem, const WorksPrintOptions &o)
{
    const QStringList fields{store::fields::title,      store::fields::author,  store::fields::genre,
                             store::fields::category,   store::fields::content, store::fields::notes,
                             store::fields::impressions};
    const QString align = alignName(o.alignment);
    QString body;
    QStringList authors;
    int n = 0;
    const int block = 500;
    for (qint64 offset = 0;; offset += block) {
        const QList<store::WorkArea::Row> rows = userpoem.rows(offset, block, fields);
        for (const store::WorkArea::Row &r : rows) {
            const auto v = [&](int i) { return store::text::rtrimBlanks(r.values.value(i).toString()); };
            ++n;
            if (!authors.contains(v(1)))
                authors << v(1);
            body += QStringLiteral("<h2 align=\"%1\">%2</h2>").arg(align, esc(v(0)));
            QStringList by;
            for (int i : {2, 3})
                if (!v(i).isEmpty())
                    by << esc(v(i));
            if (!by.isEmpty())
                body += QStringLiteral("<p class=\"by\" align=\"%1\">%2</p>").arg(align, by.join(QStringLiteral("　")));
            body += QStringLiteral("<p class=\"text\" align=\"%1\">%2</p>")
                        .arg(align, memoHtml(r.values.value(4).toString()));
            const auto section = [&](bool on, const QString &caption, const QString &memo) {
                if (on && !store::text::trimBlanks(memo).isEmpty())
                    body += QStringLiteral("<p class=\"sec\"><b>%1：</b><br>%2</p>").arg(caption, memoHtml(memo));
            };
            section(o.notes, QStringLiteral("注释"), r.values.value(5).toString());
            section(o.impressions, store::fields::impressions, r.values.value(6).toString());
        }
        if (rows.size() < block)
            break;
    }
    QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"><style>"
                               "body{font-family:'Noto Serif CJK SC','Noto Sans CJK SC',serif;}"
                               "h1{font-size:18pt;text-align:center;margin:0;}"
                               "h2{font-size:14pt;margin-top:18pt;margin-bottom:2pt;}"
                               ".by{font-size:10pt;color:#444;margin-bottom:6pt;}"
                               ".text{font-size:13pt;line-height:150%;}"
                               ".sec{font-size:10pt;margin-top:6pt;}"
                               "</style></head><body>");
    const QString who = authors.size() == 1 ? esc(authors.first()) : QString();
    h += QStringLiteral("<h1>%1</h1>")
             .arg(who.isEmpty() ? QStringLiteral("网友作品集") : QStringLiteral("网友%1作品集").arg(who));
    h += QStringLiteral("<p class=\"by\" align=\"center\">共%1首</p>").arg(n);
    h += body + QStringLiteral("</body></html>");
    return h;
}

}  // namespace qinvera::workbench
