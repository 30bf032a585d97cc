#pragma once
// poemll: the poem browser.  The grid of titles and authors beside the page
// frame of the current poem, the quick search, the option boxes, the
// browser toolbar and the right-click menu.  Its decisions are made by
// BrowserSession; the window shows them.
#include <QTimer>
#include <memory>

#include "framework/recordform.h"
#include "search/browsersession.h"

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace qinvera::framework {
class RightMenu;
}

namespace qinvera::recordings {
class BrowserSound;
}

namespace qinvera::browser {

class PoemGridModel;

class BrowserWindow : public framework::RecordForm {
    Q_OBJECT
public:
    enum Page { ContentPage, AuthorPage, NotesPage, ImpressionsPage, SourcePage, MetrePage };

    // Opens on the condition in force on poem with the caller's count.
    BrowserWindow(shell::Context &ctx, qint64 count, QWidget *parent = nullptr);
    ~BrowserWindow() override;

    search::BrowserSession &session() { return m_session; }

    // The controls, for the screen's tests.
    QTableView *grid() const { return m_grid; }
    PoemGridModel *gridModel() const { return m_model; }
    QTabWidget *pages() const { return m_pages; }
    QTextEdit *contentBox() const { return m_content; }
    QPlainTextEdit *metreBox() const { return m_metre; }
    // The 格律 page's 详细分析 switch, the rhyme-scheme choice and the analysis shown.
    QCheckBox *detailedBox() const { return m_detailed; }
    QComboBox *rhymeSchemeBox() const { return m_scheme; }
    QTextEdit *analysisBox() const { return m_analysis; }
    QLineEdit *quickSearchBox() const { return m_quick; }
    QComboBox *quickFieldBox() const { return m_quickField; }
    QComboBox *eraBox() const { return m_era; }
    QRadioButton *filterOption() const { return m_filterOpt; }
    QRadioButton *locateOption() const { return m_locateOpt; }
    QComboBox *sortBox() const { return m_sort; }
    QComboBox *conditionListBox() const { return m_condList; }
    QComboBox *bookmarkListBox() const { return m_bookList; }
    QCheckBox *countBox() const { return m_countBox; }
    QCheckBox *showDeletedBox() const { return m_deletedBox; }
    QCheckBox *editableBox() const { return m_editBox; }
    QSpinBox *numberBox() const { return m_number; }
    QLineEdit *pinyinBox() const { return m_pinyin; }
    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *authorBox() const { return m_author; }
    // 繁體, its note (出处原文 or 由简体转换), 全诗拼音 and the pinyin shown,
    // 随机一首, 今日一首 and its note.
    QCheckBox *traditionalBox() const { return m_traditionalBox; }
    QLabel *scriptNote() const { return m_scriptNote; }
    QCheckBox *pinyinLineBox() const { return m_pinyinLineBox; }
    QTextEdit *poemPinyinBox() const { return m_poemPinyin; }
    QPushButton *randomButton() const { return m_randomButton; }
    QPushButton *poemOfTheDayButton() const { return m_dayButton; }
    QLabel *dayNote() const { return m_dayNote; }
    QToolBar *toolbar() const { return m_toolbar; }
    QToolButton *autoButton() const { return m_autoButton; }
    QTimer &turnTimer() { return m_timer; }
    // "朗读", "配音", "录音".
    recordings::BrowserSound &sound() { return *m_sound; }

    // Toolbar and menu actions (what the buttons run).
    void runQuickSearch();
    void exitBrowser();
    void searchWithCondition();
    void saveCondition();
    void chooseCondition(int index);
    void deleteCondition();
    void storeBookmark();
    void chooseBookmark(int index);
    void deleteBookmark();
    void toggleAutomatic();
    // "打印": asks for the layout (poemmain or poemml), then prints it.
    void printBrowser();
    void findNext();
    void extractVerses();
    // 随机一首: a poem of the record set drawn at random; 今日一首: the
    // poem of the day (all poems shown when it lies outside the set).
    void showRandomPoem();
    void showPoemOfTheDay();

    // Refreshes the grid (the record set changed) and the current poem.
    void reloadAll();
    // Shows the current poem of the work area in the grid and the pages.
    void showCurrent();
    // Moves and shows (the keys and the record toolbar).
    void goFirst();
    void goPrior();
    void goNext();
    void goLast();

    // RecordForm's hooks.
    void refreshView() override { showCurrent(); }
    // With "记录可修改": every box typed into and not yet written is written
    // now, before the browser moves, exits or closes.  False when a write was
    // refused: the browser stays on the poem with the text as typed.
    bool leaveFocusedBox() override;
    bool queryUnload() override;  // closing: condition and poem into poemxt
    void buildContextMenu(framework::RightMenu &menu) override;
    void runContextAction(const QString &action) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildUi();
    void buildToolbar();
    QWidget *buildContentPage();
    QWidget *buildAuthorPage();
    QHBoxLayout *buildReadingBar(QWidget *page);
    QTextEdit *memoPage(const QString &name);
    void applyFontAndColour();
    void installKeys();
    void fillConditionList();
    void fillBookmarkList();
    void refreshPage(int page);
    void refreshPinyin();
    void gridRowChanged(int row);
    void gridClicked(const QModelIndex &index);
    void numberChanged(int value);
    void setEditable(bool on);
    bool writeField(const QString &field, const QString &value);
    // Writes a box typed into (marked modified) and clears its mark; the mark
    // stays when the write was refused.  True when nothing was left to write.
    bool writeBox(QWidget *box);
    // A box of the poem holds typed text not yet written.
    bool hasUnwrittenEdits() const;
    // The grid's current row follows the current poem (nothing else is shown anew).
    void showCurrentRow();
    void timerTick();
    void updateAutoIcon();
    void runSide(int which);

    shell::Context &m_ctx;
    search::BrowserSession m_session;
    std::unique_ptr<recordings::BrowserSound> m_sound;
    PoemGridModel *m_model = nullptr;
    QTimer m_timer;
    bool m_loading = false;

    QToolBar *m_toolbar = nullptr;  // the form's SimpleToolbar
    QToolButton *m_autoButton = nullptr;
    QComboBox *m_condList = nullptr;
    QComboBox *m_bookList = nullptr;
    QTableView *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_author = nullptr;
    QComboBox *m_era = nullptr;
    QComboBox *m_genre = nullptr;
    QComboBox *m_category = nullptr;
    QTextEdit *m_content = nullptr;
    QSpinBox *m_number = nullptr;
    QLineEdit *m_pinyin = nullptr;
    QTextEdit *m_profile = nullptr;
    QTextEdit *m_comment = nullptr;
    QTextEdit *m_notes = nullptr;
    QTextEdit *m_impressions = nullptr;
    QTextEdit *m_source = nullptr;
    QPlainTextEdit *m_metre = nullptr;
    QCheckBox *m_detailed = nullptr;
    QComboBox *m_scheme = nullptr;
    QTextEdit *m_analysis = nullptr;
    QLineEdit *m_quick = nullptr;
    QComboBox *m_quickField = nullptr;
    QRadioButton *m_filterOpt = nullptr;
    QRadioButton *m_locateOpt = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_countBox = nullptr;
    QCheckBox *m_deletedBox = nullptr;
    QCheckBox *m_editBox = nullptr;
    QCheckBox *m_traditionalBox = nullptr;
    QLabel *m_scriptNote = nullptr;
    QCheckBox *m_pinyinLineBox = nullptr;
    QTextEdit *m_poemPinyin = nullptr;
    QPushButton *m_randomButton = nullptr;
    QPushButton *m_dayButton = nullptr;
    QLabel *m_dayNote = nullptr;
    QString m_pinyinChar;
    bool m_closed = false;
    // A write was refused while the event that left the box is handled (a
    // click on another row leaves the box first): the move that follows
    // stays without trying the same write again.
    bool m_refusedNow = false;
};

// The browser's print layouts and the search commands of the other forms
// (查找下一个, 搜索, the record toolbar's 查找), registered with the
// framework.  Runs once; openBrowser calls it too.
void registerBrowserHooks();

// Wiring for the menu and the first screen: open the browser on the
// condition in force (count = the caller's number of poems) and the
// conditional query.
void openBrowser(shell::Context &ctx, qint64 count);
void openConditionQuery(shell::Context &ctx);

}  // namespace qinvera::browser
