#pragma once
// MemberEntryWindow (userxx), caption "网友信息录入": the members of the
// table poemuser with name, web address, e-mail, postal address and
// profile, and the two buttons that open the workbenches on a member's own
// poems, on the entry list window (print button hidden).
#include "catalogue/entrylistwindow.h"
#include "catalogue/memberentry.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qinvera::catalogue {

class MemberEntryWindow : public EntryListWindow<MemberEntry> {
    Q_OBJECT
public:
    explicit MemberEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *webBox() const { return m_web; }
    QLineEdit *emailBox() const { return m_email; }
    QPlainTextEdit *addressBox() const { return m_address; }
    QPlainTextEdit *profileBox() const { return m_profile; }
    QPushButton *poemsButton() const { return m_poems; }
    QPushButton *ciButton() const { return m_ci; }

    void leave(MemberBox box);
    // "该作者诗作一览" / "该作者词作一览": the workbench command for the member.
    void openWorks(const QString &command);

    void focusFirstField() override;

private:
    QWidget *buildForm();
    void fillBoxes() override;
    void takeBoxes() override;
    QWidget *boxOf(MemberBox box) const;

    QLineEdit *m_number, *m_name, *m_web, *m_email;
    QPlainTextEdit *m_address, *m_profile;
    QPushButton *m_poems, *m_ci;
};

// Menu bar "网友信息录入".
void openMemberEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
