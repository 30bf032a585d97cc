#pragma once
// PoemEntryWindow (poemlr), caption "新增或修改": typing in and correcting
// the poems of the table poem.  A list of the poems with their deletion-mark
// cells beside five pages (content, author, annotation, impressions,
// source), the two check boxes, the tonal check and the quick search, on
// the entry list window.  Every decision is the PoemEntry's.
#include <QPointer>

#include "catalogue/entrylistwindow.h"
#include "catalogue/poementry.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qinvera::browser {
class PoemGridModel;
}

namespace qinvera::catalogue {

class SameTitleDialog;

inline const QString kShowDeletedCaption = QStringLiteral("已删记录可见(注：点击题目前的小格使变黑表示做了删除标记)");
inline const QString kClearAllCaption = QStringLiteral("\"新增\"诗词 全部栏目清空");

class PoemEntryWindow : public EntryListWindow<PoemEntry> {
    Q_OBJECT
public:
    explicit PoemEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);

    browser::PoemGridModel *listModel() const { return m_model; }
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *authorBox() const { return m_author; }
    QComboBox *eraBox() const { return m_era; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *genreBox() const { return m_genre; }
    QPlainTextEdit *contentBox() const { return m_content; }
    QPlainTextEdit *annotationBox() const { return m_annotation; }
    QPlainTextEdit *impressionsBox() const { return m_impressions; }
    QPlainTextEdit *sourceBox() const { return m_source; }
    QPlainTextEdit *profileView() const { return m_profile; }
    QPlainTextEdit *appraisalView() const { return m_appraisal; }
    QPushButton *authorInfoButton() const { return m_authorInfo; }
    QCheckBox *showDeletedBox() const { return m_showDeleted; }
    QCheckBox *clearAllBox() const { return m_clearAll; }
    QPushButton *metreButton() const { return m_metre; }
    QComboBox *searchFieldBox() const { return m_search.field; }
    QLineEdit *searchBox() const { return m_search.text; }
    // The same-title dialog while it is open.
    SameTitleDialog *sameTitleDialog() const;

    // What leaving each box does (the box's focus-out calls these).
    void leaveBox(PoemBox box);
    void leaveAuthor();
    void leaveEra();
    // "格律校验" on the values on screen.
    void checkMetre();
    // A click on the deletion-mark cell of a row.
    void toggleMark(int row);
    // The save button: the box being typed in counts as left first.
    void save() override;

    void loadFields() override;
    void focusFirstField() override;
    void buildContextMenu(framework::RightMenu &menu) override;

protected:
    void done(int r) override;

private:
    void buildList();
    QWidget *buildPages();
    QWidget *buildContentPage();
    QWidget *buildAuthorPage();
    void buildOptionsRow();
    void watchBoxes();
    void applyEntrySettings();
    QWidget *boxOf(PoemBox box) const;
    void fillBoxes() override;
    void takeBoxes() override;
    void startNewEntry() override;
    void refreshAuthorPage();
    void sameTitleAnswered(int answer, qint64 recno);
    void setShowDeleted(bool on);
    void showAuthorProfile();

    browser::PoemGridModel *m_model;
    QTabWidget *m_pages;
    QLineEdit *m_number, *m_title, *m_author;
    QComboBox *m_era, *m_category, *m_genre;
    QPlainTextEdit *m_content, *m_annotation, *m_impressions, *m_source;
    QPlainTextEdit *m_profile, *m_appraisal;
    QPushButton *m_authorInfo, *m_metre;
    QCheckBox *m_showDeleted, *m_clearAll;
    QuickSearchRow m_search;
    QPointer<SameTitleDialog> m_sameTitle;
};

// Menu bar "诗词录入" and the first screen "新增".
void openPoemEntry(shell::Context &ctx);

}  // namespace qinvera::catalogue
