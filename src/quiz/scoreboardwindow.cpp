#include "quiz/scoreboardwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/areagrid.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::quiz {

ScoreBoardWindow::ScoreBoardWindow(shell::Context &ctx, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jfpx"));
    setWindowTitle(QStringLiteral("积分排行榜"));
    // No close box, no maximise or minimise: "关闭" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    store::WorkArea &members = ctx.store().area(QStringLiteral("poemuser"));
    m_order = std::make_unique<BoardOrder>(members);
    m_model = new framework::AreaGrid(members, kBoardFields, kBoardHeaders, false, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    // The scores are the quiz's to write: the list only shows them.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_grid, 1);
    lay->addLayout(row);
    resize(760, 420);
}

ScoreBoardWindow::~ScoreBoardWindow() = default;

void ScoreBoardWindow::done(int r)
{
    m_order.reset();  // the order poemuser had
    QDialog::done(r);
}

void ScoreBoardWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return;  // only "关闭" closes
    QDialog::keyPressEvent(e);
}

}  // namespace qinvera::quiz
