#pragma once
// AuthorEntryWindow (poetlr), caption "作者信息录入": the authors of the
// table poet beside their name, era, profile and appraisal, the works list
// in the browser and the quick search, on the entry list window (print
// button hidden).  Every decision is the AuthorEntry's.
#include "catalogue/authorentry.h"
#include "catalogue/entrylistwindow.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qinvera::framework {
class AreaGrid;
}

namespace qinvera::catalogue {

class AuthorEntryWindow : public EntryListWindow<AuthorEntry> {
    Q_OBJECT
public:
    explicit AuthorEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);

    framework::AreaGrid *listModel() const { return m_model; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *eraBox() const { return m_era; }
    QPlainTextEdit *profileBox() const { return m_profile; }
    QPlainTextEdit *appraisalBox() const { return m_appraisal; }
    QPushButton *worksButton() const { return m_works; }
    QComboBox *searchFieldBox() const { return m_search.field; }
    QLineEdit *searchBox() const { return m_search.text; }

    void leaveName();
    void leaveEra();
    void leaveProfile();
    void leaveAppraisal();
    // "该作者作品一览": the poems of the name in the browser.
    void showWorks();
    // A click on a column header orders the list by that column's tag.
    void orderByColumn(int column);
    void save() override;

    void focusFirstField() override;
    void buildContextMenu(framework::RightMenu &menu) override;
    void runContextAction(const QString &action) override;

protected:
    void done(int r) override;

private:
    QWidget *buildForm();
    void fillBoxes() override;
    void takeBoxes() override;

    framework::AreaGrid *m_model;
    QLineEdit *m_number, *m_name;
    QComboBox *m_era;
    QPlainTextEdit *m_profile, *m_appraisal;
    QPushButton *m_works;
    QuickSearchRow m_search;
};

// Menu bar "作者信息录入".
void openAuthorEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
