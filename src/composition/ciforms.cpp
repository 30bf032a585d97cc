#include "composition/ciforms.h"

#include <QRegularExpression>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

TuneForm TuneForm::parse(const QString &name, const QString &description, const QString &pattern)
{
    TuneForm f;
    f.name = name;
    f.description = description;
    f.pattern = pattern;
    f.changesRhyme = description.contains(QStringLiteral("换韵")) || description.contains(QStringLiteral("换平韵")) ||
                     description.contains(QStringLiteral("换仄韵"));
    FormClause current;
    bool stanza = true;
    const auto close = [&] {
        if (current.length > 0) {
            f.clauses.append(current);
            stanza = false;
        }
        current = FormClause();
        current.start = int(f.symbols.size());
    };
    for (QChar ch : pattern) {
        const char32_t c = ch.unicode();
        if (c == U'○' || c == U'●' || c == U'⊙' || c == U'△' || c == U'▲') {
            if (current.length == 0) {
                current.start = int(f.symbols.size());
                current.stanzaStart = stanza;
            }
            f.symbols.append(c);
            ++current.length;
        } else if (c == U'，' || c == U'、' || c == U'。' || c == U'\n') {
            close();
            if (c == U'\n')
                stanza = true;
        }
    }
    close();
    return f;
}

QStringList tuneNamesOf(const QString &title)
{
    QStringList names;
    QString t = store::text::trimBlanks(title);
    // A name in brackets after the tune ("念奴娇（赤壁怀古）") is a title.
    static const QRegularExpression brackets(QStringLiteral("[（(【［].*$"));
    for (const QString &part : t.split(QRegularExpression(QStringLiteral("[·•・ ./／]")), Qt::SkipEmptyParts)) {
        QString n = part;
        n.remove(brackets);
        n = store::text::trimBlanks(n);
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    }
    // Variant spellings of tune names: 六么令/六幺令, 薄幸/薄倖, 瑶花/瑶华.
    static const std::pair<char16_t, char16_t> variants[] = {{u'么', u'幺'}, {u'幸', u'倖'}, {u'花', u'华'}};
    const int own = int(names.size());
    for (int i = 0; i < own; ++i) {
        for (const auto &[x, y] : variants) {
            QString a = names[i];
            QString b = names[i];
            a.replace(QChar(x), QChar(y));
            b.replace(QChar(y), QChar(x));
            for (const QString &v : {a, b})
                if (!names.contains(v))
                    names << v;
        }
    }
    return names;
}

void TuneBook::add(const QString &name, const QString &description, const QString &pattern)
{
    const int index = int(m_forms.size());
    m_forms.append(TuneForm::parse(store::text::trimBlanks(name), description, pattern));
    m_byName[m_forms.last().name].append(index);
    static const QRegularExpression aliases(QStringLiteral("又名([^。，；]*)"));
    auto it = aliases.globalMatch(description);
    while (it.hasNext()) {
        for (const QString &a : it.next().captured(1).split(QChar(u'、'), Qt::SkipEmptyParts)) {
            const QString alias = store::text::trimBlanks(a);
            if (!alias.isEmpty() && !m_byAlias[alias].contains(index))
                m_byAlias[alias].append(index);
        }
    }
}

QList<TuneForm> TuneBook::forms(const QString &title) const
{
    QList<TuneForm> out;
    QList<int> taken;
    const auto take = [&](const QList<int> &indexes, int priority) {
        for (int i : indexes) {
            if (taken.contains(i) || m_forms[i].symbols.isEmpty())
                continue;
            taken << i;
            TuneForm f = m_forms[i];
            f.priority = priority;
            out << f;
        }
    };
    const QStringList names = tuneNamesOf(title);
    for (const QString &n : names)
        take(m_byName.value(n), 0);
    for (const QString &n : names)
        take(m_byAlias.value(n), 1);
    static const QStringList suffixes{QStringLiteral("慢"), QStringLiteral("令"), QStringLiteral("近"),
                                      QStringLiteral("引")};
    for (const QString &n : names) {
        QStringList related;
        for (const QString &s : suffixes) {
            related << n + s;
            if (n.endsWith(s) && n.size() > s.size() + 1)
                related << n.left(n.size() - s.size());
        }
        for (const QString &r : related) {
            take(m_byName.value(r), 2);
            take(m_byAlias.value(r), 2);
        }
    }
    return out;
}

namespace {

struct KeptBook {
    const store::Store *store = nullptr;
    const void *connection = nullptr;
    std::string file;
    QString signature;
    TuneBook book;
};

std::vector<std::unique_ptr<KeptBook>> &keptBooks()
{
    static std::vector<std::unique_ptr<KeptBook>> kept;
    return kept;
}

QString bookSignature(store::Store &st)
{
    store::Statement s =
        st.db().prepare(QStringLiteral("SELECT count(*), total(length(\"格律\")), max(rowid), total(_del) FROM poemcp"),
                        nullptr, false);
    bool found = false;
    if (!s.isValid() || s.readRow(found).failed() || !found)
        return {};
    return s.text(0) + QLatin1Char('/') + s.text(1) + QLatin1Char('/') + s.text(2) + QLatin1Char('/') + s.text(3);
}

TuneBook loadBook(store::Store &st)
{
    TuneBook b;
    QString sql = QStringLiteral("SELECT \"词牌名\", \"说明\", \"格律\" FROM poemcp");
    if (!st.settings().showDeleted())
        sql += QStringLiteral(" WHERE _del = 0");
    sql += QStringLiteral(" ORDER BY rowid");
    store::Statement s = st.db().prepare(sql, nullptr, false);
    if (!s.isValid())
        return b;
    // A read that fails part way gives no book rather than part of one.
    if (s.forEachRow([&] { b.add(s.text(0), s.text(1), s.text(2)); }).failed())
        return TuneBook();
    return b;
}

}  // namespace

const TuneBook &TuneBook::of(store::Store &st)
{
    auto &kept = keptBooks();
    const char *f = st.db().handle() ? sqlite3_db_filename(st.db().handle(), "main") : nullptr;
    const std::string file = f ? f : "";
    const QString signature = bookSignature(st) + (st.settings().showDeleted() ? QStringLiteral("+") : QString());
    for (auto &k : kept) {
        if (k->store != &st || k->connection != st.db().handle() || k->file != file)
            continue;
        if (k->signature != signature) {
            k->book = loadBook(st);
            k->signature = signature;
        }
        return k->book;
    }
    auto k = std::make_unique<KeptBook>();
    k->store = &st;
    k->connection = st.db().handle();
    k->file = file;
    k->signature = signature;
    k->book = loadBook(st);
    kept.insert(kept.begin(), std::move(k));
    if (kept.size() > 4)
        kept.resize(4);
    return kept.front()->book;
}

}  // namespace qinvera::composition
