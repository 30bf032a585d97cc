#include "collection/notesdialog.h"
#include "store/fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "collection/impressionsnotes.h"
#include "shell/context.h"

namespace qinvera::collection {

NotesDialog::NotesDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_number(poemNumber)
{
    setWindowTitle(QStringLiteral("诗词注释"));
    resize(560, 420);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("请输入注释："), this));
    m_box = new QPlainTextEdit(this);
    lay->addWidget(m_box, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    lay->addLayout(row);
    if (const auto rec = poemByNumber(ctx.store(), poemNumber))
        m_box->setPlainText(rec->value(store::fields::notes).toString());
    m_box->setFocus();
    connect(m_ok, &QPushButton::clicked, this, [this] {
        confirmNotes(m_ctx.store(), m_number, m_box->toPlainText());
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace qinvera::collection
