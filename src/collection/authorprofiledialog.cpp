#include "collection/authorprofiledialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "collection/authorprofile.h"
#include "collection/favourites.h"
#include "shell/context.h"

namespace qinvera::collection {

AuthorProfileDialog::AuthorProfileDialog(shell::Context &ctx, qint64 authorNumber, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_author(authorNumber)
{
    setWindowTitle(QStringLiteral("作者信息录入"));
    setSizeGripEnabled(true);  // the boxes grow with the window
    resize(600, 500);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("请输入作者简历："), this));
    m_profile = new QPlainTextEdit(this);
    lay->addWidget(m_profile, 1);
    lay->addWidget(new QLabel(QStringLiteral("请输入作者评析："), this));
    m_commentary = new QPlainTextEdit(this);
    lay->addWidget(m_commentary, 1);
    auto *row = new QHBoxLayout;
    m_works = new QPushButton(QStringLiteral("该作者作品一览"), this);
    row->addWidget(m_works);
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    lay->addLayout(row);

    const AuthorTexts t = authorTexts(ctx.store(), authorNumber);
    m_profile->setPlainText(t.profile);
    m_commentary->setPlainText(t.commentary);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        confirmProfile(m_ctx.store(), m_author, m_profile->toPlainText(), m_commentary->toPlainText());
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_works, &QPushButton::clicked, this, [this] {
        m_worksShown = showAuthorWorks(m_ctx.store(), m_author);
        accept();
    });
}

}  // namespace qinvera::collection
