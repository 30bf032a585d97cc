/*
 * Fills two boxes once with an author's stored texts. 确定 passes both texts back under the same
 * author number, while the extra button passes on neither of them: it asks for that author's works
 * and closes the dialog.
 */
#include "collection/authorprofiledialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "collection/authorprofile.h"
#include "collection/favourites.h"
#include "shell/context.h"

namespace qinvera::collection {

AuthorProfileDialog::AuthorProfileDialog(shell::Context &ctx, qint64 authorNumber, QWidget *parent)
    : TextBoxesDialog(ctx, QStringLiteral("作者信息录入"), {600, 500}, parent), m_author(authorNumber)
{
    setSizeGripEnabled(true);  // the boxes grow with the window
    m_profile = addBox(QStringLiteral("请输入作者简历："));
    m_commentary = addBox(QStringLiteral("请输入作者评析："));
    m_works = new QPushButton(QStringLiteral("该作者作品一览"), this);
    addButtons(
        [this] {
            confirmProfile(this->ctx().store(), m_author, m_profile->toPlainText(), m_commentary->toPlainText());
        },
        m_works);

    const AuthorTexts t = authorTexts(ctx.store(), authorNumber);
    m_profile->setPlainText(t.profile);
    m_commentary->setPlainText(t.commentary);

    // Both this button and 确定 end in accept(), so a caller tells them apart by m_worksShown, not
    // by the dialog's result.
    connect(m_works, &QPushButton::clicked, this, [this] {
        m_worksShown = showAuthorWorks(this->ctx().store(), m_author);
        accept();
    });
}

}  // namespace qinvera::collection
