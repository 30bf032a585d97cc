#include "catalogue/articleentry.h"

#include "catalogue/editrules.h"
#include "store/fields.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace {
QString html(const QString &s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }
}  // namespace

ArticleEntry::ArticleEntry(store::Store &store)
    : EntryCycle(store, QStringLiteral("poemcs"),
                 {{fields::articleTitle, &ArticleBoxes::title, Compare::TrailingBlanks},
                  {fields::author, &ArticleBoxes::author, Compare::TrailingBlanks},
                  {fields::website, &ArticleBoxes::web, Compare::TrailingBlanks},
                  {fields::content, &ArticleBoxes::content, Compare::Exact}})
{}

void ArticleEntry::leave(ArticleBox box, const QString &text)
{
    static QString ArticleBoxes::*const boxes[] = {&ArticleBoxes::title, &ArticleBoxes::author, &ArticleBoxes::web,
                                                   &ArticleBoxes::content};
    take(boxes[int(box)], text);
}

QString readerCaption(const QString &title, const QString &author)
{
    return QStringLiteral("【") + store::text::trimBlanks(title) + QStringLiteral("】   作者：") + author;
}

QString articlesHtml(store::WorkArea &poemcs)
{
    QString out = QStringLiteral("<html><body>");
    const qint64 n = poemcs.count();
    for (qint64 off = 0; off < n; off += 200) {
        const auto rows =
            poemcs.rows(off, 200, {fields::articleTitle, fields::author, fields::website, fields::content});
        for (const auto &r : rows) {
            out += QStringLiteral("<h2>%1</h2>").arg(html(r.values.value(0).toString()));
            QString by = QStringLiteral("作者：") + html(r.values.value(1).toString());
            if (!r.values.value(2).toString().isEmpty())
                by += QStringLiteral("　　网址：") + html(r.values.value(2).toString());
            out += QStringLiteral("<p><i>%1</i></p><p>%2</p><hr>").arg(by, html(r.values.value(3).toString()));
        }
        if (rows.isEmpty())
            break;
    }
    return out + QStringLiteral("</body></html>");
}

}  // namespace qinvera::catalogue
