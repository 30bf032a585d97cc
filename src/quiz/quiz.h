#pragma once
// The quiz (poemxcy) without its window: the pool of poems a saved
// condition selects, drawing one poem and asking about it (its author, its
// title, or a character hidden in its text), judging the answer, the
// 30-second answer time and the member's scores.
//
// Every draw comes from the one RandomSource and the answer time from the
// Clock the quiz is given, so a test can fix both.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "quiz/chance.h"
#include "quiz/scores.h"
#include "store/runsettings.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::quiz {

inline constexpr qint64 kAnswerTimeMs = 30000;

// Messages of the quiz.
inline const QString kRightFive = QStringLiteral("恭喜你！你做对了！加5分");
inline const QString kRightTen = QStringLiteral("恭喜你！你做对了！加10分");
inline const QString kWrongPrefix = QStringLiteral("很遗憾！正确答案是：");
inline const QString kTimeOut = QStringLiteral("很遗憾，你已经超时了，请在30秒钟内答完");
inline const QString kNoPoems = QStringLiteral("很遗憾！库中没有您所要的数据。");
inline const QString kNoQuestion = QStringLiteral("请先按“开始”出题。");
inline const QString kNoBlank = QStringLiteral("所选诗词中没有可以挖空的字，请换“猜作者”或“猜标题”，或另选条件。");
inline const QString kChooseCondition = QStringLiteral("请先在此选择条件再按开始");
inline const QString kChooseConditionFirst =
    QStringLiteral("请先在工具栏的条件列表中选择一个有诗词的条件，再按“开始”出题。");
// "题目在“{page}”页上，请到那一页作答。"
QString questionOnPage(QuestionKind kind);

// Characters of a text that may be hidden in a fill-the-blank question:
// every character that is not ASCII except "，", "。" and "？" (so "！",
// "；" and the like may be hidden).  Character indices.
QList<int> blankCandidates(QStringView text);

struct Question {
    QuestionKind kind = QuestionKind::Author;
    qint64 recno = 0;             // the poem's record number
    QString title, author, text;  // text as shown: with "＊" in a fill-the-blank question
    QString hidden;               // the hidden character
    int hiddenPos = -1;           // UTF-16 position of the "＊" in text
};

struct Judgement {
    bool right = false;
    int points = 0;
    QString message;
};

// Judges an answer to a question (answers and expected texts without
// leading and trailing blanks).  Author and title: whole-text equality;
// the hidden character: the run-wide text equality (under prefix
// comparison an answer that begins with it is right).
Judgement judge(const Question &q, const QString &answer, store::TextEquality mode);

class Quiz {
public:
    Quiz(store::Store &store, RandomSource &random, const Clock &clock, const QString &member);

    // ---- the pool
    // Descriptions of the saved conditions.
    QStringList conditions() const;
    // Looks the description up among the saved conditions (run-wide text
    // equality) and makes the poems it selects the pool.  Not found: the
    // pool stays, answers false.  *count: the poems of the new pool.
    bool choosePool(const QString &description, qint64 *count = nullptr, QString *error = nullptr);
    void setPool(QList<qint64> recnos) { m_pool = std::move(recnos); }
    const QList<qint64> &pool() const { return m_pool; }
    bool hasPool() const { return !m_pool.isEmpty(); }

    // ---- asking
    enum class Start { Asked, EmptyPool, NoBlank, Busy };
    // Draws a poem of the pool (every entry equally likely), makes it the
    // current record of poem and opens a question of the kind.  For a
    // fill-the-blank question a poem without candidates is put aside and
    // another drawn, until one has candidates or the pool is used up.
    Start start(QuestionKind kind);
    bool asking() const { return m_question.has_value(); }
    const std::optional<Question> &question() const { return m_question; }

    // ---- judging
    // Judges the answer given on the page of `kind`.  Nothing when no
    // question of that kind is open (the message kNoQuestion then serves).
    // The scores are counted (when the member has a record) and the
    // question is closed.
    std::optional<Judgement> answer(QuestionKind kind, const QString &answer);
    // What to tell a user who answers on the page of `kind` while no question
    // of that kind is open, agreeing with the state of "开始": kNoQuestion
    // only while "开始" can be pressed; kChooseConditionFirst without a pool;
    // the page of the open question (questionOnPage) while one is open.
    QString noQuestionMessage(QuestionKind kind) const;

    // ---- the answer time
    qint64 remainingMs() const;
    // When the answer time is over: counts a wrong answer, closes the
    // question and answers true (the caller shows kTimeOut and empties the
    // active page).
    bool checkTimeOut();

    // ---- the member
    bool hasMember() const { return m_scores.hasMember(); }
    Scores scores() const { return m_scores.scores(); }
    // "你好！{member}你目前的积分是:{积分}分", or "小测验" without a record.
    QString caption() const;

private:
    std::optional<Question> ask(QuestionKind kind, qint64 recno);
    store::Store &m_store;
    RandomSource &m_random;
    const Clock &m_clock;
    QString m_member;
    ScoreBook m_scores;
    QList<qint64> m_pool;
    std::optional<Question> m_question;
    qint64 m_deadline = 0;
};

}  // namespace qinvera::quiz
