#include "catalogue/choicelistwindow.h"
#include "catalogue/boxevents.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/editrules.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::catalogue {

ChoiceListWindow::ChoiceListWindow(shell::Context &ctx, const ChoiceList &list, QWidget *parent)
    : RecordForm(ctx, QString(), ToolbarKind::None, parent), m_list(list)
{
    setObjectName(list.screen);
    setWindowTitle(list.caption);
    setCloseBox(true);
    resize(300, 380);
    auto *lay = new QVBoxLayout(body());
    lay->addWidget(new QLabel(list.listLabel, body()));
    m_values = new QListWidget(body());
    m_values->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(m_values, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(list.entryLabel, body()));
    m_entry = new QLineEdit(body());
    limitToBytes(m_entry, 10);  // the fields hold 10 bytes
    row->addWidget(m_entry, 1);
    lay->addLayout(row);
    m_close = new QPushButton(QStringLiteral("关闭"), body());
    m_close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    lay->addLayout(buttons);
    connect(m_entry, &QLineEdit::editingFinished, this, &ChoiceListWindow::leaveEntry);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    readValues();
}

void ChoiceListWindow::readValues()
{
    m_values->clear();
    m_values->addItems(fieldValues(ctx().store(), m_list.table, m_list.field));
}

void ChoiceListWindow::leaveEntry()
{
    if (m_entry->text().trimmed().isEmpty())
        return;
    QString error;
    addChoice(ctx().store(), m_list, m_entry->text(), &error);
    if (!error.isEmpty())
        ctx().prompt().warning(error);
    m_entry->clear();
    readValues();
}

CategoryListWindow::CategoryListWindow(shell::Context &ctx, QWidget *parent)
    : ChoiceListWindow(ctx, categoryList(), parent)
{}

GenreListWindow::GenreListWindow(shell::Context &ctx, QWidget *parent) : ChoiceListWindow(ctx, genreList(), parent) {}

void openCategoryList(shell::Context &ctx) { runScreen(ctx, new CategoryListWindow(ctx, ctx.mainWindow)); }

void openGenreList(shell::Context &ctx) { runScreen(ctx, new GenreListWindow(ctx, ctx.mainWindow)); }

}  // namespace qinvera::catalogue
