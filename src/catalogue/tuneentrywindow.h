#pragma once
// TuneEntryWindow (poemcplr), caption "词牌信息录入": the ci tunes of the
// table poemcp with name, description and tonal pattern, and the option
// group of the five symbols with "添加" and "修改", on the base record form
// (print button hidden).
#include <memory>

#include "catalogue/tuneentry.h"
#include "framework/recordform.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
}

namespace qinvera::catalogue {

class EntryList;

class TuneEntryWindow : public framework::RecordForm {
    Q_OBJECT
public:
    explicit TuneEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~TuneEntryWindow() override;

    TuneEntry &entry() { return *m_entry; }
    QTableView *list() const { return m_list; }
    QLineEdit *nameBox() const { return m_name; }
    QPlainTextEdit *descriptionBox() const { return m_description; }
    QPlainTextEdit *patternBox() const { return m_pattern; }
    QButtonGroup *symbolGroup() const { return m_symbols; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *modifyButton() const { return m_modify; }

    void leaveName();
    void leaveDescription();
    void leavePattern();
    // "添加" and "修改" with the chosen symbol at the pattern box's caret.
    void addSymbol();
    void modifySymbol();
    void save();

    void startNewRecord() override;
    void loadFields() override;
    bool storeFields() override;
    void refreshView() override;
    void focusFirstField() override;

protected:
    void done(int r) override;

private:
    void showBoxes();
    void selectCurrent();
    void listRowChanged();
    void editPattern(bool replace);
    QChar chosenSymbol() const;

    std::unique_ptr<TuneEntry> m_entry;
    framework::AreaGrid *m_model;
    QTableView *m_list;
    QLineEdit *m_name;
    QPlainTextEdit *m_description, *m_pattern;
    QButtonGroup *m_symbols;
    QPushButton *m_add, *m_modify;
    bool m_filling = false;
    std::unique_ptr<EntryList> m_rows;
    bool m_leaving = false;
};

// Menu bar "词牌信息录入".
void openTuneEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
