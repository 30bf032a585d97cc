#include "browser/printlayouts.h"
#include "framework/printlayout.h"
#include "store/fields.h"
#include "store/readingchoices.h"
#include "store/sourcetext.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <memory>

#include "store/store.h"
#include "store/text.h"

namespace qinvera::browser {

namespace {

QString esc(const QString &s) { return s.toHtmlEscaped(); }

QString memoHtml(const QString &memo)
{
    return esc(store::text::normalizeLineBreaks(memo)).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

template <typename F>
void eachRow(store::Store &store, const QStringList &fields, F f)
{
    store::WorkArea &poem = store.poem();
    const int block = 2000;
    for (qint64 offset = 0;; offset += block) {
        const auto rows = poem.rows(offset, block, fields);
        for (const auto &r : rows)
            f(r);
        if (rows.size() < block)
            break;
    }
}

QString tableHead()
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr><td><b>序号</b></td><td><b>编号</b></td>"
                          "<td><b>题目</b></td><td><b>作者</b></td><td><b>年代</b></td><td><b>体裁</b></td></tr>");
}

QString captionOf(store::Store &store)
{
    const QString c = store.poem().filter();
    return c.isEmpty() ? QStringLiteral("全部诗词") : QStringLiteral("条件：") + esc(c);
}

}  // namespace

namespace {

QStringList layoutFields(Layout layout)
{
    if (layout == Layout::PoemMl)
        return {store::fields::number, store::fields::title, store::fields::author, store::fields::era,
                store::fields::genre};
    return {store::fields::title,   store::fields::author, store::fields::era,         store::fields::genre,
            store::fields::content, store::fields::notes,  store::fields::impressions, store::fields::source};
}

QString headHtml(store::Store &store, Layout layout)
{
    QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"><style>"
                               "body{font-family:'Noto Serif CJK SC','Noto Sans CJK SC',serif;}"
                               "h1{font-size:16pt;text-align:center;margin:0;}"
                               "h2{font-size:14pt;margin-top:18pt;margin-bottom:2pt;}"
                               ".by{font-size:10pt;color:#444;margin-bottom:6pt;}"
                               ".sec{font-size:10pt;margin-top:6pt;}"
                               "td{font-size:10pt;padding:1pt 6pt;}"
                               "</style></head><body>");
    if (layout == Layout::PoemMl) {
        h += QStringLiteral("<h1>诗词目录</h1><p class=\"by\" align=\"center\">%1</p>").arg(captionOf(store));
        h += tableHead();
    }
    return h;
}

// One record of the layout; with `traditionalFrom` (the reader chose 繁體)
// a poem prints as the view shows it: its source text, or the simplified
// text converted.
QString rowHtml(Layout layout, const PrintOptions &o, const store::WorkArea::Row &r, qint64 index,
                store::Store *traditionalFrom)
{
    if (layout == Layout::PoemMl)
        return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
            .arg(index)
            .arg(r.values[0].toLongLong())
            .arg(esc(r.values[1].toString()), esc(r.values[2].toString()), esc(r.values[3].toString()),
                 esc(r.values[4].toString()));
    const QString align = framework::alignmentOf(o.alignment);
    QStringList values;
    for (const QVariant &x : r.values)
        values << x.toString();
    if (traditionalFrom) {
        const store::sourcetext::Traditional t =
            store::sourcetext::traditional(traditionalFrom->db(), r.recno, {values[0], values[1], values[4]});
        values[0] = t.text.title;
        values[1] = t.text.author;
        values[4] = t.text.content;
    }
    const auto v = [&](int i) { return values.value(i); };
    QString h = QStringLiteral("<h2 align=\"%1\">%2</h2>").arg(align, esc(v(0)));
    h += QStringLiteral("<p class=\"by\" align=\"%1\">%2　%3　%4</p>").arg(align, esc(v(1)), esc(v(2)), esc(v(3)));
    h += QStringLiteral("<p align=\"%1\">%2</p>").arg(align, memoHtml(v(4)));
    const auto section = [&](bool on, const QString &caption, const QString &memo) {
        if (on && !store::text::trimBlanks(memo).isEmpty())
            h += QStringLiteral("<p class=\"sec\"><b>%1：</b><br>%2</p>").arg(caption, memoHtml(memo));
    };
    section(o.notes, QStringLiteral("注释"), v(5));
    section(o.impressions, store::fields::impressions, v(6));
    section(o.source, store::fields::source, v(7));
    return h;
}

QString tailHtml(Layout layout, bool last, qint64 written)
{
    QString h;
    if (layout == Layout::PoemMl) {
        h += QStringLiteral("</table>");
        if (last)
            h += QStringLiteral("<p class=\"by\">共%1首</p>").arg(written);
    }
    return h + QStringLiteral("</body></html>");
}

}  // namespace

QString layoutHtml(store::Store &store, Layout layout, const PrintOptions &o)
{
    QString h = headHtml(store, layout);
    qint64 n = 0;
    store::Store *traditional = store::traditionalChosen(store.systemSettings()) ? &store : nullptr;
    eachRow(store, layoutFields(layout),
            [&](const store::WorkArea::Row &r) { h += rowHtml(layout, o, r, ++n, traditional); });
    return h + tailHtml(layout, true, n);
}

framework::LayoutBlocks layoutBlocks(store::Store &store, Layout layout, const PrintOptions &options, int blockSize)
{
    framework::RowBlockLayout l;
    l.fields = layoutFields(layout);
    l.blockSize = blockSize;
    l.head = headHtml(store, layout);
    store::Store *traditional = store::traditionalChosen(store.systemSettings()) ? &store : nullptr;
    if (layout == Layout::PoemMl) {
        // Later blocks go on with the table and its heading row.
        const QString first = l.head;
        l.head.clear();
        auto firstBlock = std::make_shared<bool>(true);
        l.row = [layout, options, traditional](const store::WorkArea::Row &r, qint64 i) {
            return rowHtml(layout, options, r, i, traditional);
        };
        l.tail = [layout](bool last, qint64 written) { return tailHtml(layout, last, written); };
        framework::LayoutBlocks b = framework::rowBlocks(store.poem(), std::move(l));
        const QString later = headHtml(store, Layout::PoemMain) + tableHead();
        auto next = b.next;
        b.next = [next, first, later, firstBlock](QString *html) {
            if (!next(html))
                return false;
            html->prepend(*firstBlock ? first : later);
            *firstBlock = false;
            return true;
        };
        return b;
    }
    l.row = [layout, options, traditional](const store::WorkArea::Row &r, qint64 i) {
        return rowHtml(layout, options, r, i, traditional);
    };
    l.tail = [layout](bool last, qint64 written) { return tailHtml(layout, last, written); };
    return framework::rowBlocks(store.poem(), std::move(l));
}

std::unique_ptr<QTextDocument> renderLayout(store::Store &store, Layout layout, const PrintOptions &options)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(layoutHtml(store, layout, options));
    return doc;
}

bool saveLayoutPdf(QTextDocument &doc, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QPdfWriter w(&f);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(300);
    doc.print(&w);
    f.close();
    return f.size() > 0;
}

}  // namespace qinvera::browser
