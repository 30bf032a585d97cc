#include "quiz/scores.h"
#include "store/fields.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::quiz {

namespace {
const store::TableDef &members() { return *store::schema::find(QStringLiteral("poemuser")); }
}  // namespace

ScoreBook::ScoreBook(store::Store &store, const QString &member)
    : m_store(store), m_member(store::text::trimBlanks(member))
{}

qint64 ScoreBook::recno() const
{
    if (m_member.isEmpty())
        return 0;
    return m_store.db()
        .scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? AND %3 = 0 ORDER BY rowid LIMIT 1")
                    .arg(members().sqlName(), store::quoteIdent(store::fields::memberName), store::kDeletedColumn),
                {m_member})
        .toLongLong();
}

Scores ScoreBook::scores() const
{
    Scores s;
    const qint64 r = recno();
    if (r == 0)
        return s;
    QStringList cols;
    for (const QString &f : kBoardFields.mid(1))
        cols << store::quoteIdent(f);
    store::Statement st = m_store.db().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QStringLiteral(", ")), members().sqlName()));
    st.bindAll({r});
    bool found = false;
    if (st.readRow(found).ok() && found) {
        s.total = st.int64(0);
        s.author = st.int64(1);
        s.title = st.int64(2);
        s.blank = st.int64(3);
        s.answered = st.int64(4);
        s.wrong = st.int64(5);
    }
    return s;
}

bool ScoreBook::add(const QString &field, qint64 points, bool wrong)
{
    const qint64 r = recno();
    if (r == 0)
        return false;
    const auto inc = [](const QString &f) {
        return store::quoteIdent(f) + QStringLiteral(" = ") + store::quoteIdent(f) + QStringLiteral(" + ?");
    };
    QStringList sets{inc(store::fields::answerCount)};
    QVariantList params{1};
    if (wrong) {
        sets << inc(store::fields::wrongCount);
        params << 1;
    } else {
        sets << inc(store::fields::score) << inc(field);
        params << points << points;
    }
    params << r;
    const bool ok = m_store.db().run(
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(members().sqlName(), sets.join(QStringLiteral(", "))),
        params);
    // The shared work area reads the new counters when it is on the record.
    if (m_store.hasArea(QStringLiteral("poemuser"))) {
        store::WorkArea &area = m_store.area(QStringLiteral("poemuser"));
        if (area.recno() == r)
            area.refresh();
    }
    return ok;
}

bool ScoreBook::countRight(QuestionKind kind, int points)
{
    const QString field = kind == QuestionKind::Author  ? store::fields::authorScore
                          : kind == QuestionKind::Title ? store::fields::titleScore
                                                        : store::fields::blankScore;
    return add(field, points, false);
}

bool ScoreBook::countWrong() { return add(QString(), 0, true); }

BoardOrder::BoardOrder(store::WorkArea &members)
    : m_members(members), m_order(members.order()), m_recno(members.recno())
{
    // jf and the order found are tags of the schema: setting them cannot fail.
    (void)m_members.setOrder(QStringLiteral("jf"));
}

BoardOrder::~BoardOrder()
{
    (void)m_members.setOrder(m_order);
    m_members.returnTo(m_recno);
}

}  // namespace qinvera::quiz
