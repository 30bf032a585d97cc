/*
 * Asks for a description and has the browser session save the condition under it. The condition
 * text given to the constructor is only displayed; confirm passes the session nothing but the
 * description. The dialog closes with accept only after the session reports success, otherwise it
 * stays open for another try.
 */
#include "search/saveconditiondialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "search/browsersession.h"

namespace qinvera::search {

SaveConditionDialog::SaveConditionDialog(BrowserSession &session, const QString &condition, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("poemtjsm"));
    setWindowTitle(QStringLiteral("条件说明录入"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("当前条件为:"), this));
    auto *cond = new QLineEdit(condition, this);
    cond->setObjectName(QStringLiteral("condition"));
    // Read-only rather than disabled, so a long condition can still be scrolled and copied.
    cond->setReadOnly(true);
    cond->setMinimumWidth(420);
    lay->addWidget(cond);
    lay->addWidget(new QLabel(QStringLiteral("请为当前条件输入说明,以利查找:"), this));
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QStringLiteral("description"));
    m_desc->setMaxLength(30);  // 说明 holds 60 bytes
    lay->addWidget(m_desc);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAutoDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    lay->addWidget(buttons);
    // The button box's accepted signal is not connected, so a click on ok closes the dialog only
    // through confirm.
    connect(ok, &QPushButton::clicked, this, &SaveConditionDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_desc->setFocus();
}

void SaveConditionDialog::confirm()
{
    if (m_session.saveCondition(m_desc->text())) {
        accept();
        return;
    }
    m_desc->setFocus();
    // With the refused text selected, the next typing replaces it.
    m_desc->selectAll();
}

}  // namespace qinvera::search
