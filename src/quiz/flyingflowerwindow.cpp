#include "quiz/flyingflowerwindow.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "browser/sidehooks.h"
#include "shell/context.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::quiz {

namespace sv = store::verseindex;

FlyingFlowerWindow::FlyingFlowerWindow(shell::Context &ctx, std::function<int(int)> draw, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_draw(std::move(draw))
{
    setWindowTitle(QStringLiteral("飞花令"));
    auto *lay = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildGamePage(), QStringLiteral("飞花令对答"));
    m_pages->addTab(buildListPage(), QStringLiteral("诗句查找"));
    lay->addWidget(m_pages);
    resize(900, 620);
}

FlyingFlowerWindow::~FlyingFlowerWindow() = default;

QWidget *FlyingFlowerWindow::buildListPage()
{
    auto *page = new QWidget(this);
    auto *l = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("字或词"), page));
    m_character = new QLineEdit(QStringLiteral("花"), page);
    m_character->setObjectName(QStringLiteral("character"));
    m_character->setMaximumWidth(120);
    bar->addWidget(m_character);
    bar->addWidget(new QLabel(QStringLiteral("在句中第"), page));
    m_position = new QSpinBox(page);
    m_position->setObjectName(QStringLiteral("position"));
    m_position->setRange(0, 30);
    m_position->setSpecialValueText(QStringLiteral("任意"));
    bar->addWidget(m_position);
    bar->addWidget(new QLabel(QStringLiteral("字"), page));
    m_length = new QComboBox(page);
    m_length->setObjectName(QStringLiteral("length"));
    m_length->addItems({QStringLiteral("句长不限"), QStringLiteral("五言句"), QStringLiteral("七言句")});
    bar->addWidget(m_length);
    auto *find = new QPushButton(QStringLiteral("查找"), page);
    find->setAutoDefault(false);
    bar->addWidget(find);
    bar->addStretch(1);
    m_count = new QLabel(page);
    bar->addWidget(m_count);
    l->addLayout(bar);
    m_list = new QTableWidget(0, 4, page);
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("诗句"), QStringLiteral("题目"), QStringLiteral("作者"), QStringLiteral("年代")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 260);
    m_list->setColumnWidth(1, 300);
    m_list->setToolTip(QStringLiteral("双击一句，打开这首诗词"));
    l->addWidget(m_list, 1);
    connect(find, &QPushButton::clicked, this, &FlyingFlowerWindow::findLines);
    connect(m_character, &QLineEdit::returnPressed, this, &FlyingFlowerWindow::findLines);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openLine(row); });
    return page;
}

void FlyingFlowerWindow::findLines()
{
    const sv::Query q{m_character->text(), m_position->value(),
                      m_length->currentIndex() == 1   ? 5
                      : m_length->currentIndex() == 2 ? 7
                                                      : 0};
    if (sv::searchedText(q.text).isEmpty()) {
        m_ctx.prompt().info(QStringLiteral("请输入要找的字或词（汉字）。"));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!sv::find(m_ctx.store().db(), q, m_hits, &error)) {
        m_ctx.prompt().warning(QStringLiteral("查找诗句失败：%1").arg(error));
        return;
    }
    // A very long list is shown in part; the count says how many there are.
    constexpr int kShown = 5000;
    const int shown = int(std::min<qsizetype>(m_hits.size(), kShown));
    m_list->setRowCount(shown);
    for (int i = 0; i < shown; ++i) {
        const sv::Hit &h = m_hits.at(i);
        const QStringList cells{h.text, h.title, h.author, h.era};
        for (int c = 0; c < cells.size(); ++c)
            m_list->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    m_count->setText(m_hits.size() > shown
                         ? QStringLiteral("共 %1 句（列出前 %2 句），用时 %3 毫秒")
                               .arg(m_hits.size())
                               .arg(shown)
                               .arg(clock.elapsed())
                         : QStringLiteral("共 %1 句，用时 %2 毫秒").arg(m_hits.size()).arg(clock.elapsed()));
}

void FlyingFlowerWindow::openLine(int row)
{
    if (row < 0 || row >= m_hits.size())
        return;
    store::WorkArea &poem = m_ctx.store().poem();
    if (!poem.goTo(m_hits.at(row).rowid)) {
        m_ctx.prompt().warning(QStringLiteral("这首诗词已不在诗库中。"));
        return;
    }
    browser::openSinglePage(m_ctx, this);
}

QWidget *FlyingFlowerWindow::buildGamePage()
{
    auto *page = new QWidget(this);
    auto *l = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("令字"), page));
    m_gameCharacter = new QLineEdit(QStringLiteral("花"), page);
    m_gameCharacter->setObjectName(QStringLiteral("gameCharacter"));
    m_gameCharacter->setMaximumWidth(80);
    bar->addWidget(m_gameCharacter);
    auto *start = new QPushButton(QStringLiteral("开始"), page);
    start->setAutoDefault(false);
    bar->addWidget(start);
    bar->addStretch(1);
    l->addLayout(bar);
    m_log = new QTextEdit(page);
    m_log->setObjectName(QStringLiteral("gameLog"));
    m_log->setReadOnly(true);
    l->addWidget(m_log, 1);
    m_note = new QLabel(page);
    m_note->setObjectName(QStringLiteral("gameNote"));
    l->addWidget(m_note);
    auto *say = new QHBoxLayout;
    say->addWidget(new QLabel(QStringLiteral("我的诗句"), page));
    m_line = new QLineEdit(page);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setPlaceholderText(QStringLiteral("输入一句含令字的诗，回车"));
    say->addWidget(m_line, 1);
    m_say = new QPushButton(QStringLiteral("对答"), page);
    m_say->setAutoDefault(false);
    say->addWidget(m_say);
    l->addLayout(say);
    m_line->setEnabled(false);
    m_say->setEnabled(false);
    connect(start, &QPushButton::clicked, this, &FlyingFlowerWindow::startGame);
    connect(m_gameCharacter, &QLineEdit::returnPressed, this, &FlyingFlowerWindow::startGame);
    connect(m_say, &QPushButton::clicked, this, &FlyingFlowerWindow::sayLine);
    connect(m_line, &QLineEdit::returnPressed, this, &FlyingFlowerWindow::sayLine);
    return page;
}

void FlyingFlowerWindow::startGame()
{
    m_game = std::make_unique<FlyingFlowerGame>(m_ctx.store().db(), m_gameCharacter->text(), m_draw);
    m_log->clear();
    if (m_game->character().isEmpty()) {
        m_note->setText(QStringLiteral("请输入令字（一个汉字或一个词）。"));
        m_game.reset();
        return;
    }
    m_log->append(QStringLiteral("飞花令开始，令字“%1”。请先说一句含“%1”的诗。").arg(m_game->character()));
    m_note->setText(QStringLiteral("轮到你了。"));
    m_line->setEnabled(true);
    m_say->setEnabled(true);
    m_line->clear();
    m_line->setFocus();
}

void FlyingFlowerWindow::appendTurn(const FlyingFlowerGame::Turn &t)
{
    m_log->append(QStringLiteral("%1：%2　——%3《%4》")
                      .arg(t.reader ? QStringLiteral("你") : QStringLiteral("Qinvera"), t.line.text, t.line.author,
                           t.line.title));
}

void FlyingFlowerWindow::sayLine()
{
    if (!m_game)
        return;
    const QString typed = m_line->text();
    const FlyingFlowerGame::Verdict v = m_game->readerSays(typed);
    if (v != FlyingFlowerGame::Verdict::Accepted) {
        m_note->setText(FlyingFlowerGame::message(v, m_game->character(), typed));
        return;
    }
    appendTurn(m_game->turns().last());
    m_line->clear();
    if (!m_game->programAnswers()) {
        m_note->setText(QStringLiteral("诗库中再没有含“%1”而未说过的诗句：你赢了！").arg(m_game->character()));
        m_line->setEnabled(false);
        m_say->setEnabled(false);
        return;
    }
    appendTurn(m_game->turns().last());
    m_note->setText(QStringLiteral("第 %1 轮过后，轮到你了。").arg(m_game->turns().size() / 2));
}

void openFlyingFlower(shell::Context &ctx)
{
    const shell::MenuOffWhileOpen menuOff(ctx);
    FlyingFlowerWindow screen(ctx, {}, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::quiz
