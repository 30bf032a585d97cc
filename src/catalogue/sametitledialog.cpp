#include "catalogue/sametitledialog.h"
#include "store/fields.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qinvera::catalogue {

SameTitleDialog::SameTitleDialog(const QList<SameTitlePoem> &poems, QWidget *parent) : QDialog(parent), m_poems(poems)
{
    setObjectName(QStringLiteral("cztt"));
    setWindowTitle(QStringLiteral("存在同题作品"));
    setModal(true);
    resize(620, 300);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("库中已有同一作者、同一题目的作品："), this));
    m_table = new QTableWidget(int(poems.size()), 4, this);
    m_table->setHorizontalHeaderLabels(
        {store::fields::number, store::fields::title, store::fields::author, store::fields::firstLine});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < poems.size(); ++i) {
        const SameTitlePoem &p = poems[i];
        const QStringList cells{QString::number(p.number), p.title, p.author, p.firstLine};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    if (!poems.isEmpty())
        m_table->selectRow(0);
    lay->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    m_load = new QPushButton(QStringLiteral("调入编辑"), this);
    m_add = new QPushButton(QStringLiteral("新增作品"), this);
    m_cancel = new QPushButton(QStringLiteral("取消录入"), this);
    buttons->addStretch(1);
    for (QPushButton *b : {m_load, m_add, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_load->setDefault(true);
    lay->addLayout(buttons);
    connect(m_load, &QPushButton::clicked, this, [this] { choose(LoadChosen); });
    connect(m_add, &QPushButton::clicked, this, [this] { choose(GoOnAdding); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { choose(CancelEntry); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { choose(LoadChosen); });
}

void SameTitleDialog::choose(Answer a)
{
    m_answer = a;
    if (a == LoadChosen) {
        const int row = m_table->currentRow() >= 0 ? m_table->currentRow() : 0;
        m_chosen = row < m_poems.size() ? m_poems[row].recno : 0;
        if (m_chosen == 0)
            m_answer = CancelEntry;
    }
    accept();
}

void SameTitleDialog::done(int r)
{
    // Closing the window counts as "取消录入".
    if (r != QDialog::Accepted)
        m_answer = CancelEntry;
    if (!m_sent) {
        m_sent = true;
        Q_EMIT answered(int(m_answer), m_chosen);
    }
    QDialog::done(r);
}

}  // namespace qinvera::catalogue
