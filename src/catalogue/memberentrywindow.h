#pragma once
// MemberEntryWindow (userxx), caption "网友信息录入": the members of the
// table poemuser with name, web address, e-mail, postal address and
// profile, and the two buttons that open the workbenches on a member's own
// poems, on the base record form (print button hidden).
#include <memory>

#include "catalogue/memberentry.h"
#include "framework/recordform.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
}

namespace qinvera::catalogue {

class EntryList;

class MemberEntryWindow : public framework::RecordForm {
    Q_OBJECT
public:
    explicit MemberEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~MemberEntryWindow() override;

    MemberEntry &entry() { return *m_entry; }
    QTableView *list() const { return m_list; }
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
    void save();

    void startNewRecord() override;
    void loadFields() override;
    bool storeFields() override;
    void refreshView() override;
    void focusFirstField() override;

private:
    void showBoxes();
    void selectCurrent();
    void listRowChanged();
    QString boxText(MemberBox box) const;

    std::unique_ptr<MemberEntry> m_entry;
    framework::AreaGrid *m_model;
    QTableView *m_list;
    QLineEdit *m_number, *m_name, *m_web, *m_email;
    QPlainTextEdit *m_address, *m_profile;
    QPushButton *m_poems, *m_ci;
    bool m_filling = false;
    std::unique_ptr<EntryList> m_rows;
};

// Menu bar "网友信息录入".
void openMemberEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
