#include "quiz/quizwindow.h"
#include "store/fields.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/simpletoolbar.h"
#include "quiz/scoreboardwindow.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::quiz {

namespace {
constexpr int kTickMs = 250;
}

QuizWindow::QuizWindow(shell::Context &ctx, RandomSource *random, const Clock *clock, QWidget *parent)
    : RecordForm(ctx, QString(), ToolbarKind::Empty, parent)
{
    setObjectName(QStringLiteral("poemxcy"));
    if (!random) {
        m_ownRandom = std::make_unique<RandomSource>(RandomSource::clockSeed());
        random = m_ownRandom.get();
    }
    if (!clock) {
        m_ownClock = std::make_unique<SteadyClock>();
        clock = m_ownClock.get();
    }
    m_quiz = std::make_unique<Quiz>(ctx.store(), *random, *clock, ctx.state().signedInMember);
    setWindowTitle(m_quiz->caption());
    resize(820, 560);

    framework::SimpleToolbar *bar = simpleToolbar();
    bar->hideButtons({bar->previewButton});
    m_board = bar->addButton(QStringLiteral("排行"), QStringLiteral("所有参与者的成绩排行"),
                             style()->standardIcon(QStyle::SP_FileDialogListView), true);
    m_start = bar->addButton(QStringLiteral("开始"), QStringLiteral("开始随机出题"),
                             style()->standardIcon(QStyle::SP_MediaPlay), true);
    m_conditions = new QComboBox(bar);
    m_conditions->setObjectName(QStringLiteral("cotj"));
    m_conditions->setToolTip(QStringLiteral("请选择条件以确定范围"));
    m_conditions->setPlaceholderText(kChooseCondition);
    m_conditions->addItems(m_quiz->conditions());
    m_conditions->setCurrentIndex(-1);
    m_conditions->setMinimumWidth(240);
    bar->insertWidget(bar->actions().first(), m_conditions);
    connect(m_conditions, &QComboBox::activated, this, &QuizWindow::chooseCondition);
    connect(m_start, &QToolButton::clicked, this, &QuizWindow::start);
    connect(m_board, &QToolButton::clicked, this, &QuizWindow::showBoard);

    m_tabs = new QTabWidget(body());
    m_pages[int(QuestionKind::Author)] = buildPage(QuestionKind::Author);
    m_pages[int(QuestionKind::Title)] = buildPage(QuestionKind::Title);
    m_pages[int(QuestionKind::Blank)] = buildPage(QuestionKind::Blank);
    m_tabs->addTab(m_pages[0].widget, QStringLiteral("猜作者"));
    m_tabs->addTab(m_pages[1].widget, QStringLiteral("猜标题"));
    m_tabs->addTab(m_pages[2].widget, QStringLiteral("填空"));
    auto *lay = new QVBoxLayout(body());
    lay->addWidget(m_tabs);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &QuizWindow::tick);
    updateStart();
}

QuizWindow::~QuizWindow() { m_timer.stop(); }

QuizWindow::Page QuizWindow::buildPage(QuestionKind kind)
{
    Page p;
    p.widget = new QWidget(m_tabs);
    auto *form = new QFormLayout(p.widget);
    const auto line = [&](const QString &name) {
        auto *e = new QLineEdit(p.widget);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    QString answerLabel;
    switch (kind) {
    case QuestionKind::Author:
        p.title = line(QStringLiteral("标题"));
        form->addRow(QStringLiteral("标题"), p.title);
        answerLabel = QStringLiteral("作者是：");
        break;
    case QuestionKind::Title:
        p.author = line(store::fields::author);
        form->addRow(QStringLiteral("作者是："), p.author);
        answerLabel = QStringLiteral("标题是：");
        break;
    case QuestionKind::Blank:
        p.title = line(QStringLiteral("标题"));
        p.author = line(store::fields::author);
        form->addRow(QStringLiteral("标题是："), p.title);
        form->addRow(QStringLiteral("作者是："), p.author);
        answerLabel = QStringLiteral("请输入空缺的字：");
        break;
    }
    p.text = new QTextEdit(p.widget);
    p.text->setObjectName(store::fields::content);
    p.text->setReadOnly(true);
    QFont f = p.text->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    p.text->setFont(f);
    form->addRow(p.text);
    p.answer = new QLineEdit(p.widget);
    p.answer->setObjectName(QStringLiteral("答案"));
    p.ok = new QPushButton(QStringLiteral("确定"), p.widget);
    p.ok->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(p.answer, 1);
    row->addWidget(p.ok);
    form->addRow(answerLabel, row);
    connect(p.ok, &QPushButton::clicked, this, [this, kind] { judge(kind); });
    connect(p.answer, &QLineEdit::returnPressed, this, [this, kind] { judge(kind); });
    return p;
}

QuestionKind QuizWindow::activeKind() const { return QuestionKind(std::clamp(m_tabs->currentIndex(), 0, 2)); }

void QuizWindow::clearPage(QuestionKind kind)
{
    Page &p = m_pages[int(kind)];
    for (QLineEdit *e : {p.title, p.author, p.answer})
        if (e)
            e->clear();
    p.text->clear();
    p.text->setExtraSelections({});
}

void QuizWindow::updateStart() { m_start->setEnabled(m_quiz->hasPool() && !m_quiz->asking()); }

void QuizWindow::chooseCondition(int index)
{
    if (index < 0)
        return;
    qint64 n = 0;
    QString err;
    if (!m_quiz->choosePool(m_conditions->itemText(index), &n, &err)) {
        if (!err.isEmpty())
            ctx().prompt().warning(err);
    } else if (n == 0) {
        ctx().prompt().info(kNoPoems);
    }
    updateStart();
}

void QuizWindow::start()
{
    const QuestionKind kind = activeKind();
    // Each question draws from a source seeded afresh from the clock (a
    // source handed in by a test keeps its seed).
    if (m_ownRandom)
        m_ownRandom->reseed(RandomSource::clockSeed());
    switch (m_quiz->start(kind)) {
    case Quiz::Start::Busy:
        return;
    case Quiz::Start::EmptyPool:
        ctx().prompt().info(kNoPoems);
        updateStart();
        return;
    case Quiz::Start::NoBlank:
        ctx().prompt().info(kNoBlank);
        return;
    case Quiz::Start::Asked:
        break;
    }
    const Question &q = *m_quiz->question();
    Page &p = m_pages[int(kind)];
    clearPage(kind);
    if (p.title)
        p.title->setText(q.title);
    if (p.author)
        p.author->setText(q.author);
    p.text->setPlainText(q.text);
    if (kind == QuestionKind::Blank && q.hiddenPos >= 0) {
        // The asterisk stays highlighted while the answer is typed.
        QTextCursor c(p.text->document());
        c.setPosition(q.hiddenPos);
        c.setPosition(q.hiddenPos + 1, QTextCursor::KeepAnchor);
        QTextEdit::ExtraSelection sel;
        sel.cursor = c;
        sel.format.setBackground(QColor(0x30, 0x60, 0xc0));
        sel.format.setForeground(Qt::white);
        p.text->setExtraSelections({sel});
        p.text->setTextCursor(c);
    }
    m_timer.start();
    p.answer->setFocus();
    updateStart();
}

void QuizWindow::judge(QuestionKind kind)
{
    Page &p = m_pages[int(kind)];
    const std::optional<Judgement> j = m_quiz->answer(kind, p.answer->text());
    if (!j) {
        // Said so that it agrees with "开始": pressable, or why it is not.
        ctx().prompt().info(m_quiz->noQuestionMessage(kind));
        return;
    }
    m_timer.stop();
    ctx().prompt().info(j->message);
    if (j->right)
        setWindowTitle(m_quiz->caption());
    clearPage(kind);
    updateStart();
}

void QuizWindow::tick()
{
    if (!m_quiz->checkTimeOut())
        return;
    m_timer.stop();
    ctx().prompt().info(kTimeOut);
    clearPage(activeKind());
    updateStart();
}

void QuizWindow::showBoard()
{
    hide();
    ScoreBoardWindow board(ctx(), parentWidget());
    ctx().runner().run(&board);
    show();
}

void openQuiz(shell::Context &ctx)
{
    QuizWindow screen(ctx, nullptr, nullptr, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::quiz
