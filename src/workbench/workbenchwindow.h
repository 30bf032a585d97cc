#pragma once
// The part the two composition workbenches share: a record form over the
// member's poems in userpoem with the poem list (deletion marks, "已删记录可见"),
// the four pages 诗词内容, 作者信息, 注释, 感想, the writing box with its tone
// strip beside it, the live findings under the strip, the look-up box with
// "格律校验" and "显示同韵字"/"隐藏同韵字", the right-click menu with its
// extension and the record keys.  ComposePoemWindow and FillCiWindow add what
// is their own; every decision is taken by the logic of this folder
// (draft.h, poemrecord.h) and of the metre engine.
#include <QString>

#include "composition/lookups.h"
#include "framework/recordform.h"
#include "workbench/draft.h"
#include "workbench/poemrecord.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimer;
class QVBoxLayout;
class QModelIndex;

namespace qinvera::browser {
class PoemGridModel;
}

namespace qinvera::workbench {

class WritingBox;

class WorkbenchWindow : public framework::RecordForm {
    Q_OBJECT
public:
    // `member` empty: the signed-in member.
    WorkbenchWindow(shell::Context &ctx, Workbench kind, const QString &member, QWidget *parent = nullptr);
    ~WorkbenchWindow() override;

    Workbench kind() const { return m_kind; }
    const QString &member() const { return m_member; }
    const Draft &draft() const { return m_draft; }

    // ---- edit cycle hooks of the base form
    void loadFields() override;
    bool storeFields() override;
    void startNewRecord() override;
    void focusFirstField() override;
    void refreshView() override;
    void buildContextMenu(framework::RightMenu &menu) override;

    // The same-rhyme look-up button (显示同韵字 / 隐藏同韵字).
    void toggleSameRhyme();
    // The metre check button.
    virtual void metreCheck() = 0;
    // The detailed analysis under the strip, for the verse line at the
    // cursor.  Typing schedules it a moment after the last key, so that
    // keys never wait for it.
    void runLiveAnalysis();

protected:
    // The record keys win over the boxes' own use of them.
    bool eventFilter(QObject *watched, QEvent *e) override;

    // Called by the subclass at the end of its constructor: the change
    // watch, the opening restriction and the first record.
    void start();

    // The boxes as they stand (the subclass fills the genre).
    virtual PoemBoxes boxes() const;
    // After loadFields filled the common boxes, for the subclass's own.
    virtual void recordShown() {}
    // After the strip was updated for a change or a load.
    virtual void draftUpdated(const DraftUpdate &u) { Q_UNUSED(u); }
    // The genre (compose-poem) or tune (fill-ci) the live analysis uses.
    virtual QString genreOrTune() const = 0;
    // The tune box value saved into the title (fill-ci).
    virtual QString tuneForSave() const { return QString(); }
    virtual composition::RhymeBook rhymeBook() const = 0;

    QHBoxLayout *boxRow() const { return m_boxRow; }          // number, title, category …
    QHBoxLayout *writingRow() const { return m_writingRow; }  // writing box, strip …
    QHBoxLayout *lookupRow() const { return m_lookupRow; }    // look-up box and buttons
    QWidget *contentPage() const { return m_contentPage; }
    WritingBox *writingBox() const { return m_text; }
    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *lookupBox() const { return m_lookup; }
    Draft &draftRef() { return m_draft; }
    // Shows the strip (and its selection) after a change, a load or an undo.
    void showStrip(const DraftUpdate &u);
    // Shows the strip of the draft with the selection at the cursor.
    void showDraft();

private:
    // The window's parts, built in their order on the screen.
    void buildUi();
    void buildPoemList(QSplitter *split, QVBoxLayout *outer);
    void buildContentPage();   // the boxes, the writing row and the live findings
    void buildBoxRow();        // number, title, category
    void buildWritingRow();    // the writing box and the strip
    void buildLiveFindings();  // the findings line and its timer
    void buildOtherPages();    // member details, notes, impressions
    void buildLookupRow(QWidget *right, QVBoxLayout *rightLayout);
    void textEdited();
    void undoEdit();
    void cursorMoved();
    // The save question before another record is shown; false when the
    // member chose to save and the save was refused (nothing typed is lost).
    bool settlePendingChanges();
    void rowChanged(const QModelIndex &current);
    void gridClicked(const QModelIndex &index);
    void showDeletedToggled(bool on);
    void selectCurrentRow();
    void refreshMemberPage();
    void updateLiveFindings();
    void bindKeys();

    Workbench m_kind;
    QString m_member;
    Draft m_draft;
    QString m_oldFilter, m_oldOrder;
    bool m_syncing = false;

    browser::PoemGridModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_showDeleted = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QPlainTextEdit *m_rhymeResult = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_contentPage = nullptr;
    QHBoxLayout *m_boxRow = nullptr;
    QHBoxLayout *m_writingRow = nullptr;
    QHBoxLayout *m_lookupRow = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_category = nullptr;
    WritingBox *m_text = nullptr;
    QPlainTextEdit *m_strip = nullptr;
    QLabel *m_findings = nullptr;
    QTimer *m_analysisTimer = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPlainTextEdit *m_impressions = nullptr;
    QLineEdit *m_lookup = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_sameRhyme = nullptr;
};

// The font of the writing box, the strip and the pattern: a CJK font in
// which two blanks are as wide as one character, so that the strip's cells
// stand under their characters.
QFont alignedFont();
// Keeps a box's selection visible while another box has the focus.
void keepSelectionVisible(QPlainTextEdit *box);
// Selects a range (UTF-16) of a box and scrolls it into view.
void selectRange(QPlainTextEdit *box, int start, int length);

}  // namespace qinvera::workbench
