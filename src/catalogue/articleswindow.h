#pragma once
// ArticlesWindow (poemcslr), caption "诗词常识": the knowledge articles of
// the table poemcs with title, author, web address and text, the in-text
// search and the button "最大化" that opens the full-window reader, on the
// entry list window with its print button (layout poemcslr).
#include <QPointer>

#include "catalogue/articleentry.h"
#include "catalogue/entrylistwindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qinvera::catalogue {

class ArticleReaderWindow;

class ArticlesWindow : public EntryListWindow<ArticleEntry> {
    Q_OBJECT
public:
    explicit ArticlesWindow(shell::Context &ctx, QWidget *parent = nullptr);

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

    void focusFirstField() override;

private:
    QWidget *buildForm();
    void fillBoxes() override;
    void takeBoxes() override;
    QWidget *boxOf(ArticleBox box) const;

    QLineEdit *m_title, *m_author, *m_web, *m_search;
    QPlainTextEdit *m_text;
    QPushButton *m_searchButton, *m_readerButton;
    QPointer<ArticleReaderWindow> m_reader;
};

// Menu bar "诗词常识录入".
void openArticles(shell::Context &ctx);
// Registers the print layout poemcslr of the articles once.
void registerArticleLayout();

}  // namespace qinvera::catalogue
