#include "catalogue/poementry.h"

#include "catalogue/editrules.h"
#include "store/condition.h"
#include "store/fields.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace text = store::text;

namespace {
const QString kPoet = QStringLiteral("poet");
const QString kPoem = QStringLiteral("poem");

QString fieldOfRecord(store::Store &store, const QString &table, qint64 recno, const QString &field)
{
    const store::TableDef *def = store::schema::find(table);
    return store.db()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(store::quoteIdent(field), def->sqlName()),
                {recno})
        .toString();
}
}  // namespace

const QStringList &poemSearchFields()
{
    static const QStringList f =
        QStringLiteral("全部,内容,题目,作者,年代,体裁,类别,注释,感想,出处").split(QLatin1Char(','));
    return f;
}

qint64 firstRecordByTag(store::Store &store, const QString &table, const QString &tag, const QString &value)
{
    const store::TableDef *def = store::schema::find(table);
    const store::TagDef *t = def ? def->tag(tag) : nullptr;
    if (!t || t->fields.isEmpty())
        return 0;
    const auto cond =
        store::Condition::parse(t->fields.front() + QStringLiteral("=") + store::conditionLiteral(value), *def);
    if (!cond)
        return 0;
    const store::CompiledCondition c = cond->compile(store.settings().equality());
    QString sql = QStringLiteral("SELECT t.rowid FROM %1 AS t WHERE (%2)").arg(def->sqlName(), c.sql);
    if (!store.settings().showDeleted())
        sql += QStringLiteral(" AND t.%1 = 0").arg(store::quoteIdent(store::kDeletedColumn));
    QStringList order;
    for (const QString &f : t->fields)
        order << QStringLiteral("t.") + store::quoteIdent(f) + (t->descending ? QStringLiteral(" DESC") : QString());
    sql += QStringLiteral(" ORDER BY %1, t.rowid LIMIT 1").arg(order.join(QStringLiteral(", ")));
    store::Statement st = store.db().prepare(sql, nullptr, false);
    st.bindAll(c.params);
    bool found = false;
    return st.readRow(found).ok() && found ? st.int64(0) : 0;
}

QList<SameTitlePoem> sameTitlePoems(store::Store &store, const QString &author, const QString &title)
{
    QList<SameTitlePoem> out;
    const QList<qint64> recs = recordsWhere(store, kPoem, {fields::author, author, fields::title, title});
    for (qint64 rec : recs) {
        store::Statement st =
            store.db().prepare(QStringLiteral("SELECT 编号, 题目, 作者, 第一句 FROM main.poem WHERE rowid = ?"));
        st.bindAll({rec});
        bool found = false;
        if (st.readRow(found).ok() && found)
            out.append({rec, st.int64(0), st.text(1), st.text(2), st.text(3)});
    }
    return out;
}

QString tuneNameOfTitle(const QString &title)
{
    QString name = text::trimBlanks(title);
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        name = name.left(blank);
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name = name.left(stop);
    return name;
}

MetreCheckCall metreCheckFor(const QString &title, const QString &genre, const QString &content, bool prefixEquality)
{
    MetreCheckCall call;
    const QString g = text::trimBlanks(genre);
    call.text = text::trimBlanks(content);
    call.ci = store::textEquals(g, QStringLiteral("词"),
                                prefixEquality ? store::TextEquality::Prefix : store::TextEquality::Exact);
    call.argument = call.ci ? tuneNameOfTitle(title) : g;
    return call;
}

QString poemQuickSearchCondition(const QString &field, const QString &typed)
{
    if (typed.isEmpty())
        return QString();
    const QString lit = store::conditionLiteral(typed);
    if (field.isEmpty() || field == QStringLiteral("全部")) {
        QStringList parts;
        for (const QString &f : {fields::content, fields::title, fields::author, fields::era})
            parts << lit + QStringLiteral("$") + f;
        return parts.join(QStringLiteral(" .or. "));
    }
    const QString f = field == QStringLiteral("注释") ? fields::notes : field;
    return lit + QStringLiteral("$") + f;
}

// --------------------------------------------------------------- PoemEntry

PoemEntry::PoemEntry(store::Store &store)
    : EntryCycle(store, kPoem,
                 {{fields::title, &PoemBoxes::title, Compare::TrailingBlanks},
                  {fields::author, &PoemBoxes::author, Compare::TrailingBlanks},
                  {fields::era, &PoemBoxes::era, Compare::TrailingBlanks},
                  {fields::category, &PoemBoxes::category, Compare::TrailingBlanks},
                  {fields::genre, &PoemBoxes::genre, Compare::TrailingBlanks},
                  {fields::content, &PoemBoxes::content, Compare::Exact},
                  {fields::notes, &PoemBoxes::annotation, Compare::BothEnds},
                  {fields::impressions, &PoemBoxes::impressions, Compare::TrailingBlanks},
                  {fields::source, &PoemBoxes::source, Compare::TrailingBlanks}})
{}

QString PoemBoxes::*PoemEntry::boxOf(PoemBox box)
{
    // In the order of PoemBox.
    static QString PoemBoxes::*const boxes[] = {&PoemBoxes::title,       &PoemBoxes::era,     &PoemBoxes::category,
                                                &PoemBoxes::genre,       &PoemBoxes::content, &PoemBoxes::annotation,
                                                &PoemBoxes::impressions, &PoemBoxes::source};
    return boxes[int(box)];
}

void PoemEntry::setBox(PoemBox box, const QString &value) { m_boxes.*boxOf(box) = value; }

void PoemEntry::loaded(store::WorkArea &poem)
{
    m_boxes.number = poem.eof() ? QString() : QString::number(poem.number(fields::number));
}

void PoemEntry::startNew(bool clearAll)
{
    const PoemBoxes shown = m_boxes;
    EntryCycle::startNew();
    if (!clearAll) {
        m_boxes.title = shown.title;
        m_boxes.author = shown.author;
        m_boxes.era = shown.era;
        m_boxes.genre = shown.genre;
    }
}

QString PoemEntry::leave(PoemBox box, const QString &value)
{
    QString v = value;
    // A first annotation gets its heading on a line of its own; a text that
    // already starts with it (the box left twice) gets no second one.
    if (box == PoemBox::Annotation && !text::trimBlanks(v).isEmpty() &&
        text::trimBlanks(stored(fields::notes)).isEmpty() && !v.startsWith(kAnnotationHeading))
        v = kAnnotationHeading + QLatin1Char('\n') + v;
    take(boxOf(box), v);
    return v;
}

AuthorBoxLeft PoemEntry::leaveAuthor(const QString &typed)
{
    AuthorBoxLeft out;
    QString author = typed;
    if (beginsWithLatinLetter(author)) {
        author = author.toUpper();
        const qint64 rec = firstRecordByTag(m_store, kPoet, fields::initials, author);
        if (rec > 0)
            author = fieldOfRecord(m_store, kPoet, rec, fields::author);
    }
    m_boxes.author = author;
    out.author = author;
    if (!m_new && !differs(author, area().text(fields::author), Compare::TrailingBlanks))
        return out;
    out.checked = true;
    m_changed = true;
    if (text::trimBlanks(author).isEmpty())
        return out;  // no author to look up
    if (const qint64 rec = firstRecordByTag(m_store, kPoet, fields::author, author); rec > 0) {
        const QString era = fieldOfRecord(m_store, kPoet, rec, fields::era);
        // An author without an era leaves the era box as typed.
        if (!text::trimBlanks(era).isEmpty()) {
            out.eraTaken = true;
            out.era = era;
            m_boxes.era = era;
        }
    }
    out.sameTitle = sameTitlePoems(m_store, author, m_boxes.title);
    return out;
}

bool PoemEntry::leaveEra(const QString &era, QString *error)
{
    take(&PoemBoxes::era, era);
    const QString name = text::trimBlanks(m_boxes.author);
    if (name.isEmpty())
        return true;  // no author to create or date
    store::WorkArea &poet = m_store.area(kPoet);
    const qint64 back = poet.eof() ? 0 : poet.recno();
    const qint64 rec = firstRecordByTag(m_store, kPoet, fields::author, name);
    bool ok = true;
    if (rec == 0) {
        ok = atomically(
            m_store, {},
            [&](QString *err) {
                return poet.append({{fields::author, name},
                                    {fields::era, era},
                                    {fields::initials, store::pinyinInitials(name)}},
                                   err) > 0;
            },
            error);
    } else if (text::trimBlanks(fieldOfRecord(m_store, kPoet, rec, fields::era)).isEmpty() &&
               !text::trimBlanks(era).isEmpty()) {
        ok = atomically(
            m_store, {}, [&](QString *err) { return poet.goTo(rec) && poet.replace(fields::era, era, err); }, error);
    }
    // The author screen's pointer is not this screen's business.
    poet.returnTo(back);
    return ok;
}

bool PoemEntry::takeUp(qint64 recno)
{
    if (!area().goTo(recno))
        return false;
    load();
    return true;
}

qint64 PoemEntry::storedAuthorNumber() { return area().eof() ? 0 : area().number(fields::authorNumber); }

QStringList PoemEntry::authorPage()
{
    const qint64 n = storedAuthorNumber();
    store::Statement st = m_store.db().prepare(
        QStringLiteral("SELECT 简介, 评述 FROM main.poet WHERE 作者编号 = ? ORDER BY rowid LIMIT 1"));
    st.bindAll({n});
    bool found = false;
    if (n == 0 || st.readRow(found).failed() || !found)
        return {QString(), QString()};
    return {st.text(0), st.text(1)};
}

void PoemEntry::addValues(QVariantMap &values, store::WorkArea &poem)
{
    qint64 authorNo = m_new ? 0 : poem.number(fields::authorNumber);
    const QString name = text::trimBlanks(m_boxes.author);
    if (const qint64 rec = name.isEmpty() ? 0 : firstRecordByTag(m_store, kPoet, fields::author, name); rec > 0)
        authorNo = fieldOfRecord(m_store, kPoet, rec, fields::authorNumber).toLongLong();
    values.insert(fields::authorNumber, authorNo);
    values.insert(fields::firstLine, text::firstLine(m_boxes.content));
}

}  // namespace qinvera::catalogue
