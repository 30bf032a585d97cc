#pragma once
// TuneEntryWindow (poemcplr), caption "词牌信息录入": the ci tunes of the
// table poemcp with name, description and tonal pattern, and the option
// group of the five symbols with "添加" and "修改", on the entry list window
// (print button hidden).
#include "catalogue/entrylistwindow.h"
#include "catalogue/tuneentry.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qinvera::catalogue {

class TuneEntryWindow : public EntryListWindow<TuneEntry> {
    Q_OBJECT
public:
    explicit TuneEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);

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
    void save() override;

    void focusFirstField() override;

protected:
    void done(int r) override;

private:
    QWidget *buildForm();
    QWidget *buildSymbolGroup(QWidget *parent);
    void fillBoxes() override;
    void takeBoxes() override;
    void editPattern(bool replace);
    QChar chosenSymbol() const;

    QLineEdit *m_name;
    QPlainTextEdit *m_description, *m_pattern;
    QButtonGroup *m_symbols;
    QPushButton *m_add, *m_modify;
};

// Menu bar "词牌信息录入".
void openTuneEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
