#pragma once
// poemzs, "我要作诗": the compose-poem workbench.  A member's regulated verse
// (every genre but 词) with the genre box, the tone strip of 诗韵平仄 with
// the first-line rhyme, the metre check of regulated verse, the same-rhyme
// look-up over "平水韵部" and the antithesis look-up "查对偶字".
#include "workbench/workbenchwindow.h"

namespace qinvera::workbench {

class ComposePoemWindow : public WorkbenchWindow {
    Q_OBJECT
public:
    ComposePoemWindow(shell::Context &ctx, const QString &member, QWidget *parent = nullptr);

    void metreCheck() override;
    void antithesis();

protected:
    PoemBoxes boxes() const override;
    void recordShown() override;
    void startNewRecord() override;
    QString genreOrTune() const override;
    composition::RhymeBook rhymeBook() const override { return composition::RhymeBook::Pingshui; }

private:
    QComboBox *m_genre = nullptr;
};

// Opens the workbench for a member (empty: the signed-in member) and waits.
void openComposePoem(shell::Context &ctx, const QString &member = QString());

}  // namespace qinvera::workbench
