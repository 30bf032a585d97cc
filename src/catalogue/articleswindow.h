#pragma once
// ArticlesWindow (poemcslr), caption "诗词常识": the knowledge articles of
// the table poemcs with title, author, web address and text, the in-text
// search and the button "最大化" that opens the full-window reader, on the
// base record form with its print button (layout poemcslr).
#include <QPointer>
#include <memory>

#include "catalogue/articleentry.h"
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

class ArticleReaderWindow;

class ArticlesWindow : public framework::RecordForm {
    Q_OBJECT
public:
    explicit ArticlesWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~ArticlesWindow() override;

    ArticleEntry &entry() { return *m_entry; }
    QTableView *list() const { return m_list; }
    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *authorBox() const { return m_author; }
    QLineEdit *webBox() const { return m_web; }
    QPlainTextEdit *textBox() const { return m_text; }
    QLineEdit *searchBox() const { return m_search; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *readerButton() const { return m_readerButton; }
    ArticleReaderWindow *reader() const;

    void leave(ArticleBox box);
    // "文内搜索"
    void searchInText();
    // "最大化": the reader on the current article.
    void openReader();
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
    QString boxText(ArticleBox box) const;

    std::unique_ptr<ArticleEntry> m_entry;
    framework::AreaGrid *m_model;
    QTableView *m_list;
    QLineEdit *m_title, *m_author, *m_web, *m_search;
    QPlainTextEdit *m_text;
    QPushButton *m_searchButton, *m_readerButton;
    QPointer<ArticleReaderWindow> m_reader;
    bool m_filling = false;
    std::unique_ptr<EntryList> m_rows;
};

// Menu bar "诗词常识录入".
void openArticles(shell::Context &ctx);
// Registers the print layout poemcslr of the articles once.
void registerArticleLayout();

}  // namespace qinvera::catalogue
