#include "quiz/quiz.h"

#include "store/fields.h"
#include <algorithm>

#include "search/conditions.h"
#include "store/condition.h"
#include "store/database.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::quiz {

namespace {
constexpr char16_t kAsterisk = u'＊';
}

QList<int> blankCandidates(QStringView text)
{
    QList<int> out;
    int i = 0;
    for (char32_t c : text.toUcs4()) {
        if (c >= 0x80 && c != U'，' && c != U'。' && c != U'？')
            out << i;
        ++i;
    }
    return out;
}

Judgement judge(const Question &q, const QString &answer, store::TextEquality mode)
{
    const QString given = store::text::trimBlanks(answer);
    Judgement j;
    QString expected;
    switch (q.kind) {
    case QuestionKind::Author:
        expected = store::text::trimBlanks(q.author);
        j.right = given == expected;
        j.points = 5;
        break;
    case QuestionKind::Title:
        expected = store::text::trimBlanks(q.title);
        j.right = given == expected;
        j.points = 5;
        break;
    case QuestionKind::Blank:
        expected = q.hidden;
        j.right =
            !expected.isEmpty() && store::textEquals(given, expected,
                                                     mode == store::TextEquality::Prefix ? store::TextEquality::Prefix
                                                                                         : store::TextEquality::Exact);
        j.points = 10;
        break;
    }
    if (j.right) {
        j.message = j.points == 10 ? kRightTen : kRightFive;
    } else {
        j.message = kWrongPrefix + expected;
        j.points = 0;
    }
    return j;
}

Quiz::Quiz(store::Store &store, RandomSource &random, const Clock &clock, const QString &member)
    : m_store(store), m_random(random), m_clock(clock), m_member(store::text::trimBlanks(member)),
      m_scores(store, member)
{}

QStringList Quiz::conditions() const { return search::SavedConditions(m_store).descriptions(); }

bool Quiz::choosePool(const QString &description, qint64 *count, QString *error)
{
    std::optional<QString> text = search::SavedConditions(m_store).conditionOf(description);
    if (!text && description == kWholeLibrary)
        text = QString();
    if (!text)
        return false;
    const store::TableDef *def = store::schema::find(QStringLiteral("poem"));
    QString where = QStringLiteral("t.") + store::kDeletedColumn + QStringLiteral(" = 0");
    QVariantList params;
    if (!store::text::trimBlanks(*text).isEmpty()) {
        const auto cond = store::Condition::parse(*text, *def, error);
        if (!cond)
            return false;
        const store::CompiledCondition c = cond->compile(m_store.settings().equality());
        if (!c.sql.isEmpty()) {
            where += QStringLiteral(" AND (") + c.sql + QLatin1Char(')');
            params = c.params;
        }
    }
    store::Statement st = m_store.db().prepare(
        QStringLiteral("SELECT t.rowid FROM %1 AS t WHERE %2 ORDER BY t.rowid").arg(def->sqlName(), where), error,
        false);
    if (!st.isValid())
        return false;
    st.bindAll(params);
    QList<qint64> pool;
    if (!store::readOk(st.forEachRow([&] { pool << st.int64(0); }), error))
        return false;
    m_pool = std::move(pool);
    if (count)
        *count = m_pool.size();
    return true;
}

std::optional<Question> Quiz::ask(QuestionKind kind, qint64 recno)
{
    store::WorkArea &poem = m_store.poem();
    if (!poem.goTo(recno))
        return std::nullopt;
    Question q;
    q.kind = kind;
    q.recno = recno;
    q.title = poem.text(store::fields::title);
    q.author = poem.text(store::fields::author);
    q.text = poem.text(store::fields::content);
    if (kind == QuestionKind::Blank) {
        const QList<int> candidates = blankCandidates(q.text);
        if (candidates.isEmpty())
            return std::nullopt;
        const int at = candidates[m_random.below(candidates.size())];
        const int pos = store::text::utf16PosOfChar(q.text, at);
        const int len = store::text::utf16PosOfChar(q.text, at + 1) - pos;
        q.hidden = q.text.mid(pos, len);
        q.text.replace(pos, len, QChar(kAsterisk));
        q.hiddenPos = pos;
    }
    return q;
}

Quiz::Start Quiz::start(QuestionKind kind)
{
    if (asking())
        return Start::Busy;
    if (m_pool.isEmpty())
        return Start::EmptyPool;
    std::optional<Question> q;
    if (kind != QuestionKind::Blank) {
        q = ask(kind, m_pool[m_random.below(m_pool.size())]);
    } else {
        // Poems without a candidate are put aside until one is found.
        QList<qint64> left = m_pool;
        while (!q && !left.isEmpty()) {
            const qsizetype i = m_random.below(left.size());
            q = ask(kind, left[i]);
            left.swapItemsAt(i, left.size() - 1);
            left.removeLast();
        }
    }
    if (!q)
        return kind == QuestionKind::Blank ? Start::NoBlank : Start::EmptyPool;
    m_question = std::move(q);
    m_deadline = m_clock.nowMs() + kAnswerTimeMs;
    return Start::Asked;
}

std::optional<Judgement> Quiz::answer(QuestionKind kind, const QString &given)
{
    if (!m_question || m_question->kind != kind)
        return std::nullopt;
    const Judgement j = judge(*m_question, given, m_store.settings().equality());
    if (j.right)
        m_scores.countRight(kind, j.points);
    else
        m_scores.countWrong();
    m_question.reset();
    return j;
}

QString questionOnPage(QuestionKind kind)
{
    static const QString pages[] = {QStringLiteral("猜作者"), QStringLiteral("猜标题"), QStringLiteral("填空")};
    return QStringLiteral("题目在“%1”页上，请到那一页作答。").arg(pages[std::clamp(int(kind), 0, 2)]);
}

QString Quiz::noQuestionMessage(QuestionKind kind) const
{
    if (m_question && m_question->kind != kind)
        return questionOnPage(m_question->kind);
    if (!hasPool())
        return kChooseConditionFirst;
    return kNoQuestion;
}

qint64 Quiz::remainingMs() const
{
    if (!m_question)
        return 0;
    return std::max<qint64>(0, m_deadline - m_clock.nowMs());
}

bool Quiz::checkTimeOut()
{
    if (!m_question || m_clock.nowMs() < m_deadline)
        return false;
    m_scores.countWrong();
    m_question.reset();
    return true;
}

QString Quiz::caption() const
{
    if (!m_scores.hasMember())
        return QStringLiteral("小测验");
    return QStringLiteral("你好！%1你目前的积分是:%2分").arg(m_member).arg(m_scores.scores().total);
}

}  // namespace qinvera::quiz
