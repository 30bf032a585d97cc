#pragma once
// AuthorEntryWindow (poetlr), caption "作者信息录入": the authors of the
// table poet beside their name, era, profile and appraisal, the works list
// in the browser and the quick search, on the base record form (print
// button hidden).  Every decision is the AuthorEntry's.
#include <memory>

#include "catalogue/authorentry.h"
#include "framework/recordform.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
}

namespace qinvera::catalogue {

class EntryList;

class AuthorEntryWindow : public framework::RecordForm {
    Q_OBJECT
public:
    explicit AuthorEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~AuthorEntryWindow() override;

    AuthorEntry &entry() { return *m_entry; }
    QTableView *list() const { return m_list; }
    framework::AreaGrid *listModel() const { return m_model; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *eraBox() const { return m_era; }
    QPlainTextEdit *profileBox() const { return m_profile; }
    QPlainTextEdit *appraisalBox() const { return m_appraisal; }
    QPushButton *worksButton() const { return m_works; }
    QComboBox *searchFieldBox() const { return m_searchField; }
    QLineEdit *searchBox() const { return m_search; }

    void leaveName();
    void leaveEra();
    void leaveProfile();
    void leaveAppraisal();
    void runQuickSearch();
    // "该作者作品一览": the poems of the name in the browser.
    void showWorks();
    // A click on a column header orders the list by that column's tag.
    void orderByColumn(int column);
    void save();

    void startNewRecord() override;
    void loadFields() override;
    bool storeFields() override;
    void refreshView() override;
    void focusFirstField() override;
    void buildContextMenu(framework::RightMenu &menu) override;
    void runContextAction(const QString &action) override;

protected:
    void done(int r) override;

private:
    void showBoxes();
    void selectCurrent();
    void listRowChanged();
    void typed();

    std::unique_ptr<AuthorEntry> m_entry;
    framework::AreaGrid *m_model;
    QTableView *m_list;
    QLineEdit *m_number, *m_name;
    QComboBox *m_era;
    QPlainTextEdit *m_profile, *m_appraisal;
    QPushButton *m_works;
    QComboBox *m_searchField;
    QLineEdit *m_search;
    bool m_filling = false;
    std::unique_ptr<EntryList> m_rows;
    bool m_leaving = false;
};

// Menu bar "作者信息录入".
void openAuthorEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
