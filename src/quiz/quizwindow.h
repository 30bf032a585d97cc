#pragma once
// poemxcy: the quiz window.  Three pages (猜作者, 猜标题, 填空), the condition
// box that fixes the pool, "开始", "排行" and the close button on the
// toolbar.  The decisions are the Quiz's; the window shows them.
#include <QTimer>
#include <memory>

#include "framework/recordform.h"
#include "quiz/quiz.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace qinvera::quiz {

class QuizWindow : public framework::RecordForm {
    Q_OBJECT
public:
    // `random` and `clock` default to the window's own (seeded from the
    // clock; the steady clock); tests hand in fixed ones.
    explicit QuizWindow(shell::Context &ctx, RandomSource *random = nullptr, const Clock *clock = nullptr,
                        QWidget *parent = nullptr);
    ~QuizWindow() override;

    Quiz &quiz() { return *m_quiz; }

    // The page of each kind and its boxes.
    struct Page {
        QWidget *widget = nullptr;
        QLineEdit *title = nullptr;   // 猜作者, 填空
        QLineEdit *author = nullptr;  // 猜标题, 填空
        QTextEdit *text = nullptr;
        QLineEdit *answer = nullptr;
        QPushButton *ok = nullptr;
    };
    const Page &page(QuestionKind k) const { return m_pages[int(k)]; }
    QTabWidget *pages() const { return m_tabs; }
    QComboBox *conditionBox() const { return m_conditions; }
    QToolButton *startButton() const { return m_start; }
    QToolButton *boardButton() const { return m_board; }
    QTimer &answerTimer() { return m_timer; }

    QuestionKind activeKind() const;
    // The toolbar's controls and the pages' "确定".
    void chooseCondition(int index);
    void start();
    void judge(QuestionKind kind);
    void showBoard();
    // The answer timer's tick: the time-out when the answer time is over.
    void tick();

private:
    Page buildPage(QuestionKind kind);
    void clearPage(QuestionKind kind);
    void updateStart();

    std::unique_ptr<RandomSource> m_ownRandom;
    std::unique_ptr<SteadyClock> m_ownClock;
    std::unique_ptr<Quiz> m_quiz;
    QTimer m_timer;
    Page m_pages[3];
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_conditions = nullptr;
    QToolButton *m_start = nullptr;
    QToolButton *m_board = nullptr;
};

void openQuiz(shell::Context &ctx);

}  // namespace qinvera::quiz
