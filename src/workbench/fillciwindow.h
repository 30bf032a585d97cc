#pragma once
// poemtc, "我要填词": the fill-ci workbench.  A member's ci, with the tune
// box (combo2, "填新词请先选择词牌"), the tune's pattern (txtcp) beside the
// tone strip of 词韵平仄, the live prompt "此处当用平声"/"此处当用仄声" as a
// character is typed, the pattern-aligned view that pairs every character
// with its symbol whatever the line division, the title convention
// "tune·title", the ci check and the same-rhyme look-up over "词韵简编".
#include "workbench/workbenchwindow.h"

class QTextBrowser;

namespace qinvera::workbench {

class FillCiWindow : public WorkbenchWindow {
    Q_OBJECT
public:
    FillCiWindow(shell::Context &ctx, const QString &member, QWidget *parent = nullptr);

    void metreCheck() override;
    // A tune chosen or typed in the tune box.
    void chooseTune(const QString &name);
    QString shownTune() const { return m_tuneShown; }

protected:
    void recordShown() override;
    void startNewRecord() override;
    void focusFirstField() override;
    void draftUpdated(const DraftUpdate &u) override;
    QString genreOrTune() const override;
    QString tuneForSave() const override;
    composition::RhymeBook rhymeBook() const override { return composition::RhymeBook::Ciyun; }

private:
    void showPattern(const QString &tune, const QString &pattern);
    void updatePatternView();

    QComboBox *m_tune = nullptr;
    QPlainTextEdit *m_pattern = nullptr;
    QTextBrowser *m_view = nullptr;
    QString m_tuneShown;
};

// Opens the workbench for a member (empty: the signed-in member) and waits.
void openFillCi(shell::Context &ctx, const QString &member = QString());

}  // namespace qinvera::workbench
