/*
 * Keeps favourites as pairs of member name and poem number in poemsc and reads them back through
 * the view poemscsc. openFavouriteSet narrows the view's work area to one member and
 * closeFavouriteSet lifts that filter, so the two calls belong together. For printing,
 * favouritesForPrint copies the view's rows into plain structs, and poemcsHtml turns these into a
 * document without touching the store. Member names are trimmed both when stored and when
 * filtered, otherwise the two would not match.
 */
#include "collection/favourites.h"
#include "store/fields.h"

#include "store/condition.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::collection {

using store::text::trimBlanks;

QString favouriteAddedText(const QString &user, const QString &title)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a member name is not
    // taken for a placeholder.
    return QStringLiteral("%1,\"%2\"已成功加入到收藏夹.你可以在\"查询-->我的收藏\"里查看").arg(user, trimBlanks(title));
}

store::Message addFavourite(store::Store &store, const QString &user, qint64 number, const QString &title)
{
    const QString who = trimBlanks(user);
    // The pair is looked up with whole-text equality and among the live
    // favourites only: a favourite removed earlier is added anew.
    const QVariant found = store.db().scalar(
        QStringLiteral("SELECT rowid FROM main.poemsc WHERE 使用者 = ? AND 编号 = ? AND _del = 0 LIMIT 1"),
        {who, number});
    // A pair that is already there skips the append and still gets the message below; only a
    // failed append, which answers 0, ends in a warning.
    if (!found.isValid()) {
        store::WorkArea &sc = store.area(QStringLiteral("poemsc"));
        QString error;
        if (sc.append({{store::fields::settingsMember, who},
                       {store::fields::number, number},
                       {store::fields::title, trimBlanks(title)}},
                      &error) == 0)
            return store::Message::warning(error);
    }
    return store::Message::info(favouriteAddedText(who, title));
}

store::Message addCurrentPoem(store::Store &store, const QString &user)
{
    store::WorkArea &poem = store.poem();
    if (poem.eof() || poem.recno() == 0)
        return store::Message::warning(QStringLiteral("当前没有诗词可以收藏"));
    return addFavourite(store, user, poem.number(store::fields::number), poem.text(store::fields::title));
}

void openFavouriteSet(store::Store &store, const QString &user)
{
    store::WorkArea &view = store.area(QStringLiteral("poemscsc"));
    // Whole-name equality whatever the run-wide mode: under prefix equality
    // member "李" would otherwise read "李白"'s favourites.
    if (!view.setFilter(QStringLiteral("使用者==") + store::conditionLiteral(trimBlanks(user))))
        (void)view.setFilter(QStringLiteral(".F."));  // nobody else's favourites, whatever happens
    view.goFirst();
}

void closeFavouriteSet(store::Store &store)
{
    store::WorkArea &view = store.area(QStringLiteral("poemscsc"));
    view.clearFilter();
    view.goFirst();
}

AuthorTexts authorTexts(store::Store &store, qint64 authorNumber)
{
    AuthorTexts t;
    // Numbers up to 0 mean no author, so the query is saved and both texts stay empty, just as
    // when no live poet row matches.
    if (authorNumber <= 0)
        return t;
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT 简介, 评述 FROM main.poet WHERE 作者编号 = ? AND _del = 0 ORDER BY rowid LIMIT 1"));
    st.bindAll({authorNumber});
    bool found = false;
    if (st.readRow(found).ok() && found) {
        t.profile = st.text(0);
        t.commentary = st.text(1);
    }
    return t;
}

namespace {

// Escapes first and adds the breaks afterwards, as the other order would escape the tags too:
// "a<b", a line break and "c" become "a&lt;b<br/>c".
QString para(const QString &text, const QString &align)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<p align=\"%1\">%2</p>").arg(align, html);
}

}  // namespace

QString poemcsHtml(const QList<PrintedPoem> &poems, const PoemPrintOptions &o, const QString &heading)
{
    // Any value other than 2 and 3 prints left-aligned, so an unexpected setting still gives a
    // valid document.
    const QString align = o.alignment == 2   ? QStringLiteral("right")
                          : o.alignment == 3 ? QStringLiteral("center")
                                             : QStringLiteral("left");
    QString html = QStringLiteral("<html><body>");
    bool first = true;
    for (const PrintedPoem &p : poems) {
        // The break stands before each poem but the first, which avoids an empty page at the start
        // or the end.
        html += first ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before: always\">");
        first = false;
        if (!heading.isEmpty())
            html += QStringLiteral("<p align=\"right\"><small>%1</small></p>").arg(heading.toHtmlEscaped());
        html += QStringLiteral("<h2 align=\"%1\">%2</h2>").arg(align, trimBlanks(p.title).toHtmlEscaped());
        QString line = trimBlanks(p.author);
        if (!trimBlanks(p.era).isEmpty())
            line += QStringLiteral("（%1）").arg(trimBlanks(p.era));
        if (!trimBlanks(p.genre).isEmpty())
            line += QStringLiteral("　%1").arg(trimBlanks(p.genre));
        html += para(line, align);
        html += para(p.content.trimmed(), align);
        // A section that is switched off or has a blank body leaves out its caption as well, so no
        // caption stands alone.
        auto section = [&](bool on, const QString &caption, const QString &body) {
            if (on && !body.trimmed().isEmpty())
                html +=
                    QStringLiteral("<p align=\"%1\"><b>%2</b></p>").arg(align, caption) + para(body.trimmed(), align);
        };
        section(o.notes, QStringLiteral("【注释】"), p.notes);
        section(o.impressions, QStringLiteral("【感想】"), p.impressions);
        section(o.source, QStringLiteral("【出处】"), p.source);
        html += QStringLiteral("</div>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

QList<PrintedPoem> favouritesForPrint(store::WorkArea &view)
{
    // The order here is the order of the members of PrintedPoem: the loop below fills the struct
    // by position. A field added or moved in one place has to follow in the other, or texts land
    // under the wrong caption.
    static const QStringList fields{store::fields::number,  store::fields::title, store::fields::author,
                                    store::fields::era,     store::fields::genre, store::fields::category,
                                    store::fields::content, store::fields::notes, store::fields::impressions,
                                    store::fields::source};
    QList<PrintedPoem> out;
    const qint64 n = view.count();
    for (const store::WorkArea::Row &r : view.rows(0, int(n), fields)) {
        const QVariantList &v = r.values;
        out.append({v[0].toLongLong(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(),
                    v[5].toString(), v[6].toString(), v[7].toString(), v[8].toString(), v[9].toString()});
    }
    return out;
}

}  // namespace qinvera::collection
