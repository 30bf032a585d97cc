/*
 * Lets the user describe one comparison and moves the work area to the first record that satisfies
 * it. The controls are read by conditionText, which builds the condition through buildCondition;
 * locate then passes it to searchLocate and turns the outcome into a message or a closed dialog.
 * The work area is held by reference, so it must outlive the dialog, and its position and filter
 * are changed directly.
 */
#include "search/searchdialog.h"
#include "store/fields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "search/conditionbuilder.h"
#include "search/searchlocate.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::search {

SearchDialog::SearchDialog(shell::Context &ctx, store::WorkArea &area, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_area(area)
{
    setObjectName(QStringLiteral("poemsearch"));
    setWindowTitle(QStringLiteral("搜索"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("field"));
    m_field->addItems(comparableFields(area.def()));
    // findText answers -1 when the table has no such field; the box then stays on its first entry.
    const int content = m_field->findText(store::fields::content);
    if (content >= 0)
        m_field->setCurrentIndex(content);
    m_op = new QComboBox(this);
    m_op->setObjectName(QStringLiteral("comparison"));
    m_op->addItems(comparisonCaptions());
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("value"));
    form->addRow(QStringLiteral("字段"), m_field);
    form->addRow(QStringLiteral("比较"), m_op);
    form->addRow(QStringLiteral("值"), m_value);
    lay->addLayout(form);

    auto *scope = new QGroupBox(QStringLiteral("搜索范围"), this);
    auto *sl = new QHBoxLayout(scope);
    m_all = new QRadioButton(QStringLiteral("所有记录"), scope);
    m_set = new QRadioButton(QStringLiteral("当前筛选结果"), scope);
    m_all->setChecked(true);
    sl->addWidget(m_all);
    sl->addWidget(m_set);
    lay->addWidget(scope);

    auto *buttons = new QDialogButtonBox(this);
    // ActionRole does not close the dialog by itself, so it stays open after a failed search. As
    // the default button it also answers Enter in the value box.
    auto *go = buttons->addButton(QStringLiteral("定位(&L)"), QDialogButtonBox::ActionRole);
    go->setObjectName(QStringLiteral("locate"));
    go->setDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    lay->addWidget(buttons);
    connect(go, &QPushButton::clicked, this, &SearchDialog::locate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_value->setFocus();
}

QString SearchDialog::conditionText(QString *error) const
{
    ComparisonRow row;
    row.field = m_field->currentText();
    // Valid because the box is filled from comparisonCaptions, whose order is that of the enum.
    row.op = Comparison(m_op->currentIndex());
    row.value = m_value->text();
    return buildCondition(m_area.def(), {row}, error);
}

void SearchDialog::locate()
{
    QString error;
    const QString cond = conditionText(&error);
    // The test is on error, not on cond: a blank value on a text field gives an empty condition
    // without an error, and that is a valid search.
    if (!error.isEmpty()) {
        m_ctx.prompt().warning(error);
        return;
    }
    m_located = false;
    switch (searchLocate(m_ctx.store(), m_area, cond, m_all->isChecked(), &error)) {
    case SearchOutcome::Invalid:
    case SearchOutcome::Refused:
        m_ctx.prompt().warning(error);
        return;
    case SearchOutcome::NotFound:
        m_ctx.prompt().info(kNothingFound);
        return;
    case SearchOutcome::Located:
        m_located = true;
        accept();
        return;
    // The dialog closes with located() still false, although searchLocate has gone to the first
    // record.
    case SearchOutcome::Empty:
        accept();
        return;
    }
}

}  // namespace qinvera::search
