#include "collection/impressionsdialog.h"
#include "store/fields.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "collection/impressionsnotes.h"
#include "shell/context.h"

namespace qinvera::collection {

ImpressionsDialog::ImpressionsDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_number(poemNumber)
{
    setWindowTitle(QStringLiteral("我的感想"));
    resize(560, 460);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("原来的感想："), this));
    m_old = new QPlainTextEdit(this);  // for reading: edits here are not stored
    lay->addWidget(m_old, 1);
    lay->addWidget(new QLabel(QStringLiteral("请输入新的感想："), this));
    m_new = new QPlainTextEdit(this);
    lay->addWidget(m_new, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    lay->addLayout(row);
    if (const auto rec = poemByNumber(ctx.store(), poemNumber))
        m_old->setPlainText(rec->value(store::fields::impressions).toString());
    m_new->setFocus();
    connect(m_ok, &QPushButton::clicked, this, &ImpressionsDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ImpressionsDialog::confirm()
{
    confirmImpressions(m_ctx.store(), m_ctx.prompt(), m_number, m_ctx.state().signedInMember, QDate::currentDate(),
                       m_new->toPlainText());
    accept();
}

}  // namespace qinvera::collection
