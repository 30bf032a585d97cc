#pragma once
#include "store/fields.h"
// Quiz scores of the members (table poemuser): the counters one answer
// changes, written at once, and the score board's rows.
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::quiz {

enum class QuestionKind { Author, Title, Blank };

struct Scores {
    qint64 total = 0;     // 积分
    qint64 author = 0;    // 作者积分
    qint64 title = 0;     // 标题积分
    qint64 blank = 0;     // 填空积分
    qint64 answered = 0;  // 总答题数
    qint64 wrong = 0;     // 出错次数
};

// The score record of one member, found by the whole name among the
// records without a deletion mark.
class ScoreBook {
public:
    ScoreBook(store::Store &store, const QString &member);

    bool hasMember() const { return recno() > 0; }
    Scores scores() const;
    // A right answer: the kind's points to its field and to 积分, one more
    // answered question.  A wrong answer or a time-out: one more error and
    // one more answered question.  One statement each, written at once;
    // false (nothing written) when the member has no record.
    bool countRight(QuestionKind kind, int points);
    bool countWrong();

private:
    qint64 recno() const;
    bool add(const QString &field, qint64 points, bool wrong);
    store::Store &m_store;
    QString m_member;
};

// The score board: poemuser in the descending order of the tag jf, equal
// totals in the order the tag gives them.
inline const QStringList kBoardHeaders{QStringLiteral("测试者"),  QStringLiteral("总积分"),  store::fields::authorScore,
                                       store::fields::titleScore, store::fields::blankScore, store::fields::answerCount,
                                       store::fields::wrongCount};
inline const QStringList kBoardFields{store::fields::memberName, store::fields::score,      store::fields::authorScore,
                                      store::fields::titleScore, store::fields::blankScore, store::fields::answerCount,
                                      store::fields::wrongCount};

// Sets the order jf on the work area of poemuser while it lives and puts
// the order it found back when it goes.
class BoardOrder {
public:
    explicit BoardOrder(store::WorkArea &members);
    ~BoardOrder();
    BoardOrder(const BoardOrder &) = delete;
    BoardOrder &operator=(const BoardOrder &) = delete;

private:
    store::WorkArea &m_members;
    QString m_order;
    qint64 m_recno;
};

}  // namespace qinvera::quiz
