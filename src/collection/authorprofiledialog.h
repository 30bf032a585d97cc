#pragma once
// 作者信息录入: the profile and commentary of the current poem's author.
#include "collection/textboxesdialog.h"

namespace qinvera::collection {

class AuthorProfileDialog : public TextBoxesDialog {
public:
    // authorNumber: 作者编号 of the current poem (0 or unknown: empty boxes).
    AuthorProfileDialog(shell::Context &ctx, qint64 authorNumber, QWidget *parent = nullptr);
    QPlainTextEdit *profileBox() const { return m_profile; }
    QPlainTextEdit *commentaryBox() const { return m_commentary; }
    QPushButton *worksButton() const { return m_works; }
    // True after "该作者作品一览" set the condition of poem.
    bool worksShown() const { return m_worksShown; }

private:
    qint64 m_author;
    QPlainTextEdit *m_profile, *m_commentary;
    QPushButton *m_works;
    bool m_worksShown = false;
};

}  // namespace qinvera::collection
