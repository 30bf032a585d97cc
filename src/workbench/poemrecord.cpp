#include "workbench/poemrecord.h"
#include "store/fields.h"

#include <QRegularExpression>

#include "store/condition.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::workbench {

namespace text = store::text;

namespace {

// The visible records of a table as SQL text (marked ones only while they are visible).
QString visible(store::Store &store)
{
    return store.settings().showDeleted() ? QStringLiteral("1") : store::kDeletedColumn + QStringLiteral(" = 0");
}

QStringList column(store::Store &store, const QString &table, const QString &field)
{
    QStringList out;
    const store::TableDef *def = store::schema::find(table);
    if (!def)
        return out;
    const QString f = store::quoteIdent(field);
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1, rowid").arg(f, def->sqlName(), visible(store)));
    // Choices only: a list that cannot be read offers none rather than part.
    if (st.forEachRow([&] { out << text::rtrimBlanks(st.text(0)); }).failed())
        return {};
    return out;
}

QString cutBefore(const QString &s, const QString &mark)
{
    const qsizetype i = s.indexOf(mark);
    return i < 0 ? s : s.left(i);
}

}  // namespace

QStringList poemGenres()
{
    return {QStringLiteral("五绝"), QStringLiteral("七绝"), QStringLiteral("五律"),
            QStringLiteral("七律"), QStringLiteral("词"),   QStringLiteral("散曲")};
}

QString listCondition(Workbench kind, const QString &member)
{
    const QString author = QStringLiteral("作者==") + store::conditionLiteral(text::trimBlanks(member));
    const QString genre = store::conditionLiteral(kCiGenre);
    return kind == Workbench::Ci ? author + QStringLiteral(" .and. 体裁==") + genre
                                 : author + QStringLiteral(" .and. .not. 体裁==") + genre;
}

PoemBoxes boxesOf(const store::WorkArea &a)
{
    PoemBoxes b;
    b.title = a.text(store::fields::title);
    b.category = a.text(store::fields::category);
    b.genre = a.text(store::fields::genre);
    b.text = a.text(store::fields::content);
    b.notes = a.text(store::fields::notes);
    b.impressions = a.text(store::fields::impressions);
    return b;
}

bool differs(const PoemBoxes &boxes, const PoemBoxes &record)
{
    auto field = [](const QString &s) { return text::rtrimBlanks(s); };
    return field(boxes.title) != field(record.title) || field(boxes.category) != field(record.category) ||
           field(boxes.genre) != field(record.genre) || text::normalizeLineBreaks(boxes.text) != record.text ||
           text::normalizeLineBreaks(boxes.impressions) != record.impressions;
}

MemberInfo findMember(store::Store &store, const QString &name)
{
    MemberInfo m;
    const QString wanted = text::trimBlanks(name);
    if (wanted.isEmpty())
        return m;
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT \"作者编号\", \"网址\", \"email\", \"地址\", \"简介\" FROM main.poemuser "
                       "WHERE \"姓名\" = ? AND %1 ORDER BY rowid LIMIT 1")
            .arg(visible(store)));
    st.bindAll({wanted});
    bool found = false;
    if (st.readRow(found).failed() || !found)
        return m;
    m.found = true;
    m.number = st.int64(0);
    m.details = QStringLiteral("网址：%1\nemail：%2\n通信地址：%3\n简介：%4")
                    .arg(text::trimBlanks(st.text(1)), text::trimBlanks(st.text(2)), text::trimBlanks(st.text(3)),
                         text::trimBlanks(st.text(4)));
    return m;
}

QVariantMap savedFields(Workbench kind, const PoemBoxes &b, const QString &member, qint64 memberNumber,
                        const QString &tune)
{
    const QString content = text::normalizeLineBreaks(b.text);
    QVariantMap v;
    v.insert(store::fields::title, kind == Workbench::Ci ? ciTitleForSave(b.title, tune) : b.title);
    v.insert(store::fields::category, b.category);
    v.insert(store::fields::genre, kind == Workbench::Ci ? kCiGenre : b.genre);
    v.insert(store::fields::content, content);
    v.insert(store::fields::notes, b.notes);
    v.insert(store::fields::impressions, text::normalizeLineBreaks(b.impressions));
    v.insert(store::fields::author, text::trimBlanks(member));
    v.insert(store::fields::authorNumber, memberNumber);
    v.insert(store::fields::firstLine, text::firstLine(content));
    return v;
}

QString saveRefusal(const QVariantMap &fields)
{
    const store::TableDef *def = store::schema::find(QStringLiteral("userpoem"));
    for (const QString &name : {store::fields::title, store::fields::category}) {
        const store::FieldDef *f = def ? def->field(name) : nullptr;
        const QString value = text::rtrimBlanks(fields.value(name).toString());
        if (f && text::width(value) > f->width)
            return QStringLiteral("%1“%2”太长：最多 %3 个字节（%4 个汉字），请改短后再保存。")
                .arg(name, value)
                .arg(f->width)
                .arg(f->width / 2);
    }
    return {};
}

QString ciTitleForSave(const QString &title, const QString &tune)
{
    const QString t = text::trimBlanks(title);
    const QString name = text::trimBlanks(tune);
    if (t.contains(kTuneDot) || t.contains(QLatin1Char(' ')) || name.isEmpty() || name == kChooseTuneHint)
        return title;
    return name + kTuneDot + title;
}

QString tuneOfTitle(const QString &title)
{
    if (title.contains(kTuneDot))
        return cutBefore(title, kTuneDot);
    if (title.contains(QLatin1Char(' ')))
        return cutBefore(title, QStringLiteral(" "));
    return {};
}

QString checkTuneOfTitle(const QString &title) { return cutBefore(title, kTuneDot); }

QStringList tuneNames(store::Store &store) { return column(store, QStringLiteral("poemcp"), store::fields::tuneName); }

QStringList categories(store::Store &store) { return column(store, QStringLiteral("poemlb"), store::fields::category); }

QString patternOfTune(store::Store &store, const QString &name, bool *found)
{
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT \"格律\" FROM main.poemcp WHERE \"词牌名\" = ? AND %1 ORDER BY rowid LIMIT 1")
            .arg(visible(store)));
    st.bindAll({text::rtrimBlanks(name)});
    bool row = false;
    const bool ok = !name.isEmpty() && st.readRow(row).ok() && row;
    if (found)
        *found = ok;
    return ok ? st.text(0) : QString();
}

QStringList otherTuneNames(const QString &description)
{
    static const QRegularExpression others(QStringLiteral("又名([^。，；]*)"));
    QStringList names;
    for (auto it = others.globalMatch(description); it.hasNext();)
        for (const QString &n : it.next().captured(1).split(QChar(u'、'), Qt::SkipEmptyParts))
            if (const QString name = text::trimBlanks(n); !name.isEmpty())
                names << name;
    return names;
}

TuneChoice chooseTune(store::Store &store, const QString &name)
{
    TuneChoice c;
    const QString wanted = text::trimBlanks(name);
    bool found = false;
    c.pattern = patternOfTune(store, wanted, &found);
    if (found) {
        c.kind = TuneChoice::ByName;
        return c;
    }
    if (!wanted.isEmpty()) {
        store::Statement st = store.db().prepare(
            QStringLiteral("SELECT \"说明\", \"格律\" FROM main.poemcp WHERE %1 ORDER BY rowid").arg(visible(store)));
        bool matched = false;
        const auto read = st.forEachRow([&] {
            if (!otherTuneNames(st.text(0)).contains(wanted))
                return true;
            c.kind = TuneChoice::ByDescription;
            c.pattern = st.text(1);
            matched = true;
            return false;
        });
        if (matched && read.ok())
            return c;
        c.pattern.clear();
    }
    c.kind = TuneChoice::Unknown;
    c.question = store::Message::question(
        QStringLiteral("您所输入的词牌：\"%1\"，本软件尚未输入格律信息，重新选择吗？").arg(wanted));
    return c;
}

}  // namespace qinvera::workbench
