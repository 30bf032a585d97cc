#include "catalogue/articleentry.h"

#include "catalogue/editrules.h"
#include "store/fields.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace {
const char *const kFields[] = {"文章题目", "作者", "网址", "内容"};

QString html(const QString &s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }
}  // namespace

ArticleEntry::ArticleEntry(store::Store &store) : m_store(store) {}

store::WorkArea &ArticleEntry::area() { return m_store.area(QStringLiteral("poemcs")); }

void ArticleEntry::load()
{
    store::WorkArea &a = area();
    m_boxes.title = a.text(fields::articleTitle);
    m_boxes.author = a.text(fields::author);
    m_boxes.web = a.text(fields::website);
    m_boxes.content = a.text(fields::content);
    m_changed = false;
    m_new = false;
}

void ArticleEntry::startNew()
{
    m_boxes = ArticleBoxes{};
    m_new = true;
    m_changed = false;
}

void ArticleEntry::leave(ArticleBox box, const QString &t)
{
    QString *target[] = {&m_boxes.title, &m_boxes.author, &m_boxes.web, &m_boxes.content};
    const int i = int(box);
    *target[i] = t;
    const QString stored = m_new ? QString() : area().text(QString::fromUtf8(kFields[i]));
    if (differs(t, stored, box == ArticleBox::Content ? Compare::Exact : Compare::TrailingBlanks))
        m_changed = true;
}

bool ArticleEntry::save(QString *error)
{
    store::WorkArea &a = area();
    if (!saveEntryRecord(
            m_store, a, m_new,
            [&] {
                return QVariantMap{{fields::articleTitle, m_boxes.title},
                                   {fields::author, m_boxes.author},
                                   {fields::website, m_boxes.web},
                                   {fields::content, m_boxes.content}};
            },
            error))
        return false;
    load();
    return true;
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
